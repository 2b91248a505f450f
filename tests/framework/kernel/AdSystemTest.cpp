/*
 * Runs CAdSystem inside a real kernel with a fake video service and map-backed items, and checks
 * its daily views, rewards and events. The kernel gets the system from a registered factory, and
 * once initialised the system is the service's delegate. Tests call that delegate to play the
 * service's part, then read the outcome from the recorded calls, the item counts and the event
 * counters. Rewards have to be built before a completed video can give one.
 */
#include "framework/kernel/AdSystem.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneEventRegistry.h"
#include "utility/Utility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <map>

namespace {

// A video service that does what the test says and records what it was asked.
struct VideoRecord {
    std::vector<std::string> calls;
    bool ready = false;
    bool offered = false;
    rkRewardedVideoDelegate* delegate = nullptr;
};

class FakeVideoBridge : public IRewardedVideoBridge {
public:
    // The system owns the bridge, so the state sits in a record that the test owns and can still
    // read after the system has shut down.
    explicit FakeVideoBridge(VideoRecord& record) : m_record(record) {}
    void SetRewardedVideoDelegate(rkRewardedVideoDelegate* delegate) override
    {
        m_record.delegate = delegate;
        m_record.calls.push_back("set");
    }
    void RemoveRewardedVideoDelegate() override
    {
        m_record.delegate = nullptr;
        m_record.calls.push_back("remove");
    }
    void LoadRewardedVideo() override { m_record.calls.push_back("load"); }
    void ShowRewardedVideo(const char* placement) override { m_record.calls.push_back(std::string("show:") + placement); }
    bool IsRewardedVideoReady() const override { return m_record.ready; }
    bool IsRewardedVideoOffered() const override { return m_record.offered; }

private:
    VideoRecord& m_record;
};

// Item settings and an item bank as plain maps.
struct Items {
    std::map<int32_t, int32_t> limits;
    std::map<int32_t, int32_t> counts;

    // The hooks capture this object, so it must stay in place and outlive the system that holds
    // them.
    CAdSystem::ItemHooks Hooks()
    {
        CAdSystem::ItemHooks hooks;
        hooks.itemLimit = [this](int32_t id) -> std::optional<int32_t> {
            // An item without settings gives nullopt, which is not the same as a limit of 0.
            const auto found = limits.find(id);
            return found == limits.end() ? std::nullopt : std::optional<int32_t>(found->second);
        };
        // Asking for the count of an unknown item also inserts it with 0.
        hooks.itemCount = [this](int32_t id) { return counts[id]; };
        hooks.addItem = [this](int32_t id, int32_t count) { counts[id] += count; };
        return hooks;
    }
};

// A local time on a calendar day (month 1..12).
int64_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // -1 lets mktime work out whether daylight saving applies on that date, so the hour stays the
    // one asked for.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

class AdSystemTest : public testing::Test {
protected:
    AdSystemTest()
    {
        CKernelRegistration registration;
        registration.AddSystem("AdSystem", [this] {
            return std::make_unique<CAdSystem>(std::make_unique<FakeVideoBridge>(m_video), m_items.Hooks());
        });
        m_kernel = std::make_unique<CKernel>(registration);
        m_kernel->Init(1334, 750, 0, 0, nullptr, 1.0f);
        for (const char* event : {"EventAdRefresh", "EventAdRewarded"})
            CSceneEventRegistry::Instance().Register(event, &AdSystemTest::CountEvent, this);
        // Initialising the system has already recorded "set" and "load"; tests should see only the
        // calls made after this.
        m_video.calls.clear();
    }
    ~AdSystemTest() override
    {
        // The registry is shared and outlives the fixture, so a handler left in it would be called
        // with a dangling user pointer.
        for (const char* event : {"EventAdRefresh", "EventAdRewarded"})
            CSceneEventRegistry::Instance().Unregister(event, this);
    }

    static void CountEvent(CKernel*, const char* eventName, intptr_t, void* userData)
    {
        ++static_cast<AdSystemTest*>(userData)->m_events[eventName];
    }

    CAdSystem& Ads() { return *static_cast<CAdSystem*>(m_kernel->GetSystem("AdSystem")); }
    // Reading a counter also sets it back to 0, so each check covers just the events since the
    // previous one.
    int Events(const char* name) { return std::exchange(m_events[name], 0); }

