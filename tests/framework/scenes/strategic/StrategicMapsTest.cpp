// What the three strategic maps share. The reward of a new version: the first map a player opens
// pays it and shows it in the claim pop-up; the save keeps that it was paid, so no other map and no
// restart pays it again. The rewarded-video button, shown by the ad service's state.
#include "framework/game/Game.h"
#include "framework/kernel/AdSystem.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityHeadquarters.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/RecordFile.h"
#include "framework/scenes/base/SceneFormBase.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/elements/Element.h"
#include "gui/elements/GuiManager.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/scenes/headquarters/GeneralScreensFixture.h"
#include "utility/Var.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstItem = 601;
constexpr int kSecondItem = 602;
constexpr int kEachCount = 2;
const std::vector<std::string> kStrategicMaps = {"SceneScenarioMap", "SceneSelectConquest", "SceneDominationMap"};

class StrategicMapTest : public GeneralScreensTest {
protected:
    StrategicMapTest()
    {
        if (CEntityDomination* domination = CGame(*m_kernel).GetDomination())
            domination->InitIfNeeded();
    }

    // Opens the map over nothing else, as its menu button does, and applies the opening.
    void OpenMap(const std::string& name)
    {
        m_kernel->ShowLoading(name.c_str(), CVarSet(), false);
        FinishLoading();
        ASSERT_NE(m_kernel->FindScene(name), nullptr) << name;
    }
    // True when the claim pop-up was up over the map; it is closed as its button does.
    bool ClaimShownAndClosed()
    {
        CSceneBase* claim = m_kernel->FindScene("SceneClaim");
        if (!claim)
            return false;
        EXPECT_EQ(claim, m_kernel->GetTopScene());
        const CElement* title = dynamic_cast<CSceneFormBase*>(claim)->GetForm()->FindChild("lbl_window_title");
        EXPECT_TRUE(title && title->GetText() == CGuiManager::LookupText("version_reward"));
        auto* list = dynamic_cast<CRepeater*>(Control(claim, "rpt_asset"));
        EXPECT_TRUE(list && list->GetItemCount() == 2) << "both items listed";
        Click("btn_ok");
        Frame();
        EXPECT_EQ(m_kernel->FindScene("SceneClaim"), nullptr);
        return true;
    }
    int Held(int item) const { return m_corps.GetItemBank()->GetItemCount(item); }

    // The save as a restart reads it, with the reward version it was written under replaced
    // (nothing: the field left out, as a save from before the reward has it).
    void RewriteSaveWithRewardVersion(std::optional<int> version)
    {
        Game::ProtoBuf::HeadquarterArgs record;
        const std::string path = m_documents.File(CEntityHeadquarters::SAVE_FILE);
        ASSERT_EQ(RecordFile::Read(path, record), RecordFile::ReadResult::Ok);
        if (version)
            record.mutable_corps()->set_rewardversion(*version);
        else
            record.mutable_corps()->clear_rewardversion();
        ASSERT_TRUE(RecordFile::Write(path, record));
    }
    // The screens go, then the save is read as at a start.
    void Restart()
    {
        for (const std::string& name : OpenNames())
            m_kernel->CloseScene(name);
        Frame();
        ASSERT_TRUE(OpenNames().empty());
        ASSERT_EQ(m_headquarters->LoadFile(CEntityHeadquarters::SAVE_FILE), CEntityHeadquarters::LOAD_APPLIED);
    }
};

class VersionRewardFirstMapTest : public StrategicMapTest, public testing::WithParamInterface<std::string> {};

TEST_P(VersionRewardFirstMapTest, PaysANewPlayerOnceAndNoOtherMapPaysAgain)
{
    const int first = Held(kFirstItem);
    const int second = Held(kSecondItem);
    ASSERT_NO_FATAL_FAILURE(OpenMap(GetParam()));
    EXPECT_TRUE(ClaimShownAndClosed()) << "a new player is paid on his first strategic map";
    EXPECT_EQ(Held(kFirstItem), first + kEachCount);
    EXPECT_EQ(Held(kSecondItem), second + kEachCount);
    const std::unique_ptr<CCorps> saved = CorpsFromSave();
    EXPECT_EQ(saved->GetRewardVersion(), 2) << "written at once";
    EXPECT_EQ(saved->GetItemBank()->GetItemCount(kFirstItem), first + kEachCount);

    for (const std::string& map : kStrategicMaps) {
        ASSERT_NO_FATAL_FAILURE(OpenMap(map));
        EXPECT_FALSE(ClaimShownAndClosed()) << map << " after " << GetParam();
    }
    EXPECT_EQ(Held(kFirstItem), first + kEachCount);
    EXPECT_EQ(Held(kSecondItem), second + kEachCount);
}

