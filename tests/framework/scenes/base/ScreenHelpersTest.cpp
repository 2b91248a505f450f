// The shared screen helpers and the reward pop-ups: the way into a battle, the tutorial's screen,
// reward lists, the unit panels' tips, dialogues and the rewarded-video button.
#include "framework/kernel/AdSystem.h"
#include "framework/progress/IScreenProgress.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/front/SceneClaim.h"
#include "framework/scenes/front/SceneRewardedVideo.h"
#include "framework/scenes/base/SceneTip.h"
#include "gui/controls/Button.h"
#include "gui/elements/Group.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/strategic/ScenarioProgress.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using testing::ElementsAre;

namespace {

// The progression as the screens ask it.
class FakeProgress : public IEntity, public IScreenProgress {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    int GetCurrentTutorialId() const override { return tutorialId; }
    // Overwrites the caller's list with a copy of the prepared rewards and returns whether there
    // were any. The fake keeps its list, so a second call would grant the same rewards again.
    bool GiveVersionReward(std::vector<std::pair<int, int>>& rewards) override
    {
        rewards = versionReward;
        return !versionReward.empty();
    }

    // 0 stands for no tutorial to play.
    int tutorialId = 0;
    // Pairs of an item's id and its count, such as 101 and 500 for five hundred gold.
    std::vector<std::pair<int, int>> versionReward;
};

class ScreenHelpersTest : public ScreenTest {
protected:
    // Puts the fake into the kernel under the name "Progress". The plain pointer is taken before
    // the move, since the unique pointer is empty afterwards; the returned reference holds as long
    // as the kernel keeps the entity.
    FakeProgress& AddProgress()
    {
        auto progress = std::make_unique<FakeProgress>();
        FakeProgress* kept = progress.get();
        m_kernel->AddEntity("Progress", std::move(progress));
        return *kept;
    }
    CAdSystem& Ads() const { return *dynamic_cast<CAdSystem*>(m_kernel->GetSystem("AdSystem")); }
    // False for a hidden control and also for one the screen does not have, so callers need no
    // null check.
    static bool Shown(const CSceneBase* scene, const char* id)
    {
        const CElement* element = Control(scene, id);
        return element && element->IsVisible();
    }
};

TEST_F(ScreenHelpersTest, StartBattleSetsTheBattleAndSwitchesThroughTheLoadingForm)
{
    OpenAll({"TestMenu"});
    StartBattle(m_kernel.get(), 2, 3, 1, "Valdren");
    // The four arguments travel as kernel variables, and they are read here while the switch is
    // still running, so they are in place before the battle screen opens.
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 2);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 3);
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
    EXPECT_STREQ(m_kernel->QueryString("TargetPlayer"), "Valdren");
    ASSERT_TRUE(m_kernel->IsLoading());
    FinishLoading();
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneBattle"));
}

TEST_F(ScreenHelpersTest, ASwitchToAScreenThatCannotOpenIsRefusedAndTheCurrentOneStays)
{
    OpenAll({"TestMenu"});
    // The target is tried out before the switch starts, so the refusal comes back at once as false
    // and no loading is left running.
    EXPECT_FALSE(m_kernel->ShowLoading("SceneDominationTest", CVarSet(), false));
    EXPECT_TRUE(m_logCapture.Reported("the screen \"SceneDominationTest\" is not built yet"));
    EXPECT_FALSE(m_kernel->IsLoading());
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

// One row per answer the progression can give. The logged text must be an empty string when no
// message is expected, not null, because the test reads its first character.
struct TutorialCase {
    const char* name = nullptr;
    int tutorialId = 0; // -1: no progression
    bool switched = false;
    const char* logged = nullptr;
};

void PrintTo(const TutorialCase& c, std::ostream* os)
{
    *os << c.name;
}

class GotoProgressSceneTest : public ScreenHelpersTest, public testing::WithParamInterface<TutorialCase> {};

// The bundle's tutorial 1 must be played in the battle; 2 need not be.
TEST_P(GotoProgressSceneTest, SwitchesOnlyToTheScreenOfATutorialThatMustBePlayed)
{
    const TutorialCase& c = GetParam();
    OpenAll({"TestMenu"});
    // With -1 no entity is added, which leaves the kernel without a progression to ask.
    if (c.tutorialId >= 0)
        AddProgress().tutorialId = c.tutorialId;
    EXPECT_EQ(GotoProgressScene(m_kernel.get()), c.switched);
    if (*c.logged) {
        // Either kind of log entry will do: the row fixes the words, not how serious the message
        // is.
        EXPECT_TRUE(m_logCapture.Reported(c.logged) || m_logCapture.Noted(c.logged)) << c.logged;
    }
    // Runs for the refused rows too, so that a switch started by mistake would be carried out and
    // show up in the list of open screens.
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre(c.switched ? "SceneBattle" : "TestMenu"));
}

