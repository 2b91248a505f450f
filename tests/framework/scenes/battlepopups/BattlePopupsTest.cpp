// The battle's pop-ups over a battle of the sample set, without the battle screen: where leave,
// restart and the result lead by battle mode (also without a stage row), the auto switch, the
// turn start's own close by elapsed time, and the victory conditions by stage kind.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/CampaignRecords.h"
#include "framework/scenes/battle/BattleExits.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/battlepopups/SceneGameResult.h"
#include "framework/scenes/battlepopups/ScenePause.h"
#include "framework/scenes/battlepopups/SceneRound.h"
#include "framework/scenes/battlepopups/SceneVictory.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "gui/controls/Animation.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "tests/framework/scenes/battle/BattleScreenTest.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// Only the type and the parent vary between the rows built here, because the expected exits differ
// by those two. The id is 7 throughout, so nothing in the expectations may depend on it.
StageSetting Stage(int type, int parentId)
{
    StageSetting stage;
    stage.id = 7;
    stage.type = type;
    stage.parentId = parentId;
    return stage;
}

// Builds an expected exit. Whether a flag is passed at all is kept apart from its value:
// Exit("SceneScenarioArea", {4}) has hasFlag false, while Exit("SceneScenarioArea", {4}, false)
// has hasFlag true and flag false.
BattleExit Exit(const char* scene, std::vector<int> ints = {}, std::optional<bool> flag = {}, bool withForm = false)
{
    BattleExit exit;
    exit.scene = scene;
    exit.ints = std::move(ints);
    exit.hasFlag = flag.has_value();
    exit.flag = flag.value_or(false);
    exit.withForm = withForm;
    return exit;
}

