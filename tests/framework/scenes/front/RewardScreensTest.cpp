// The daily pack's reward from the main menu and the rewarded-video button of the strategic maps,
// over the player's own purchase record and corps.
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsReport.h"
#include "framework/kernel/AdSystem.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "framework/scenes/front/SceneDailyReward.h"
#include "gui/controls/Label.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "utility/Var.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

namespace {

// Drives the daily reward pop-up, the main menu and the strategic maps through a real kernel and
// reads the outcome from visible controls, label texts and the medal count. The fixture loads the
// pack's pay row and ties the corps and progress stores to that kernel; ClaimAt then opens a
// pop-up and hands it a server time itself, because no server answers here. Claims within a test
// share one purchase record, so their order matters. ZoneForTest switches the process's time zone,
// on which the local day of a claim depends.
constexpr int kDailyPackMedals = 20;

// The device's time zone for one test; the one before comes back after it.
class ZoneForTest {
public:
    ZoneForTest()
    {
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned. Whether TZ existed is kept apart from its text, since an unset TZ and
        // an empty one are different states.
        const char* zone = std::getenv("TZ");
        m_had = zone != nullptr;
        m_old = zone ? zone : "";
    }
    ~ZoneForTest()
    {
        // A variable that was absent is removed rather than set to an empty text, and tzset makes
        // the C library read the restored value.
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time, at the end of its own life, so copying is
    // ruled out.
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

    // Changes the zone of the whole process and remembers nothing, so a ZoneForTest object has to
    // be alive around the calls to bring the old zone back.
    static void Set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// The screen test's kernel with the player's corps and progress stores.
class RewardScreensTest : public ScreenTest {
protected:
    RewardScreensTest()
    {
        // The daily pack as the pay settings describe it.
        rapidjson::Document rows;
        // DailyMedals here, kDailyPackMedals and the label text "20" expected in the menu test are
        // the same amount and have to change together.
        rows.Parse(R"([{"Id": 16, "Dollars": 4.99, "DailyMedals": 20}])");
        CSettingsReport report;
        CDataSystem* data = CDataSystem::FromKernel(*m_kernel);
        data->LoadPaySettings(rows, *data, report);
    }

    // The destructor's body runs before the fixture's own members are destroyed, so the kernel's
    // entities go while the progress and corps stores still exist.
    ~RewardScreensTest() override { m_kernel->ReleaseAllEntities(); }

    // A missing form or control is reported as a failure besides giving false. Without that, an
    // EXPECT_FALSE on a misspelt id would pass unnoticed.
    static bool Shown(const CElement* form, const char* id)
    {
        const CElement* found = form ? form->FindChild(id) : nullptr;
        EXPECT_NE(found, nullptr) << id;
        return found && found->IsVisible();
    }
    // Gives an empty text when the control is missing or is no label, so a comparison with the
    // expected words fails instead of crashing.
    static std::string TextOf(const CElement* form, const char* id)
    {
        const auto* label = dynamic_cast<const CLabel*>(form ? form->FindChild(id) : nullptr);
        return label ? label->GetString() : std::string();
    }
    CEntityPurchase& Purchases() const { return *dynamic_cast<CEntityPurchase*>(m_kernel->GetEntity("Purchase")); }
    // A null scene and a scene without a form base both give null, because dynamic_cast passes
    // null through; callers can use the result of FindScene directly.
    static CElement* FormOf(const CSceneBase* scene)
    {
        const auto* screen = dynamic_cast<const CSceneFormBase*>(scene);
        return screen ? screen->GetForm() : nullptr;
    }
    // A new daily reward pop-up answered with the server's time; its form.
    CElement* ClaimAt(int64_t serverSeconds)
    {
        auto* daily = dynamic_cast<CSceneDailyReward*>(m_kernel->OpenScene("SceneDailyReward", CVarSet()));
        Frame();
        EXPECT_NE(daily, nullptr);
        if (!daily)
            return nullptr;
        // Plays the server's answer. The pop-up stays open afterwards and the returned form still
        // belongs to it, so the caller must not delete it.
        daily->OnServerTime(serverSeconds);
        return daily->GetForm();
    }

    // Declared before m_corps, which is a reference taken from it: members are initialised in the
    // order of their declaration.
    CScenarioProgress m_progress{*m_kernel};
    CCorps& m_corps = m_progress.Corps();
};

TEST_F(RewardScreensTest, TheMenuShowsTheDailyButtonToThePacksOwnerAndItPaysOnceADay)
{
    m_kernel->ShowLoading("SceneMain", CVarSet(), false);
    FinishLoading();
    CSceneBase* menu = m_kernel->FindScene("SceneMain");
    ASSERT_NE(FormOf(menu), nullptr);
    EXPECT_FALSE(Shown(FormOf(menu), "btn_vip")) << "the pack was never bought";

    Purchases().AddProductCount(CEntityPurchase::DAILY_REWARD_PRODUCT);
    // The purchase was written straight into the record, so the test fires the event itself to let
    // the open menu refresh its button and reminder.
    m_kernel->FireEvent(CEntityPurchase::EVENT_DAILY_REWARD, 0);
    EXPECT_TRUE(Shown(FormOf(menu), "btn_vip"));
    EXPECT_TRUE(Shown(FormOf(menu), "img_vipremind")) << "today's reward waits";

    Click("btn_vip");
    Frame();
    auto* daily = dynamic_cast<CSceneDailyReward*>(m_kernel->GetTopScene());
    ASSERT_NE(daily, nullptr) << testing::PrintToString(OpenNames());
    EXPECT_TRUE(Shown(daily->GetForm(), "gbox_wait")) << "no server in this kernel: it waits and pays nothing";
    // Read while the pop-up still waits, so that the difference after the server's answer is the
    // reward alone.
    const int medals = m_corps.GetMedal();
    daily->OnServerTime(m_kernel->GetServerTime());
    EXPECT_FALSE(Shown(daily->GetForm(), "gbox_wait"));
    EXPECT_TRUE(Shown(daily->GetForm(), "gbox_medal"));
    EXPECT_EQ(TextOf(daily->GetForm(), "lbl_medalValue"), "20");
    EXPECT_EQ(m_corps.GetMedal(), medals + kDailyPackMedals);
    EXPECT_TRUE(Shown(FormOf(menu), "btn_vip"));
    EXPECT_FALSE(Shown(FormOf(menu), "img_vipremind")) << "the menu hears that today's reward is taken";

    Click("btn_ok");
    Frame();
    EXPECT_EQ(m_kernel->FindScene("SceneDailyReward"), nullptr);
    CElement* again = ClaimAt(m_kernel->GetServerTime() + 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Shown(again, "lbl_claimed"));
    EXPECT_FALSE(Shown(again, "gbox_medal"));
    EXPECT_EQ(m_corps.GetMedal(), medals + kDailyPackMedals) << "paid once that day";
}

// Claims in a row, each at a local time of its zone; the record carries over from one to the next.
TEST_F(RewardScreensTest, TheRewardComesWithLocalMidnightAndNeverTwiceOnOneLocalDay)
{
    // Restores the device's zone when the test ends, also when an ASSERT leaves the loop early.
    ZoneForTest zone;
    Purchases().AddProductCount(CEntityPurchase::DAILY_REWARD_PRODUCT);
    // A POSIX rule: one hour ahead of UTC, with summer time from the last Sunday of March to the
    // last Sunday of October at 03:00. Written out, it needs no zone database on the device.
    constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    // The rows move forward in real time even where the local date goes back. 17:05 on 10 March in
    // PST8PDT is summer time, so it is 00:05 UTC on 11 March, about five minutes after the claim
    // before it, yet its local day is the 10th, which was already paid.
    struct Claim {
        const char* zone = nullptr;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        int summerTime = -1; // for the hour that comes twice when the clocks go back
        bool paid = false;
        const char* why = "";
    } const claims[] = {
        {"UTC0", 2026, 3, 10, 23, 59, 30, -1, true, "the first claim, just before midnight"},
        {"UTC0", 2026, 3, 10, 23, 59, 50, -1, false, "the same evening"},
        {"UTC0", 2026, 3, 11, 0, 0, 10, -1, true, "just after midnight"},
        {"PST8PDT", 2026, 3, 10, 17, 5, 0, -1, false, "a zone moved back: the day before, already paid"},
        {kBerlin, 2026, 3, 28, 23, 59, 30, -1, true, "the evening before the clocks go forward"},
        {kBerlin, 2026, 3, 29, 0, 0, 30, -1, true, "that night's midnight"},
        {kBerlin, 2026, 10, 25, 2, 30, 0, 1, true, "the first 02:30 of the night the clocks go back"},
        {kBerlin, 2026, 10, 25, 2, 30, 0, 0, false, "the same hour again: still that day"},
        {kBerlin, 2026, 10, 26, 0, 0, 5, -1, true, "the next day"},
    };
    const int start = m_corps.GetMedal();
    int paid = 0;
    for (const Claim& c : claims) {
        // Set before mktime, which turns the row's local time into seconds by the current zone,
        // and kept for the claim, which has to find the same local day.
        ZoneForTest::Set(c.zone);
        std::tm local{};
        // std::tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // With -1 mktime works out summer time by itself. For 02:30 on 25 October both readings
        // exist: 1 gives 00:30 UTC and 0 gives 01:30 UTC, an hour later on the same local day.
        local.tm_isdst = c.summerTime;
        const int64_t time = std::mktime(&local);
        CElement* form = ClaimAt(time);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Shown(form, "gbox_medal"), c.paid) << c.why;
        EXPECT_EQ(Shown(form, "lbl_claimed"), !c.paid) << c.why;
        // A running total, so a wrong payment shows at its own row. Six of the nine claims pay,
        // which makes 120 medals over the start.
        paid += c.paid ? kDailyPackMedals : 0;
        EXPECT_EQ(m_corps.GetMedal(), start + paid) << c.why;
    }
}

TEST_F(RewardScreensTest, WithoutThePackTheRewardPaysNothing)
{
    const int medals = m_corps.GetMedal();
    EXPECT_TRUE(Shown(ClaimAt(m_kernel->GetServerTime()), "lbl_claimed"));
    EXPECT_EQ(Purchases().GetRewardedTime(), 0) << "no day is used up";
    EXPECT_EQ(m_corps.GetMedal(), medals);
}

// Every strategic map hands the reward of a watched video to the claim pop-up.
TEST_F(RewardScreensTest, EachStrategicMapShowsTheRewardOfAWatchedVideo)
{
    auto* ads = dynamic_cast<CAdSystem*>(m_kernel->GetSystem("AdSystem"));
    ASSERT_NE(ads, nullptr);
    bool firstMap = true;
    for (const char* map : {"SceneScenarioMap", "SceneSelectConquest", "SceneDominationMap"}) {
        SCOPED_TRACE(map);
        m_kernel->OpenScene(map, CVarSet());
        Frame();
        ASSERT_NE(m_kernel->FindScene(map), nullptr);
        // The new player's first map first pays the version reward in its own claim.
        if (std::exchange(firstMap, false)) {
            CSceneBase* versionReward = m_kernel->FindScene("SceneClaim");
            ASSERT_NE(versionReward, nullptr);
            EXPECT_EQ(FormOf(versionReward)->FindChild("lbl_window_title")->GetText(),
                      CGuiManager::LookupText("version_reward"));
            // The version reward uses the same scene name as the video's reward. It is closed and
            // given a frame to go, so that the SceneClaim found later can only be the video's.
            m_kernel->CloseSceneInstance(versionReward);
            Frame();
        }
        ASSERT_EQ(m_kernel->FindScene("SceneClaim"), nullptr);
        // The rewards are built first and the completion is then reported by hand, so no
        // advertisement has to play.
        ads->BuildRewards();
        ads->onRewardedVideoCompleted();
        Frame();
        CSceneBase* claim = m_kernel->FindScene("SceneClaim");
        ASSERT_NE(claim, nullptr);
        const CElement* title = FormOf(claim)->FindChild("lbl_window_title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), CGuiManager::LookupText("video_reward"));
        auto* rewards = dynamic_cast<CRepeater*>(FormOf(claim)->FindChild("rpt_asset"));
        ASSERT_NE(rewards, nullptr);
        EXPECT_EQ(rewards->GetItemCount(), 1) << "the one reward just granted";
        m_kernel->CloseSceneInstance(claim);
        // Each map goes before the next one opens, so that the next claim comes up over its own
        // map alone.
        m_kernel->CloseSceneInstance(m_kernel->FindScene(map));
        Frame();
    }
}

} // namespace