// Row 1 is mandatory and leads to the battle, row 2 exists but is optional, and 99 is an id
// without a row, which is logged. No tutorial at all and an optional one are ordinary states and
// expect no message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GotoProgressSceneTest,
    testing::Values(TutorialCase{"NoProgressionYet", -1, false, "the progression does not answer the screens yet"},
                    TutorialCase{"NoTutorial", 0, false, ""},
                    TutorialCase{"MissingRow", 99, false, "the tutorial 99 has no row"},
                    TutorialCase{"Optional", 2, false, ""}, TutorialCase{"Mandatory", 1, true, ""}),
    [](const testing::TestParamInfo<TutorialCase>& info) { return info.param.name; });

// The game's own progression: a new player is sent into the tutorial's stage, started anew; once
// the tutorial is done it is not played again.
TEST_F(ScreenHelpersTest, ANewPlayerIsSentIntoTheTutorialBattleUntilItIsDone)
{
    OpenAll({"TestMenu"});
    CScenarioProgress scenario(*m_kernel);
    // The reference form of the cast throws if the entity is of another type, so the test stops
    // here instead of going on with a null pointer.
    auto& progress = dynamic_cast<CEntityProgress&>(*m_kernel->GetEntity("Progress"));
    ASSERT_TRUE(GotoProgressScene(m_kernel.get()));
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), 1);
    EXPECT_EQ(m_kernel->QueryInt("BattleIdent"), 1) << "the tutorial's stage";
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
    FinishLoading();
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneBattle"));

    // Finishing tutorial 1 moves the progression on, and the same call that switched above must
    // now return false.
    ASSERT_TRUE(progress.AdvanceTutorial(1));
    EXPECT_FALSE(GotoProgressScene(m_kernel.get())) << "the next tutorial is not mandatory";
    // Released by hand because the kernel belongs to the fixture and outlives the local scenario,
    // which is destroyed at the end of this test.
    m_kernel->ReleaseEntity("Progress");
}

TEST_F(ScreenHelpersTest, TheVersionRewardIsClaimedOnceGrantedAndListsOnlyKnownItems)
{
    OpenAll({"TestMenu"});
    FakeProgress& progress = AddProgress();
    // The fake's list is still empty, so it answers that nothing was granted and no pop-up may
    // open.
    ClaimVersionReward(m_kernel.get());
    EXPECT_EQ(m_kernel->FindScene("SceneClaim"), nullptr) << "nothing granted, nothing shown";

    progress.versionReward = {{101, 500}, {102, 20}, {601, 2}, {98765, 1}};
    ClaimVersionReward(m_kernel.get());
    auto* claim = dynamic_cast<CSceneClaim*>(m_kernel->FindScene("SceneClaim"));
    ASSERT_NE(claim, nullptr);
    auto* list = claim->GetControl<CRepeater>("rpt_asset");
    // Four rewards go in and three rows come out: 98765 is unknown, so it is logged and skipped
    // without spoiling the rest.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(m_logCapture.Reported("item 98765 is not shown"));
    // The width follows the rows that are shown, not the rewards that were given: 600 for three.
    EXPECT_FLOAT_EQ(claim->GetForm()->GetWidth(), ClaimFormWidth(3));
    EXPECT_FLOAT_EQ(ClaimFormWidth(1), 400.0f);
    EXPECT_FLOAT_EQ(ClaimFormWidth(3), 600.0f);

    // A row has two faces. Gold, at index 0, uses the asset box with a plain amount, while item
    // 601, at index 2, uses the item box, whose button carries the item's id as its tag.
    const CElement* gold = list->GetItem(0);
    EXPECT_TRUE(gold->FindChild("gbox_asset")->IsVisible());
    EXPECT_FALSE(gold->FindChild("gbox_item")->IsVisible());
    EXPECT_EQ(static_cast<CLabel*>(gold->FindChild("lbl_assetValue"))->GetString(), "500");
    const CElement* item = list->GetItem(2);
    EXPECT_FALSE(item->FindChild("gbox_asset")->IsVisible());
    EXPECT_EQ(item->FindChild("btn_item")->GetTag(), 601);
    EXPECT_EQ(static_cast<CLabel*>(item->FindChild("lbl_item_num"))->GetString(), "2");

    // A new list replaces the old rows rather than adding to them, so an empty one clears the
    // pop-up.
    claim->SetRewards({});
    EXPECT_EQ(list->GetItemCount(), 0);
}

struct CombatTipCase {
    const char* name = nullptr;
    const char* group = nullptr;
    int lines = 0;
    const char* lastLine = nullptr; // of the tip of mode 1
};

void PrintTo(const CombatTipCase& c, std::ostream* os)
{
    *os << c.name;
}

class CombatTypeTipTest : public ScreenHelpersTest, public testing::WithParamInterface<CombatTipCase> {};

TEST_P(CombatTypeTipTest, ListsTheDamageAgainstEveryOtherType)
{
    const CombatTipCase& c = GetParam();
    OpenAll({"TestMenu"});
    CGroup group;
    // The id of the group around the button is what differs between the two rows, and it decides
    // whether the tip lists attack or defence. The button's tag gives the mode, here 1.
    group.SetId(c.group);
    auto* button = new CButton();
    button->SetTag(1);
    group.AddChild(button, true);
    ShowCombatTypeTip(m_kernel.get(), button, nullptr);
    const CSceneBase* tip = m_kernel->FindScene("SceneTip");
    ASSERT_NE(tip, nullptr);
    const std::string text = static_cast<const CLabel*>(Control(tip, "lbl_desc"))->GetString();
    // Lines are separated by breaks, not ended by them, so six lines hold five. A trailing break
    // would also leave the last line empty in the check below.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines - 1) << text;
    // The text after the last break. Without a break the search returns the largest index, adding
    // 1 wraps it to 0, and the whole text is compared.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.lastLine);
}