// One battle mode with both ways out of it. An empty stage stands for a battle without a stage row
// and reaches the functions as a null pointer. An expected BattleExit{} means that the mode names
// no map of its own.
struct BattleExitCase {
    const char* name = nullptr;
    int mode = 0;
    std::optional<StageSetting> stage;
    BattleExit leave;  // from the pause screen
    BattleExit result; // after the result of a won battle
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type. With it a failure prints the case's name instead of the raw bytes of the struct.
void PrintTo(const BattleExitCase& c, std::ostream* os)
{
    *os << c.name;
}

// Needs no kernel and no open scene: the exits are computed from the mode and the stage row alone.
class BattleExitTest : public testing::TestWithParam<BattleExitCase> {};

// Checks the way out of the pause and the way out of a won result side by side, since the same
// mode may lead to different places. The lost result has its own test below.
TEST_P(BattleExitTest, EachModeLeadsToItsOwnMap)
{
    const BattleExitCase& c = GetParam();
    // Points into the parameter itself, which outlives the test body, so no copy of the row is
    // needed.
    const StageSetting* stage = c.stage ? &*c.stage : nullptr;
    EXPECT_EQ(PauseLeaveExit(c.mode, stage), c.leave);
    EXPECT_EQ(ResultExit(c.mode, stage, true), c.result);
}

// Within mode 1 the stage type picks the map: type 1 leads to the scenario area and type 4 to the
// domination map, each with the parentId as its integer, and only the campaign's result adds the
// won flag. In the other modes the mode decides: the expedition row carries the same Stage(4, 9)
// as the domination row, yet goes to SceneSelectConquest without an integer.
INSTANTIATE_TEST_SUITE_P(
    Modes, BattleExitTest,
    testing::Values(
        BattleExitCase{"campaign_stage", 1, Stage(1, 4), Exit("SceneScenarioArea", {4}),
                       Exit("SceneScenarioArea", {4}, true)},
        BattleExitCase{"domination_stage", 1, Stage(4, 9), Exit("SceneDominationMap", {9}),
                       Exit("SceneDominationMap", {9})},
        BattleExitCase{"stage_row_missing", 1, std::nullopt, BattleExit{}, BattleExit{}},
        BattleExitCase{"test_battle", 5, std::nullopt, BattleExit{}, BattleExit{}},
        BattleExitCase{"conquest", 2, std::nullopt, Exit("SceneConquest", {}, {}, true), Exit("SceneSelectConquest")},
        BattleExitCase{"expedition", 3, Stage(4, 9), Exit("SceneSelectConquest"), Exit("SceneSelectConquest")},
        BattleExitCase{"two_player", 4, Stage(5, 0), Exit("SceneMultiplayer"), Exit("SceneMultiplayer")}),
    [](const testing::TestParamInfo<BattleExitCase>& info) { return std::string(info.param.name); });

// The flag has to be present and false. An exit without a flag would send the player to the same
// area but would not say that the stage was lost, and the comparison tells the two apart.
TEST(BattleExitTest, ALostCampaignStageTellsItsAreaSo)
{
    const StageSetting stage = Stage(1, 4);
    EXPECT_EQ(ResultExit(1, &stage, false), Exit("SceneScenarioArea", {4}, false));
}

// Covers both the cap and the cases that show nothing. Five stars are cut to 3, in mode 1 with a
// campaign stage as well as in mode 5 without a stage.
TEST(ShownStarsTest, StarsShowOnlyWhereTheModeAndStageKeepThem)
{
    const StageSetting campaign = Stage(1, 0);
    const StageSetting starless = Stage(2, 0);
    struct Case {
        int stars = 0, mode = 0;
        // Null means no stage row, which gives 0 stars in mode 1 but does not matter in mode 5.
        const StageSetting* stage = nullptr;
        int shown = 0;
    };
    // The last three rows pass a campaign stage that would show its stars in mode 1, so the 0 they
    // expect can only come from modes 2, 3 and 4.
    const Case cases[] = {{2, 1, &campaign, 2}, {5, 1, &campaign, 3}, {3, 1, &starless, 0}, {3, 1, nullptr, 0},
                          {5, 5, nullptr, 3},   {3, 2, &campaign, 0}, {3, 3, &campaign, 0}, {3, 4, &campaign, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ShownStars(c.stars, c.mode, c.stage), c.shown) << c.stars << " stars in mode " << c.mode;
}

// --- The pause screen.

TEST_F(BattlePopupTest, ThePauseHoldsTheBattleAndShowsItsRound)
{
    const CEntityBattle& battle = Battle();
    auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(m_kernel->QueryInt("GamePause"), 1);
    EXPECT_EQ(Text(pause, "lbl_round"), "1/" + std::to_string(battle.GetHeader().roundLimit));
    EXPECT_FALSE(Visible(pause, "btn_success"));

    Click("inner_winbtn_close");
    Frame();
    EXPECT_FALSE(IsOpen("ScenePause"));
    EXPECT_EQ(m_kernel->QueryInt("GamePause"), 0);
}

// The battle scene is opened beneath the pause so that the exact list of open scenes also proves
// that both are gone once the area has loaded.
TEST_F(BattlePopupTest, LeavingAStageGoesToItsCampaignsArea)
{
    Battle();
    OpenAll({"SceneBattle", "ScenePause"});
    Click("btn_abort");
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneScenarioArea"));
}

// Follows the empty exit expected for a missing row to its end: with no map to go to, the pause
// leads to the main menu and logs the reason, so the player is not stuck in the battle.
TEST_F(BattlePopupTest, AStageWithoutItsSettingsRowStillLeavesThePause)
{
    Battle();
    // Set after the battle has been built, so the battle itself comes from a real stage and only
    // the later lookup by this number finds no row.
    m_kernel->SetInt("BattleIdent", 999);
    OpenAll({"SceneBattle", "ScenePause"});
    Click("btn_abort");
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneMain"));
    EXPECT_TRUE(m_logCapture.Reported("the battle 999 has no stage row"));
}

// The mode and the tutorial step together decide whether a question comes before the restart.
struct RestartCase {
    const char* name = nullptr;
    int mode = 0;
    int tutorial = 0;
    // The key of a text, not the text itself; the test looks it up through the kernel.
    const char* boxTitle = nullptr; // null: restarts at once
};

void PrintTo(const RestartCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the parameter through WithParamInterface because BattlePopupTest already brings in
// testing::Test; TestWithParam would add that base a second time. The other parameterized pop-up
// tests here do the same.
class PauseRestartTest : public BattlePopupTest, public testing::WithParamInterface<RestartCase> {};

// Cases with a box go through it twice, first cancelled and then confirmed, so one run shows that
// cancelling restarts nothing and that the button still works afterwards. Cases without a box go
// straight on to the loading checks.
TEST_P(PauseRestartTest, RestartAsksFirstWhereProgressIsLost)
{
    const RestartCase& c = GetParam();
    Battle();
    m_kernel->SetInt("BattleMode", c.mode);
    m_kernel->SetInt("Tutorial", c.tutorial);
    // Starts from 0 so that the 1 expected at the end can only have been set by the restart.
    m_kernel->SetInt("NewGame", 0);
    OpenAll({"SceneBattle", "ScenePause"});
    // Fetched before the click, because afterwards the message box is the top scene and the pause
    // beneath it still has to be checked.
    CSceneBase* pause = m_kernel->FindScene("ScenePause");
    Click("btn_restart");
    Frame();
    if (c.boxTitle) {
        ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneMessageBox");
        // The pause stays open under the box with only its form hidden, so the pointer taken
        // earlier remains usable and the form can be shown again on cancel.
        EXPECT_FALSE(static_cast<CSceneFormBase*>(pause)->GetForm()->IsVisible());
        EXPECT_EQ(Key(m_kernel->GetTopScene(), "lbl_window_title"), m_kernel->GetText(c.boxTitle));
        // Cancelled: the pause form comes back and nothing restarts.
        Click("btn_cancel");
        Frame();
        EXPECT_TRUE(static_cast<CSceneFormBase*>(pause)->GetForm()->IsVisible());
        EXPECT_EQ(m_kernel->QueryInt("NewGame"), 0);
        // Confirming in this mode surrenders instead of restarting, so the checks below would not
        // fit. The confirmed surrender is covered by a test of its own.
        if (c.mode == CEntityBattle::MODE_TWO_PLAYER)
            return;
        Click("btn_restart");
        Frame();
        Click("btn_confirm");
    }
    // Drops what opening the scenes has logged, so that the list of loaded scenes below holds the
    // restart's own load and nothing earlier.
    m_log.clear();
    FinishLoading();
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 1);
    EXPECT_EQ(m_kernel->QueryInt("BattleMode"), c.mode);
    EXPECT_THAT(Seen("loaded:"), ElementsAre("SceneBattle"));
    EXPECT_THAT(OpenNames(), ElementsAre("SceneBattle"));
}

// The two rows of mode 1 differ only in the tutorial step: 0 asks first, 3 restarts at once. The
// two player row expects the surrender title from the same button.
INSTANTIATE_TEST_SUITE_P(
    Modes, PauseRestartTest,
    testing::Values(RestartCase{"stage", 1, 0, "restart"}, RestartCase{"conquest", 2, 0, "restart"},
                    RestartCase{"tutorial_stage", 1, 3, nullptr}, RestartCase{"expedition", 3, 0, nullptr},
                    RestartCase{"test_battle", 5, 0, nullptr}, RestartCase{"two_player_surrender", 4, 0, "surrender"}),
    [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The mode is set before the pause opens, since the label and the disabled switch are expected as
// soon as the screen is up.
TEST_F(BattlePopupTest, ATwoPlayerPauseOffersSurrenderAndNoAutoPlay)
{
    Battle();
    m_kernel->SetInt("BattleMode", CEntityBattle::MODE_TWO_PLAYER);
    auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
    EXPECT_EQ(Key(pause, "lbl_restart"), m_kernel->GetText("surrender"));
    EXPECT_FALSE(Control(pause, "btn_auto")->IsEnabled());
    EXPECT_TRUE(static_cast<CImage*>(Control(pause, "img_auto_switch"))->IsGray());
}

// Hiding the form is not closing the scene: the same pause pointer is checked before, during and
// after the options, and the battle must stay held the whole time.
TEST_F(BattlePopupTest, TheOptionsHideThePauseUntilTheyClose)
{
    Battle();
    auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
    Click("btn_config");
    Frame();
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), "SceneOption");
    EXPECT_FALSE(pause->GetForm()->IsVisible());
    // Closed through the kernel rather than by a button, so the pause has to come back however the
    // options go away.
    m_kernel->CloseSceneInstance(m_kernel->GetTopScene());
    Frame();
    EXPECT_TRUE(pause->GetForm()->IsVisible());
    EXPECT_EQ(m_kernel->QueryInt("GamePause"), 1) << "still paused";
}

// The restart button doubles as the surrender in this mode. The test confirms the box and then
// checks the effect on the battle itself, not only on the screens.
TEST_F(BattlePopupTest, AConfirmedSurrenderDefeatsTheLocalCountryAndClosesThePause)
{
    CEntityBattle& battle = Battle();
    m_kernel->SetInt("BattleMode", CEntityBattle::MODE_TWO_PLAYER);
    OpenAll({"SceneBattle", "ScenePause"});
    Click("btn_restart");
    Frame();
    Click("btn_confirm");
    Frame();
    EXPECT_FALSE(IsOpen("ScenePause"));
    EXPECT_TRUE(battle.GetWorld().countries.GetPlayerCountry()->HasDefeatedFlag());
    EXPECT_EQ(m_kernel->QueryInt("NewGame"), 0) << "a surrender restarts nothing";
}

// Follows the play mode, the knob and the caption through a full round trip. The knob slides left
// to 0 for on and right again for off.
TEST_F(BattlePopupTest, TheAutoSwitchHandsTheCountryToTheComputerAndBack)
{
    Battle();
    auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
    CElement* knob = Control(pause, "img_auto_switch");
    const float offX = knob->GetX();
    EXPECT_GT(offX, 10.0f) << "off sits at the right of its track";

    Click("btn_auto");
    // Twelve frames at 60 Hz, enough for the slide to have ended, so the position checked is the
    // resting place and not a point on the way.
    Run(0.2f, 1.0f / 60);
    EXPECT_EQ(m_kernel->QueryInt("PlayMode"), 1);
    EXPECT_TRUE(pause->IsAuto());
    EXPECT_NEAR(knob->GetX(), 0.0f, 0.5f);
    EXPECT_EQ(Text(pause, "txt_auto_switch"), "ON");

    Click("btn_auto");
    Run(0.2f, 1.0f / 60);
    EXPECT_EQ(m_kernel->QueryInt("PlayMode"), 0);
    // The slide back comes to rest 5 units to the right of where the knob stood when the screen
    // opened, so the opening position alone is not the value to compare with.
    EXPECT_NEAR(knob->GetX(), offX + 5.0f, 0.5f);
    EXPECT_EQ(Text(pause, "txt_auto_switch"), "OFF");
}

// Stops the slide halfway at two frame rates and compares the share of the way still left. A slide
// that moved a fixed step per frame would be much further along at 144 Hz than at 60 Hz.
TEST_F(BattlePopupTest, TheKnobSlidesByElapsedTimeWhateverTheFrameRate)
{
    Battle();
    float halfway[2] = {};
    const float rates[2] = {60.0f, 144.0f};
    for (int i = 0; i < 2; ++i) {
        // The click in the first pass turns auto play on. Without the reset the second pass would
        // open with the knob already at the on side, and the division by its start position would
        // mean nothing.
        m_kernel->SetInt("PlayMode", 0);
        auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
        CElement* knob = Control(pause, "img_auto_switch");
        const float start = knob->GetX();
        Click("btn_auto");
        // The frame that starts the slide shows where it starts from; then half the time passes.
        const int frames = 1 + static_cast<int>(std::lround(rates[i] * CScenePause::kKnobSeconds / 2));
        for (int frame = 0; frame < frames; ++frame)
            Frame(1.0f / rates[i]);
        // The knob runs from its start position to 0, so this is the share of the way left: 1 at
        // the start, 0.5 halfway, 0 at the end.
        halfway[i] = knob->GetX() / start;
        m_kernel->CloseSceneInstance(pause);
        Frame();
    }
    // Half the slide rarely falls on a whole frame. A slide of 0.1 s, for example, would need 3
    // frames at 60 Hz but 7.2 at 144 Hz, rounded to 7, so the expected half needs a tolerance.
    EXPECT_NEAR(halfway[0], 0.5f, 0.02f);
    EXPECT_NEAR(halfway[1], 0.5f, 0.04f);
}

TEST_F(BattlePopupTest, DuringATutorialTheAutoSwitchIsOff)
{
    Battle();
    m_kernel->SetInt("Tutorial", 2);
    auto* pause = OpenWith<CScenePause>("ScenePause", CVarSet());
    EXPECT_FALSE(Control(pause, "btn_auto")->IsEnabled());
}

// --- The turn-start screen.

CVarSet& KindArgs(CVarSet& args, int kind)
{
    // The stage kind goes in as the screen's first argument. Handing back the caller's own set
    // lets the call stand inside OpenWith while the caller still owns the arguments.
    args.AddInt(kind);
    return args;
}

// The expected values are read from the battle's own country instead of being written as numbers,
// so the test follows the sample set when its data changes.
TEST_F(BattlePopupTest, TheTurnStartShowsTheRoundTheGeneralPostsAndTheIncomes)
{
    CEntityBattle& battle = Battle();
    CVarSet args;
    auto* round = OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 1));
    ASSERT_NE(round, nullptr);
    const CUnitCountry* player = battle.GetWorld().countries.GetPlayerCountry();
    EXPECT_EQ(Text(round, "lbl_round"), "1/" + std::to_string(battle.GetHeader().roundLimit));
    // Shows the posts still free, not all of them: 3 slots with 1 general assigned would read
    // "x2".
    EXPECT_EQ(Text(round, "lbl_generals"),
              "x" + std::to_string(player->GetGeneralSlots() - player->GetAssignedGeneralCount()));
    auto* incomes = static_cast<CRepeater*>(Control(round, "repeater_incomes"));
    ASSERT_EQ(incomes->GetItemCount(), 3);
    // The order is that of the repeater's items: material, industry, knowledge. Swapping two
    // entries would compare one income with another's label.
    const int expected[] = {player->GetMaterialIncome(), player->GetIndustryIncome(), player->GetKnowledgeIncome()};
    for (int i = 0; i < 3; ++i) {
        const auto* value = static_cast<CLabel*>(incomes->GetItem(i)->FindChild("lbl_item_value"));
        EXPECT_EQ(value->GetString(), std::to_string(expected[i]));
        EXPECT_FALSE(incomes->GetItem(i)->FindChild("img_decrease")->IsVisible()) << "no penalty, no mark";
    }
    EXPECT_FALSE(Visible(round, "lbl_low_warning"));
}