    VideoRecord m_video;
    Items m_items;
    std::map<std::string, int> m_events;
    // Declared last so that it is destroyed first, while the record and the items that the system
    // refers to are still alive.
    std::unique_ptr<CKernel> m_kernel;
};

TEST_F(AdSystemTest, ItListensToTheVideoServiceFromInitToExit)
{
    EXPECT_EQ(m_video.delegate, &Ads());
    m_video.delegate->onRewardedVideoLoaded();
    EXPECT_EQ(Events("EventAdRefresh"), 1);
    m_video.delegate->onRewardedVideoLoadFailed();
    m_video.delegate->onRewardedVideoClosed();
    EXPECT_EQ(Events("EventAdRefresh"), 2);
    m_kernel->Shutdown();
    // A single call since the fixture cleared the list also shows that a failed load and a closed
    // video don't make the system ask for another one.
    EXPECT_THAT(m_video.calls, testing::ElementsAre("remove"));
    EXPECT_EQ(m_video.delegate, nullptr);
}

TEST_F(AdSystemTest, InitAsksForAFirstVideo)
{
    VideoRecord video;
    // The fixture's own system has its first calls cleared, so a second one with a fresh record is
    // needed to see them.
    CAdSystem ads(std::make_unique<FakeVideoBridge>(video), {});
    ads.Init(m_kernel.get());
    EXPECT_THAT(video.calls, testing::ElementsAre("set", "load"));
}

TEST_F(AdSystemTest, AVideoIsShownOnlyWithAViewLeftAndAVideoLoaded)
{
    struct Case {
        int viewsLeft = 0;
        bool loaded = false;
        bool shown = false;
    };
    // All cases share one system, so each must report a load or a failure; otherwise the last case
    // would still see the video loaded earlier.
    for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{4, false, false}}) {
        Ads().LoadState({0, 4, c.viewsLeft});
        if (c.loaded)
            m_video.delegate->onRewardedVideoLoaded();
        else
            m_video.delegate->onRewardedVideoLoadFailed();
        m_video.calls.clear();
        Ads().ShowAd("hq");
        EXPECT_EQ(m_video.calls, c.shown ? std::vector<std::string>{"show:hq"} : std::vector<std::string>{})
            << c.viewsLeft << " views left, loaded " << c.loaded;
    }
}

TEST_F(AdSystemTest, TheDailyViewsComeBackOnceEachLocalCalendarDay)
{
    struct Case {
        const char* what = nullptr;
        int64_t lastRefresh = 0;
        int64_t now = 0;
        bool refreshed = false;
    };
    // What counts is the local date, not the time passed: two minutes across midnight refresh,
    // while almost 24 hours within one day don't. Going from 15 March to 10 April shows that
    // comparing the day of the month alone would fail. A time that moves backwards doesn't
    // refresh.
    const Case cases[] = {
        {"never refreshed", 0, LocalTime(2024, 5, 10, 12, 0), true},
        {"23:59 then 00:01 the next day", LocalTime(2024, 5, 10, 23, 59), LocalTime(2024, 5, 11, 0, 1), true},
        {"twice on one day", LocalTime(2024, 5, 10, 0, 1), LocalTime(2024, 5, 10, 23, 59), false},
        {"into a new month", LocalTime(2024, 1, 31, 22, 0), LocalTime(2024, 2, 1, 8, 0), true},
        {"into a new year", LocalTime(2024, 12, 31, 23, 59), LocalTime(2025, 1, 1, 0, 1), true},
        {"a later month on an earlier day", LocalTime(2024, 3, 15, 9, 0), LocalTime(2024, 4, 10, 9, 0), true},
        {"a server time before the last refresh", LocalTime(2024, 5, 11, 9, 0), LocalTime(2024, 5, 10, 9, 0), false},
        {"the same server time", LocalTime(2024, 5, 11, 9, 0), LocalTime(2024, 5, 11, 9, 0), false},
    };
    for (const Case& c : cases) {
        Ads().LoadState({c.lastRefresh, 4, 0});
        Ads().RefreshDaily(c.now);
        EXPECT_EQ(Ads().GetViewsLeft(), c.refreshed ? 4 : 0) << c.what;
        // A refused refresh leaves the stored time alone too, so an earlier server time can't set
        // up a second refresh for the same day.
        EXPECT_EQ(Ads().GetLastRefresh(), c.refreshed ? c.now : c.lastRefresh) << c.what;
        EXPECT_EQ(Events("EventAdRefresh"), c.refreshed ? 1 : 0) << c.what;
    }
}

TEST_F(AdSystemTest, SettingTheServerTimeRefreshesTheDailyViews)
{
    Ads().LoadState({LocalTime(2024, 5, 10, 12, 0), 4, 0});
    // RefreshDaily isn't called here: passing the time to the kernel is enough to trigger it.
    m_kernel->SetServerTime(LocalTime(2024, 5, 11, 12, 0));
    EXPECT_EQ(Ads().GetViewsLeft(), 4);
    EXPECT_EQ(m_kernel->GetServerTime() - Ads().GetLastRefresh(), 0);
}

TEST_F(AdSystemTest, TheRefreshRestoresTheDailyLimitTheServiceSet)
{
    m_video.delegate->setDailyLimit(6);
    EXPECT_EQ(Ads().GetViewsLeft(), 4) << "the views left wait for the next refresh";
    // The last refresh is still 0, so this day counts as new.
    Ads().RefreshDaily(LocalTime(2024, 5, 10, 12, 0));
    EXPECT_EQ(Ads().GetViewsLeft(), 6);
}