// The sample damage table names four attack modes and six defence modes: a row for each, the
// last one the fortified (musketry deals 90 % to it) and naval guns (90 % against foot).
INSTANTIATE_TEST_SUITE_P(Cases, CombatTypeTipTest,
                         testing::Values(CombatTipCase{"AttackType", "group_atk_type", 6, "Against the fortified: 90%"},
                                         CombatTipCase{"DefenceType", "group_def_type", 4, "Naval guns deal 90%"}),
                         [](const testing::TestParamInfo<CombatTipCase>& info) { return info.param.name; });

TEST_F(ScreenHelpersTest, AFeatTipOpensOnlyForAFeat)
{
    OpenAll({"TestMenu"});
    CButton button;
    // The button has no tag yet, so it stands for an empty feat slot and no tip may open.
    ShowFeatTip(m_kernel.get(), &button, nullptr);
    EXPECT_EQ(m_kernel->FindScene("SceneTip"), nullptr);
    button.SetTag(4);
    ShowFeatTip(m_kernel.get(), &button, nullptr);
    const CSceneBase* tip = m_kernel->FindScene("SceneTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(static_cast<const CLabel*>(Control(tip, "lbl_name"))->GetText(), CGuiManager::LookupText("feat_name_4"));
}

TEST_F(ScreenHelpersTest, ADialogueOfAGeneralWithoutSettingsIsLoggedNotStarted)
{
    OpenAll({"TestMenu"});
    // The general 0 and one without a row are both turned away; the log entry is checked for the
    // second.
    ShowDialogue(m_kernel.get(), {1, 2}, 0);
    ShowDialogue(m_kernel.get(), {1, 2}, 4321);
    EXPECT_TRUE(m_logCapture.Reported("the general 4321 has no row"));
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
    // A general with his row speaks.
    ShowDialogue(m_kernel.get(), {1, 2}, 1);
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "SceneTalk"));
}

TEST_F(ScreenHelpersTest, NavigationButtonsOpenTheirScreensAndClose)
{
    OpenAll({"TestMenu"});
    GuiEvent_OpenPurchase(m_kernel.get(), nullptr, m_kernel->GetTopScene());
    // A frame runs after each call so that the change of screens has settled before the top screen
    // is read for the next one.
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "ScenePurchase"));
    GuiEvent_OpenGeneralBank(m_kernel.get(), nullptr, m_kernel->GetTopScene());
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "ScenePurchase", "SceneGeneralBank"));
    GuiEvent_CloseScene(m_kernel.get(), nullptr, m_kernel->GetTopScene());
    Frame();
    GuiEvent_CloseScene(m_kernel.get(), nullptr, m_kernel->GetTopScene());
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu"));
}

TEST_F(ScreenHelpersTest, TheVideoButtonStaysHiddenWhereThereAreNoVideos)
{
    m_videoReady = true;
    OpenAll({"TestMenu"});
    auto* screen = static_cast<CSceneFormBase*>(m_kernel->GetTopScene());
    InitAdButton(screen);
    // With a video ready and views left, neither of these can be what hides the button; the check
    // keeps the test from passing on a used-up allowance.
    ASSERT_GT(Ads().GetViewsLeft(), 0);
    EXPECT_FALSE(Shown(screen, "btn_ad"));
    // The refresh event makes the button decide again, and it must come to the same answer as at
    // the start.
    m_kernel->FireEvent("EventAdRefresh", 0);
    EXPECT_FALSE(Shown(screen, "btn_ad"));

    // A reward event without a watched video grants and shows nothing.
    m_kernel->FireEvent("EventAdRewarded", 0);
    EXPECT_EQ(m_kernel->FindScene("SceneClaim"), nullptr);
}

TEST_F(ScreenHelpersTest, TheVideoPopUpPlaysNothingWithoutAReadyVideo)
{
    OpenAll({"TestMenu"});
    Open("SceneRewardedVideo");
    Frame();
    EXPECT_GT(static_cast<CRepeater*>(Control(m_kernel->GetTopScene(), "rpt_asset"))->GetItemCount(), 0);
    // The counter is static and may still hold calls from an earlier test, so it is cleared just
    // before the click.
    FakeVideoBridge::shown = 0;
    Click("btn_ok");
    Frame();
    // The pop-up stays open after the tap, and nothing is played or granted.
    EXPECT_THAT(OpenNames(), ElementsAre("TestMenu", "SceneRewardedVideo"));
    EXPECT_EQ(FakeVideoBridge::shown, 0);
    EXPECT_EQ(Ads().GetLastReward().count, 0);
}

} // namespace