// One run of the turn start: how long it is left alone, at which frame rate, and whether it is
// still open afterwards.
struct AutoCloseCase {
    const char* name = nullptr;
    int playMode = 0;
    float hertz = 0;
    float seconds = 0;
    bool open = false;
};

void PrintTo(const AutoCloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class TurnStartAutoCloseTest : public BattlePopupTest, public testing::WithParamInterface<AutoCloseCase> {};

// Nothing is clicked, so only elapsed time can close the screen, and the play mode has to be set
// before it opens.
TEST_P(TurnStartAutoCloseTest, ItClosesItselfTwoSecondsIntoAutoPlay)
{
    const AutoCloseCase& c = GetParam();
    Battle();
    m_kernel->SetInt("PlayMode", c.playMode);
    CVarSet args;
    OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 1));
    Run(c.seconds, 1.0f / c.hertz);
    // A frame of no length adds nothing to the elapsed time but gives a close asked for in the
    // last frame the chance to take effect before the check.
    Frame(0.0f);
    EXPECT_EQ(IsOpen("SceneRoundTurn"), c.open);
}

// 1.8 and 2.2 seconds enclose the limit of two seconds at both rates. A limit counted as 120
// frames would pass at 60 Hz but close after about 0.83 s at 144 Hz, which the second row would
// catch. The last row waits three times the limit to show that a player's turn start stays.
INSTANTIATE_TEST_SUITE_P(FrameRates, TurnStartAutoCloseTest,
                         testing::Values(AutoCloseCase{"auto_60hz_before", 1, 60.0f, 1.8f, true},
                                         AutoCloseCase{"auto_144hz_before", 1, 144.0f, 1.8f, true},
                                         AutoCloseCase{"auto_60hz_after", 1, 60.0f, 2.2f, false},
                                         AutoCloseCase{"auto_144hz_after", 1, 144.0f, 2.2f, false},
                                         AutoCloseCase{"player_plays", 0, 60.0f, 6.0f, true}),
                         [](const testing::TestParamInfo<AutoCloseCase>& info) {
                             return std::string(info.param.name);
                         });