INSTANTIATE_TEST_SUITE_P(EachMap, VersionRewardFirstMapTest, testing::ValuesIn(kStrategicMaps),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param.substr(5); });

struct RestartCase {
    const char* name = nullptr;
    std::optional<int> savedVersion; // nothing: a save from before the reward, without the field
    bool paid = false;
};

void PrintTo(const RestartCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionRewardRestartTest : public StrategicMapTest, public testing::WithParamInterface<RestartCase> {};

// A restart reads the reward version from the save: this version's is never paid twice, and a save
// written before it (by an older game) is paid once more.
TEST_P(VersionRewardRestartTest, TheSavedRewardVersionDecidesWhetherTheNextMapPays)
{
    const RestartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMap("SceneScenarioMap"));
    ASSERT_TRUE(ClaimShownAndClosed());
    ASSERT_NO_FATAL_FAILURE(RewriteSaveWithRewardVersion(c.savedVersion));
    ASSERT_NO_FATAL_FAILURE(Restart());
    const int first = Held(kFirstItem);

    ASSERT_NO_FATAL_FAILURE(OpenMap("SceneDominationMap"));
    EXPECT_EQ(ClaimShownAndClosed(), c.paid);
    EXPECT_EQ(Held(kFirstItem), first + (c.paid ? kEachCount : 0));
    EXPECT_EQ(CorpsFromSave()->GetRewardVersion(), c.paid ? 2 : *c.savedVersion);

    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_NO_FATAL_FAILURE(OpenMap("SceneSelectConquest"));
    EXPECT_FALSE(ClaimShownAndClosed()) << "paid at most once after the restart";
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionRewardRestartTest,
                         testing::Values(RestartCase{"ThisVersionsSave", 2, false},
                                         RestartCase{"ASaveOfTheVersionBefore", 1, true},
                                         RestartCase{"ASaveFromBeforeTheReward", std::nullopt, true}),
                         [](const testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

// The video button --------------------------------------------------------------------------------

struct VideoCase {
    const char* name = nullptr;
    bool offered = false;
    bool ready = false;
    int viewsLeft = 0;
    bool shown = false;
    bool enabled = false;
};

const VideoCase kVideoCases[] = {
    {"NotOfferedAsOnThisPlatform", false, true, 4, false, false},
    {"OfferedAndReady", true, true, 3, true, true},
    {"OfferedButNotReady", true, false, 3, true, false},
    {"NoViewsLeftToday", true, true, 0, false, false},
};

class VideoButtonTest : public StrategicMapTest, public testing::WithParamInterface<std::string> {
protected:
    CAdSystem& Ads() const { return *dynamic_cast<CAdSystem*>(m_kernel->GetSystem("AdSystem")); }
};

// Each map follows the ad service's state on its refresh; a click opens the video pop-up.
TEST_P(VideoButtonTest, FollowsTheAdServiceAndOpensTheVideoPopUp)
{
    ASSERT_NO_FATAL_FAILURE(OpenMap(GetParam()));
    ClaimShownAndClosed();
    CSceneBase* map = m_kernel->FindScene(GetParam());
    CElement* button = Control(map, "btn_ad");
    ASSERT_NE(button, nullptr) << "the map's layout has the button";
    EXPECT_FALSE(button->IsVisible()) << "hidden on opening where videos are not offered";

    for (const VideoCase& c : kVideoCases) {
        m_videosOffered = c.offered;
        m_videoReady = c.ready;
        CAdSystem::SavedState state = Ads().SaveState();
        state.videoTimes = c.viewsLeft;
        Ads().LoadState(state);
        m_kernel->FireEvent("EventAdRefresh", 0);
        EXPECT_EQ(button->IsVisible(), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(button->IsEnabled(), c.enabled) << c.name;
            EXPECT_EQ(dynamic_cast<CLabel*>(button->FindChild("lbl_num"))->GetString(), std::to_string(c.viewsLeft))
                << c.name;
        }
    }

    m_videosOffered = true;
    m_videoReady = true;
    Ads().ResetState();
    m_kernel->FireEvent("EventAdRefresh", 0);
    ASSERT_TRUE(button->IsVisible());
    Click("btn_ad");
    Frame();
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{GetParam(), "SceneRewardedVideo"}));
}

INSTANTIATE_TEST_SUITE_P(EachMap, VideoButtonTest, testing::ValuesIn(kStrategicMaps),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param.substr(5); });

} // namespace