TEST_F(AdSystemTest, TheStateRoundTripsAndResets)
{
    Ads().LoadState({1700000000, 5, 2});
    const CAdSystem::SavedState saved = Ads().SaveState();
    EXPECT_EQ(saved.refreshTime, 1700000000);
    EXPECT_EQ(saved.videoLimit, 5);
    EXPECT_EQ(saved.videoTimes, 2);
    Ads().ResetState();
    EXPECT_EQ(Ads().GetLastRefresh(), 0);
    // A reset returns the limit to 4 and doesn't keep the 5 just loaded.
    EXPECT_EQ(Ads().GetDailyLimit(), 4);
    EXPECT_EQ(Ads().GetViewsLeft(), 4);
}

struct WeightCase {
    const char* what = nullptr;
    std::map<int32_t, int32_t> limits;
    std::map<int32_t, int32_t> counts;
    std::vector<int> weights;
};

// gtest finds this by argument-dependent lookup and prints the case's description instead of its
// raw bytes.
void PrintTo(const WeightCase& c, std::ostream* out)
{
    *out << c.what;
}

class AdRewardWeights : public AdSystemTest, public testing::WithParamInterface<WeightCase> {};

TEST_P(AdRewardWeights, ItemsTakeWeightOnlyWhileTheBankHasRoom)
{
    m_items.limits = GetParam().limits;
    m_items.counts = GetParam().counts;
    Ads().BuildRewards();
    EXPECT_EQ(Ads().GetWeights(), GetParam().weights);
    // The rewards are the same in every case. An item without room stays in the list with weight
    // 0, so rewards and weights keep matching by index.
    EXPECT_EQ(Ads().GetRewards(), (std::vector<CAdSystem::Reward>{{601, 2}, {602, 1}, {101, 3000}}));
}

// The weights add up to 90, and what an item without room gives up goes to the last reward. Item
// 601 comes two at a time, so with a limit of 10 a count of 8 still fits (8 + 2 = 10) but 9
// doesn't. An item without settings gets no weight.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdRewardWeights,
    testing::Values(WeightCase{"601 full, 602 below its limit", {{601, 10}, {602, 5}}, {{601, 10}}, {0, 30, 60}},
                    WeightCase{"room for both", {{601, 10}, {602, 5}}, {}, {30, 30, 30}},
                    WeightCase{"601 with exactly two places left", {{601, 10}, {602, 5}}, {{601, 8}}, {30, 30, 30}},
                    WeightCase{"601 with one place left", {{601, 10}, {602, 5}}, {{601, 9}}, {0, 30, 60}},
                    WeightCase{"602 at its limit", {{601, 10}, {602, 5}}, {{602, 5}}, {30, 0, 60}},
                    WeightCase{"no item settings", {}, {}, {0, 0, 90}}),
    [](const testing::TestParamInfo<WeightCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(AdSystemTest, ACompletedVideoDrawsItsRewardByWeight)
{
    // Item 601 is full and gets weight 0. The limit of 602 is above the number of videos, so it
    // can't fill up and change the weights midway.
    m_items.limits = {{601, 10}, {602, 1000}};
    m_items.counts = {{601, 10}};
    // A fixed seed makes the draws the same on each run.
    SetRandSeed(7);
    constexpr int kVideos = 900;
    for (int i = 0; i < kVideos; ++i) {
        Ads().BuildRewards();
        // Building the rewards again clears the last reward.
        EXPECT_EQ(Ads().GetLastReward(), CAdSystem::Reward{});
        m_video.delegate->onRewardedVideoCompleted();
    }
    EXPECT_EQ(m_items.counts[601], 10) << "an item without room never comes";
    const int items602 = m_items.counts[602];
    const int goldRewards = m_items.counts[101] / 3000;
    EXPECT_EQ(items602 + goldRewards, kVideos);
    // The expected share is 900 * 30 / 90 = 300. The standard deviation is about 14, so 60 leaves
    // ample room for chance.
    EXPECT_NEAR(items602, kVideos / 3, 60) << "weights 30 against 60";
    // Far more videos complete than there are daily views, and each still gives a reward and both
    // events.
    EXPECT_EQ(Events("EventAdRewarded"), kVideos);
    EXPECT_EQ(Events("EventAdRefresh"), kVideos);
}

TEST_F(AdSystemTest, AVideoCompletedWithNoViewsLeftStillRewards)
{
    m_items.limits = {{601, 10}, {602, 5}};
    Ads().LoadState({0, 4, 0});
    Ads().BuildRewards();
    m_video.delegate->onRewardedVideoCompleted();
    // The count stops at 0 and doesn't go negative.
    EXPECT_EQ(Ads().GetViewsLeft(), 0);
    EXPECT_NE(Ads().GetLastReward(), CAdSystem::Reward{});
    EXPECT_EQ(Events("EventAdRewarded"), 1);
}

TEST_F(AdSystemTest, AVideoCompletedBeforeAnyRewardsWereBuiltGivesNothing)
{
    m_video.delegate->onRewardedVideoCompleted();
    // The view is spent even though there was nothing to draw: 4 becomes 3.
    EXPECT_EQ(Ads().GetViewsLeft(), 3);
    EXPECT_EQ(Events("EventAdRewarded"), 0);
    // Both the count hook and the add hook would insert an entry, so an empty map shows that
    // neither was called.
    EXPECT_TRUE(m_items.counts.empty());
}

} // namespace