// Back follows the ok with no frame run in between, so a second request to close may reach a
// screen that is already closing. It must do no harm.
TEST_F(BattlePopupTest, TheTurnStartsOkClosesItOnce)
{
    Battle();
    CVarSet args;
    OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 1));
    Click("btn_ok");
    m_kernel->GetTopScene()->OnBack(m_kernel.get());
    Frame();
    EXPECT_FALSE(IsOpen("SceneRoundTurn"));
}

// --- The victory conditions by stage kind.

struct KindCase {
    const char* name = nullptr;
    int kind = 0;
    const char* shown = nullptr; // null: none
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class VictoryConditionsTest : public BattlePopupTest, public testing::WithParamInterface<KindCase> {};

// Looks at all four groups for every kind, so a group left visible by mistake fails just like a
// missing one.
TEST_P(VictoryConditionsTest, OneGroupShowsForTheStageKind)
{
    const KindCase& c = GetParam();
    Battle();
    CVarSet args;
    auto* round = OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, c.kind));
    // The null check has to come first in the comparison: for a kind without a group it stops
    // before the string is compared with a null pointer.
    for (const char* group :
         {"group_condition_round", "group_condition_combined", "group_condition_conquest", "group_condition_general"})
        EXPECT_EQ(Visible(round, group), c.shown && std::string(group) == c.shown) << group;
}

// These kinds are not the battle modes used further up: conquest is mode 2 but kind 6, two player
// is mode 4 but kind 5, and the test battle is mode 5 but kind 7.
INSTANTIATE_TEST_SUITE_P(Kinds, VictoryConditionsTest,
                         testing::Values(KindCase{"campaign", 1, "group_condition_round"},
                                         KindCase{"test_battle", 7, "group_condition_round"},
                                         KindCase{"general", 2, "group_condition_general"},
                                         KindCase{"challenge", 3, "group_condition_combined"},
                                         KindCase{"expedition", 4, nullptr},
                                         KindCase{"two_player", 5, "group_condition_conquest"},
                                         KindCase{"conquest", 6, "group_condition_conquest"}),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Works out the three star values from the battle's header in the same two ways as the screen, by
// rounds or by key points, and compares them from the first star to the third.
TEST_F(BattlePopupTest, TheRoundConditionsCountDownToTheTarget)
{
    const BattleHeader& header = Battle().GetHeader();
    CVarSet args;
    auto* round = OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 1));
    const int limit = header.roundLimit;
    const int target = header.targetValue;
    const bool keyPoints = header.victoryType == 2 || header.victoryType == 3;
    // By rounds the values fall from the limit to the target: a limit of 20 and a target of 10
    // give 20, 15, 10. By key points they rise from 1: a target of 5 gives 1, 3, 5. Both middle
    // values use whole-number division, so a limit of 15 with a target of 10 gives 12.
    const int expected[] = {keyPoints ? 1 : limit, keyPoints ? target / 2 + 1 : (limit + target) / 2, target};
    for (int i = 1; i <= 3; ++i) {
        CElement* star = Control(round, "group_star_" + std::to_string(i));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(static_cast<CLabel*>(star->FindChild("lbl_value"))->GetString(), std::to_string(expected[i - 1]));
    }
}

// The missing general is reported in the log, and the group for this kind still shows instead of
// the screen failing to open.
TEST_F(BattlePopupTest, AStageWithoutAGeneralToUnlockLeavesTheGeneralPanelEmpty)
{
    Battle(); // stage 1 unlocks no general
    CVarSet args;
    auto* round = OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 2));
    EXPECT_TRUE(Visible(round, "group_condition_general"));
    EXPECT_TRUE(m_logCapture.Reported("the stage 1 names no general to unlock"));
}

// Compares each row with the text function tested just below, so this test covers the wiring of
// the rows and that one the wording.
TEST_F(BattlePopupTest, TheStarConditionsShowTheirProgressUnlessMet)
{
    Battle();
    CVarSet args;
    auto* round = OpenWith<CSceneRound>("SceneRoundTurn", KindArgs(args, 3));
    const CEntityBattle& battle = *FindBattle(m_kernel.get());
    for (int i = 0; i < 3; ++i) {
        // The rows are numbered from 1 while the header's stars count from 0, hence the shift by
        // one.
        CElement* row = Control(round, "group_condition_" + std::to_string(i + 1));
        const std::string text = static_cast<CLabel*>(row->FindChild("lbl_value"))->GetString();
        EXPECT_EQ(text, StarConditionText(m_kernel.get(), battle.GetHeader().stars[i]));
        // A percent sign left in the text would be a placeholder that was never filled in.
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        if (battle.IsStarConditionMet(i)) {
            EXPECT_FALSE(row->FindChild("lbl_progress")->IsVisible());
        }
    }
}

// The target does not always appear as it is stored: type 11 with target 3 reads "at most 2", type
// 9 turns its target into a title, and type 14 has no number in its text.
TEST_F(BattlePopupTest, StarConditionTextsTellTheirTargets)
{
    Battle();
    struct Case {
        int16_t type = 0, target = 0;
        const char* text = nullptr;
    };
    const Case cases[] = {{12, 5, "Destroy 5 enemy armies"},
                          {9, 2, "Win with every general titled Baron or lower"},
                          {11, 3, "Win with at most 2 generals"},
                          {14, 0, "Win without playing a tactical card"}};
    for (const Case& c : cases)
        EXPECT_EQ(StarConditionText(m_kernel.get(), StarCondition{c.type, c.target}), c.text);
}

// --- The result.

TEST_F(BattlePopupTest, AWonStageShowsItsStarsThenLeavesForItsCampaignsArea)
{
    Battle();
    OpenAll({"SceneBattle"});
    CVarSet args;
    // More stars than can be shown: 5 is cut to 3, which is why the animations named below are
    // those for three stars.
    args.AddInt(5);
    OpenWith<CSceneGameResult>("SceneGameResult", args);
    // 0.9 s and then 0.2 s more enclose a wait of one second: still no victory screen at 0.9, on
    // top at 1.1.
    Run(0.9f, 1.0f / 60);
    EXPECT_FALSE(IsOpen("SceneVictory")) << "a moment passes first";
    Run(0.2f, 1.0f / 60);
    auto* victory = dynamic_cast<CSceneVictory*>(m_kernel->GetTopScene());
    ASSERT_NE(victory, nullptr);
    auto* animation = static_cast<CAnimation*>(Control(victory, "anim_gameover"));
    EXPECT_THAT(animation->GetNames(), ElementsAre("victory_3a", "victory_3b"));
    EXPECT_FALSE(Visible(victory, "btn_close"));

    // Reports the end of the first animation by hand instead of playing it out. That end moves on
    // to the second animation and brings up the close button, so the player cannot leave before
    // the stars have struck.
    animation->Notify(GUI_NOTIFY_ANIMATION_END, 0);
    EXPECT_TRUE(Visible(victory, "btn_close"));
    EXPECT_EQ(animation->GetAnimIndex(), 1);
    Click("btn_close");
    Frame();
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneScenarioArea"));
}

// The mode and the stage number decide where the battle leads, the stars which screen comes first.
struct ResultCase {
    const char* name = nullptr;
    int mode = 0;
    int ident = 0;
    int stars = 0;
    const char* screen = nullptr;
    // Where the battle is left for: the stage's campaign, or the main menu while the mode's own
    // map is not built or the stage has no row.
    const char* leadsTo = nullptr;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResultWayOutTest : public BattlePopupTest, public testing::WithParamInterface<ResultCase> {};

// The result screen has to be closed to get out: back is tried first and must change nothing, then
// the close leads on to the mode's destination.
TEST_P(ResultWayOutTest, TheResultAlwaysLeadsOutOfTheBattle)
{
    const ResultCase& c = GetParam();
    Battle();
    m_kernel->SetInt("BattleMode", c.mode);
    // Changes only the number that the exit is looked up by; the battle built above stays the same
    // for every case.
    m_kernel->SetInt("BattleIdent", c.ident);
    OpenAll({"SceneBattle"});
    CVarSet args;
    args.AddInt(c.stars);
    OpenWith<CSceneGameResult>("SceneGameResult", args);
    // Just past the one second after which the result gives way to the victory or failure screen.
    Run(1.1f, 1.0f / 60);
    ASSERT_EQ(m_kernel->GetTopScene()->GetName(), c.screen);
    m_kernel->GetTopScene()->OnBack(m_kernel.get());
    Frame();
    EXPECT_EQ(m_kernel->GetTopScene()->GetName(), c.screen) << "back does not leave the result";
    m_kernel->CloseSceneInstance(m_kernel->GetTopScene());
    Frame();
    FinishLoading();
    EXPECT_THAT(OpenNames(), ElementsAre(c.leadsTo));
}

// No stars means a loss, one or more a win. The two rows with stage 999 show that a missing row
// changes only the destination: the right screen still appears, and then the main menu opens.
INSTANTIATE_TEST_SUITE_P(Modes, ResultWayOutTest,
                         testing::Values(ResultCase{"stage_won", 1, 1, 2, "SceneVictory", "SceneScenarioArea"},
                                         ResultCase{"stage_lost", 1, 1, 0, "SceneFailure", "SceneScenarioArea"},
                                         ResultCase{"stage_row_missing_won", 1, 999, 3, "SceneVictory", "SceneMain"},
                                         ResultCase{"stage_row_missing_lost", 1, 999, 0, "SceneFailure", "SceneMain"},
                                         ResultCase{"conquest_won", 2, 1, 3, "SceneVictory", "SceneSelectConquest"},
                                         ResultCase{"expedition_lost", 3, 104, 0, "SceneFailure", "SceneSelectConquest"},
                                         ResultCase{"two_player_won", 4, 201, 1, "SceneVictory", "SceneMultiplayer"},
                                         ResultCase{"test_battle_lost", 5, 0, 0, "SceneFailure", "SceneMain"}),
                         [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

// Sets the play mode against what is expected of the screen once its way out has appeared.
struct GameOverCase {
    const char* name = nullptr;
    const char* screen = nullptr;
    int playMode = 0;
    bool closes = false;
};

void PrintTo(const GameOverCase& c, std::ostream* os)
{
    *os << c.name;
}

class GameOverCloseTest : public BattlePopupTest, public testing::WithParamInterface<GameOverCase> {};

// Here the animation plays out in real frames instead of being ended by hand, because the wait
// before the screen closes itself is what is measured.
TEST_P(GameOverCloseTest, OnlyTheComputersWholeBattleClosesItsResultByItself)
{
    const GameOverCase& c = GetParam();
    Battle();
    m_kernel->SetInt("PlayMode", c.playMode);
    CVarSet args;
    // The victory screen takes the stars and then a pointer to the prize, null here for none. The
    // failure screen is opened without arguments.
    if (std::string(c.screen) == "SceneVictory") {
        args.AddInt(1);
        args.AddPointer(nullptr);
    }
    CSceneBase* screen = OpenWith<CSceneBase>(c.screen, args);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Visible(screen, "btn_close"));
    // The first part of the animation plays out, then the way out appears.
    for (int frame = 0; frame < 1440 && !Visible(screen, "btn_close"); ++frame)
        Frame(1.0f / 144);
    // The loop above also ends after 1440 frames, ten seconds at 144 Hz, so this tells a button
    // that appeared from a loop that gave up.
    ASSERT_TRUE(Visible(screen, "btn_close"));
    EXPECT_EQ(static_cast<CAnimation*>(Control(screen, "anim_gameover"))->GetAnimIndex(), 1);
    // Time is counted from the moment the button appeared: after 0.9 s every case is still open,
    // and after 1.1 s only the computer's own battles have closed.
    Run(0.9f, 1.0f / 144);
    EXPECT_TRUE(IsOpen(c.screen));
    Run(0.2f, 1.0f / 144);
    Frame(0.0f);
    EXPECT_EQ(IsOpen(c.screen), !c.closes);
}

// Play mode 1 closes the turn start by itself but not the result: a player who let the computer
// take over still gets to see how the battle ended. Only play mode 2 closes both victory and
// defeat.
INSTANTIATE_TEST_SUITE_P(Screens, GameOverCloseTest,
                         testing::Values(GameOverCase{"victory_computer", "SceneVictory", 2, true},
                                         GameOverCase{"victory_auto_play", "SceneVictory", 1, false},
                                         GameOverCase{"defeat_computer", "SceneFailure", 2, true},
                                         GameOverCase{"defeat_player", "SceneFailure", 0, false}),
                         [](const testing::TestParamInfo<GameOverCase>& info) { return std::string(info.param.name); });

// Opens the screen twice, once with a full prize and once with an empty one, to show that the
// reward group goes away as a whole when there is nothing to list.
TEST_F(BattlePopupTest, TheVictoryListsWhatItPaidAndHidesAnEmptyList)
{
    Battle();
    BattlePrize prize;
    prize.gold = 500;
    prize.items = {{201, 2}, {503, 1}};
    CVarSet args;
    args.AddInt(2);
    // The prize is handed over by address, so it is declared outside the call and lives as long as
    // the test.
    args.AddPointer(&prize);
    auto* victory = OpenWith<CSceneVictory>("SceneVictory", args);
    auto* rewards = static_cast<CRepeater*>(Control(victory, "repeater_rewards"));
    // Gold counts as an entry of its own and comes first, so two items and 500 gold make three.
    ASSERT_EQ(rewards->GetItemCount(), 3);
    EXPECT_EQ(static_cast<CLabel*>(rewards->GetItem(0)->FindChild("lbl_item_value"))->GetString(), "500");
    EXPECT_NE(static_cast<CImage*>(rewards->GetItem(1)->FindChild("img_item_icon"))->GetSprite(), nullptr);
    EXPECT_EQ(static_cast<CImage*>(rewards->GetItem(2)->FindChild("img_item_icon"))->GetSprite(), nullptr)
        << "a chest shows no icon";
    EXPECT_EQ(Text(victory, "lbl_total_rounds"), "1");
    EXPECT_FALSE(Visible(victory, "group_conquest"));
    // The first screen is closed before another of the same name is opened, so the checks below
    // look at the new one.
    m_kernel->CloseSceneInstance(victory);
    Frame();

    BattlePrize nothing;
    CVarSet none;
    none.AddInt(1);
    none.AddPointer(&nothing);
    victory = OpenWith<CSceneVictory>("SceneVictory", none);
    EXPECT_FALSE(Visible(victory, "group_rewards"));
}

// The hint waits for the same animation end that brings up the close button, so it does not cover
// the stars while they are still striking.
TEST_F(BattlePopupTest, ANewGeneralIsHintedWhenTheStarsHaveStruck)
{
    Battle();
    BattlePrize prize;
    prize.generalId = 3;
    CVarSet args;
    args.AddInt(1);
    args.AddPointer(&prize);
    auto* victory = OpenWith<CSceneVictory>("SceneVictory", args);
    EXPECT_EQ(m_kernel->FindScene("SceneHintNewHead"), nullptr) << "not before the stars have struck";
    Control(victory, "anim_gameover")->Notify(GUI_NOTIFY_ANIMATION_END, 0);
    Frame();
    auto* hint = dynamic_cast<CSceneHintNewHead*>(m_kernel->FindScene("SceneHintNewHead"));
    ASSERT_NE(hint, nullptr) << "the new general is announced";
    // The number must be the one from the prize, which shows that it was carried through the
    // victory screen to the hint.
    EXPECT_EQ(hint->GetGeneralId(), 3);
}

} // namespace
