/*
 * Checks the script parser and the step interpreter without a kernel, a window or a real map. A
 * test writes its steps to a temporary file through the rig, puts the battle form on a fake host's
 * list of screens, and then alternates frames with touches. What happened is read from the step
 * index, the calls recorded by the host and the battle, and the box and hand images in the GUI
 * tree. A step index of -1 means that the script is over. The rig's GUI tree and battle last for a
 * whole test, while each start brings a fresh host, so loops over cases reset only the battle.
 */
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/controls/Button.h"
#include "gui/controls/Image.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "tests/framework/scenes/tutorial/TutorialFakes.h"
#include "tests/support/LogCapture.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A battle screen with the pause button, a plain label and a button to point at, over cells
// (4, 3) and (5, 4) of the map.
class TutorialTest : public testing::Test {
protected:
    TutorialTest()
    {
        m_battleForm = rig.gui.AddForm("form_battle");
        m_pause = rig.gui.AddButton(m_battleForm, "btn_pause", {10, 10, 40, 40});
        m_end = rig.gui.AddButton(m_battleForm, "btn_end", {800, 600, 120, 60});
        m_label = rig.gui.AddPlain(m_battleForm, "lbl_info", {300, 300, 100, 30});
        // An area id is row * 100 + column, so these two cells are the areas 304 and 405 that the
        // tests name.
        rig.battle.AddCell(4, 3);
        rig.battle.AddCell(5, 4);
    }

    void Start(const std::string& steps, bool withBattle = true)
    {
        rig.Start(steps, withBattle);
        // The host comes into being in rig.Start and begins with no screens, so the form is pushed
        // after it and again for each new script.
        rig.host->Push("SceneBattle", m_battleForm);
    }

    TutorialRig rig;
    // The tree inside rig owns these elements; the pointers stay good as long as the fixture does
    // not remove them.
    CElement* m_battleForm = nullptr;
    CButton* m_pause = nullptr;
    CButton* m_end = nullptr;
    CElement* m_label = nullptr;
};

// Frames alone never get past this step, only a tap does. Placed after the step under test it
// keeps the script running, so that "moved on" reads as index 1 and not as the -1 of an ended
// script.
const char* const kHold = "<step name=\"wait touch\"/>";

TEST(TutorialScriptTest, ReadsEveryAttributeAndTheDefaults)
{
    std::vector<TutorialStep> steps;
    ASSERT_TRUE(ParseTutorialScript("s", R"(<script>
        <step name="draw ui rect" string="btn_%d" parent="grp" repeater="rpt" waitvisible="frm" id="7" gx="3"
              gy="4" commander="2" textid="11,12,13" time="1.5" x="-1" y="2" w="30" h="40" index="5" handY="-9"/>
        <step name="finish"/></script>)",
                                    steps));
    ASSERT_EQ(steps.size(), 2u);
    const TutorialStep& full = steps[0];
    EXPECT_EQ(full.command, TutorialCommand::DrawUiRect);
    // The parser keeps "%d" as written; it is filled in when the control is looked up.
    EXPECT_EQ(full.string, "btn_%d");
    EXPECT_EQ(full.parent, "grp");
    EXPECT_EQ(full.repeater, "rpt");
    EXPECT_EQ(full.waitVisible, "frm");
    EXPECT_EQ(full.id, 7);
    EXPECT_EQ(full.gx, 3);
    EXPECT_EQ(full.gy, 4);
    EXPECT_EQ(full.commander, 2);
    EXPECT_EQ(full.textIds, (std::vector<int>{11, 12, 13}));
    EXPECT_FLOAT_EQ(full.time, 1.5f);
    EXPECT_EQ(full.x, -1);
    EXPECT_EQ(full.y, 2);
    EXPECT_EQ(full.w, 30);
    EXPECT_EQ(full.h, 40);
    EXPECT_EQ(full.index, 5);
    EXPECT_EQ(full.handY, -9);
    const TutorialStep& bare = steps[1];
    EXPECT_EQ(bare.command, TutorialCommand::Finish);
    // An attribute left out of the script reads as -1 where 0 is a usable value, such as the first
    // item of a repeater.
    EXPECT_EQ(bare.id, -1);
    EXPECT_EQ(bare.gx, -1);
    EXPECT_EQ(bare.gy, -1);
    EXPECT_EQ(bare.index, -1);
    EXPECT_EQ(bare.commander, 0);
    EXPECT_TRUE(bare.textIds.empty());
    EXPECT_FLOAT_EQ(bare.time, 0);
}

TEST(TutorialScriptTest, ADamagedScriptIsRefusedWithItsName)
{
    struct Case {
        const char* text = nullptr;
        const char* reason = nullptr;
    };
    // The step number in a report counts from 1, so the bad second step is "step 2". A number must
    // be read to its end: "12x" is refused and not taken as 12, and an empty value is refused and
    // not taken as left out.
    const Case cases[] = {
        {"<script><step name=\"finish\"></script>", "is not well-formed"},
        {"<steps><step name=\"finish\"/></steps>", "not a \"script\""},
        {"<script><step name=\"finish\"/><step name=\"fly away\"/></script>", "step 2: unknown command \"fly away\""},
        {"<script><step name=\"rand seed\" id=\"12x\"/></script>", "\"id\" is not a number: \"12x\""},
        {"<script><step name=\"show text\" textid=\"1,two\"/></script>", "\"textid\" is not a number: \"two\""},
        {"<script><step name=\"wait time\" time=\"soon\"/></script>", "\"time\" is not a number"},
        {"<script><step name=\"draw rect\" gx=\"\"/></script>", "\"gx\" is not a number"},
    };
    for (const Case& c : cases) {
        // A capture for each case keeps the report of an earlier case from satisfying a later one.
        LogCapture log;
        std::vector<TutorialStep> steps;
        EXPECT_FALSE(ParseTutorialScript("tutorials/broken", c.text, steps)) << c.text;
        // In the case of the unknown command the first step is good, and still nothing is handed
        // out: a script is taken whole or not at all.
        EXPECT_TRUE(steps.empty()) << c.text;
        EXPECT_TRUE(log.Reported("tutorials/broken")) << c.text;
        EXPECT_TRUE(log.Reported(c.reason)) << c.text;
    }
}

TEST_F(TutorialTest, CommandsThatActAtOnceDoTheirWorkAndMoveOn)
{
    // The loop looks at the first character of both call strings, so a case without a call has to
    // give "" and may not leave the null default.
    struct Case {
        const char* step = nullptr;
        const char* hostCall = nullptr;   // "" for none
        const char* battleCall = nullptr; // "" for none
    };
    // Cell (9, 9) is not on the map and lbl_missing is not on the form. These commands then make
    // no call and still move on, unlike "draw ui rect", which waits for its control.
    const Case cases[] = {
        {"<step name=\"new task\"/>", "", ""},
        {"<step name=\"add general\" commander=\"3\"/>", "general:3", ""},
        {"<step name=\"add princess\" commander=\"2\"/>", "princess:2", ""},
        {"<step name=\"enter scene\" string=\"SceneCity\"/>", "open:SceneCity", ""},
        {"<step name=\"close scene\" string=\"SceneCity\"/>", "close:SceneCity", ""},
        {"<step name=\"show text\" commander=\"1\" textid=\"9001,9002\"/>", "talk:1:9001,9002", ""},
        {"<step name=\"moveto area\" gx=\"5\" gy=\"4\"/>", "", "focus:405"},
        {"<step name=\"sel area\" gx=\"4\" gy=\"3\"/>", "", "select:304"},
        {"<step name=\"unsel area\"/>", "", "unselect"},
        {"<step name=\"moveto area\" gx=\"9\" gy=\"9\"/>", "", ""},
        {"<step name=\"sel area\" gx=\"9\" gy=\"9\"/>", "", ""},
        {"<step name=\"draw rect\" gx=\"9\" gy=\"9\"/>", "", ""},
        {"<step name=\"clear rect\"/>", "", ""},
        {"<step name=\"enable ui\" string=\"lbl_missing\"/>", "", ""},
    };
    for (const Case& c : cases) {
        // The battle is shared by all the cases, so its record is emptied by hand; the host and
        // its record are new with each start.
        rig.battle.calls.clear();
        Start(std::string(c.step) + kHold);
        EXPECT_FALSE(rig.Frames(1)) << c.step;
        // A frame runs one step, so after a single frame the script stands on the hold that
        // follows the command.
        EXPECT_EQ(rig.Step(), 1) << c.step;
        if (*c.hostCall) {
            EXPECT_TRUE(rig.host->Called(c.hostCall)) << c.step;
        }
        EXPECT_EQ(rig.host->calls.front(), "clear lent") << "the lent commanders are emptied at the start";
        // The size is compared as well, so that a command making a second, unwanted call fails:
        // one entry from the start, plus one where the case names a host call.
        EXPECT_EQ(rig.host->calls.size(), *c.hostCall ? 2u : 1u) << c.step;
        const std::vector<std::string> battle = *c.battleCall ? std::vector<std::string>{c.battleCall}
                                                              : std::vector<std::string>{};
        EXPECT_EQ(rig.battle.calls, battle) << c.step;
    }
}

TEST_F(TutorialTest, SeedingMakesTheGameGeneratorRepeat)
{
    Start(std::string("<step name=\"rand seed\" id=\"4242\"/>") + kHold);
    rig.Frames(1);
    // The draw has to come right after the step. Seeding again with 4242 then gives the same first
    // number, which it would not if the step had left the generator anywhere else.
    const int first = GameRand(1000000);
    SetGameSeed(4242);
    EXPECT_EQ(GameRand(1000000), first);
}

TEST_F(TutorialTest, HideTextOnlyTurnsTheDialogueOnTop)
{
    // Two equal steps, one for each situation: the first passes with the battle on top and turns
    // nothing, the second runs with the dialogue on top.
    Start(std::string("<step name=\"hide text\"/><step name=\"hide text\"/>") + kHold);
    rig.Frames(1);
    EXPECT_FALSE(rig.host->Called("next line")) << "the battle is on top";
    rig.host->Push("SceneTalk", nullptr);
    rig.Frames(1);
    EXPECT_TRUE(rig.host->Called("next line"));
    EXPECT_EQ(rig.Step(), 2);
}

TEST_F(TutorialTest, ControlCommandsChangeTheControl)
{
    // The raw pointer goes into the tree, which takes the viewer over.
    auto* viewer = new CScrollViewer;
    rig.gui.Add(m_battleForm, viewer, "scr_list", {100, 100, 200, 100});
    Start(std::string("<step name=\"disable ui\" string=\"btn_end\"/><step name=\"disable scroll\" string=\"scr_list\"/>") +
          kHold + "<step name=\"enable ui\" string=\"btn_end\"/>" + kHold);
    m_end->SetGrayWhenDisabled(true);
    // One frame for each of the two commands; the script then rests on the first hold at index 2.
    rig.Frames(2);
    EXPECT_EQ(rig.Step(), 2);
    EXPECT_FALSE(m_end->IsEnabled());
    EXPECT_EQ(viewer->GetScrollMode(), SCROLL_NONE);
    // The point is clear of the form's controls, so the tap ends the hold; "enable ui" is run by
    // the frame after it.
    rig.Tap(500, 500);
    rig.Frames(1);
    EXPECT_TRUE(m_end->IsEnabled());
}

TEST_F(TutorialTest, WaitingStepsMoveOnWhenTheirConditionHolds)
{
    // hold makes the condition false and release makes it true. Both get the rig as an argument
    // because plain function pointers cannot capture it.
    struct Case {
        const char* step = nullptr;
        void (*hold)(TutorialRig&) = nullptr;
        void (*release)(TutorialRig&) = nullptr;
    };
    // "wait return scene" appears twice since two things hold it: another screen above the battle,
    // and a scene change still pending while the battle is already on top.
    const Case cases[] = {
        {"<step name=\"wait enter scene\" string=\"SceneCity\"/>", [](TutorialRig&) {},
         [](TutorialRig& r) { r.host->Push("SceneCity", nullptr); }},
        {"<step name=\"wait close scene\" string=\"SceneCity\"/>", [](TutorialRig& r) { r.host->Push("SceneCity", nullptr); },
         [](TutorialRig& r) { r.host->Pop("SceneCity"); }},
        {"<step name=\"wait return scene\" string=\"SceneBattle\"/>",
         [](TutorialRig& r) { r.host->Push("SceneCity", nullptr); },
         [](TutorialRig& r) { r.host->Pop("SceneCity"); }},
        {"<step name=\"wait return scene\" string=\"SceneBattle\"/>", [](TutorialRig& r) { r.host->pendingChange = true; },
         [](TutorialRig& r) { r.host->pendingChange = false; }},
        {"<step name=\"wait action\"/>", [](TutorialRig& r) { r.battle.playerReady = false; },
         [](TutorialRig& r) { r.battle.playerReady = true; }},
    };
    for (const Case& c : cases) {
        rig.battle.playerReady = true;
        Start(std::string(c.step) + kHold);
        // The condition has to be false before the first frame, or a step such as "wait action"
        // would be over at once.
        c.hold(rig);
        // Three frames without movement show that the step does not pass merely because time goes
        // by.
        rig.Frames(3);
        EXPECT_EQ(rig.Step(), 0) << c.step;
        c.release(rig);
        rig.Frames(1);
        EXPECT_EQ(rig.Step(), 1) << c.step;
    }
}

TEST_F(TutorialTest, WaitTimeCountsFromTheFrameAfterItsFirst)
{
    struct Case {
        const char* time = nullptr;
        int frames = 0; // frames until it has moved on
    };
    // Frames of 0.25 s: 1.5 s are subtracted by the seventh frame (the first only starts the count).
    const Case cases[] = {{"0", 1}, {"1.5", 7}, {"0.1", 2}};
    // One frame short of the count the step must still hold, and the next frame must end it. For
    // 0.1 the first frame takes nothing off and the second takes 0.25, so it needs two; 0 is over
    // in the first. Steps of 0.25 are exact in a float, so no rounding shifts the count.
    for (const Case& c : cases) {
        Start(std::string("<step name=\"wait time\" time=\"") + c.time + "\"/>" + kHold);
        rig.Frames(c.frames - 1, 0.25f);
        EXPECT_EQ(rig.Step(), 0) << c.time;
        rig.Frames(1, 0.25f);
        EXPECT_EQ(rig.Step(), 1) << c.time;
    }
}

TEST_F(TutorialTest, TouchesAreSwallowedOrLetThroughByTheStep)
{
    // The three flags tell whether the interpreter kept the began, moved and ended part of one
    // touch from the game.
    struct Case {
        const char* step = nullptr;
        bool began = false, moved = false, ended = false; // swallowed
    };
    const Case cases[] = {
        {"<step name=\"wait touch\"/>", true, true, true},
        {"<step name=\"wait area\" gx=\"4\" gy=\"3\"/>", true, true, true},
        {"<step name=\"wait enter scene\" string=\"SceneCity\"/>", false, false, false},
        {"<step name=\"wait close scene\" string=\"SceneBattle\"/>", false, false, false},
        {"<step name=\"wait return scene\" string=\"SceneCity\"/>", false, false, false},
        {"<step name=\"wait action\"/>", true, true, true},
        {"<step name=\"wait time\" time=\"9\"/>", true, true, true},
        // Away from its control, "wait ui" keeps the touch from the game but lets moves pass.
        {"<step name=\"wait ui\" string=\"btn_end\"/>", true, false, true},
    };
    for (const Case& c : cases) {
        // With the player not ready "wait action" keeps waiting, so its touches are judged on that
        // step and not on the hold after it.
        rig.battle.playerReady = false;
        Start(std::string(c.step) + kHold);
        rig.Frames(1);
        ASSERT_EQ(rig.Step(), 0) << c.step;
        // The point (320, 320) lies below area 304, left of area 405 and away from both buttons,
        // so "wait area" and "wait ui" see a miss.
        EXPECT_EQ(rig.Touch(0, 320, 320), c.began) << c.step;
        EXPECT_EQ(rig.Touch(1, 330, 320), c.moved) << c.step;
        EXPECT_EQ(rig.Touch(2, 330, 320), c.ended) << c.step;
    }
}

TEST_F(TutorialTest, ThePauseAlwaysAnswersAndAGlidingCameraHoldsEverything)
{
    // Two holds, so that one counted tap shows as index 1 and a second one would show as -1.
    Start(std::string(kHold) + kHold);
    EXPECT_FALSE(rig.TapCentre(*m_pause)) << "the pause button of the battle screen";
    EXPECT_EQ(rig.Step(), 0) << "a tap on the pause is not the tap the step waits for";
    rig.host->Push("ScenePause", nullptr);
    // False means that both the press and the release went to the game. The index is next checked
    // after the tap under the moving camera, and its 0 there covers these two taps as well.
    EXPECT_FALSE(rig.Tap(500, 500));
    rig.host->Pop("ScenePause");
    rig.host->Push("SceneOption", nullptr);
    EXPECT_FALSE(rig.Tap(500, 500));
    rig.host->Pop("SceneOption");

    rig.battle.cameraMoving = true;
    // While the camera moves a tap is swallowed and lost: it is neither given to the game nor
    // counted for the step once the camera stops.
    EXPECT_TRUE(rig.Tap(500, 500));
    EXPECT_EQ(rig.Step(), 0) << "no step runs while the camera glides";
    rig.battle.cameraMoving = false;
    EXPECT_TRUE(rig.Tap(500, 500));
    EXPECT_EQ(rig.Step(), 1);
    // The tap that ended the step reached no screen, so the click is played by the interpreter
    // through the host.
    EXPECT_TRUE(rig.host->Called("sound:sfx_click.wav"));
}

// The battle opens these by itself, and each waits for the player's tap: under a gate that held
// it the player would be stuck.
TEST_F(TutorialTest, TheBattlesOwnScreensAnswerAndHoldTheScriptUntilTheyClose)
{
    for (const char* screen : {"SceneRoundTurn", "SceneCountryEnterWar", "SceneCountryDefeated", "SceneConquestEvent",
                               "SceneGameResult"}) {
        // The first hold tests the touch gate under the screen, and "show text" then tests the
        // frame gate, since it needs no touch and would otherwise act in its first frame.
        Start(std::string(kHold) + "<step name=\"show text\" commander=\"1\" textid=\"7\"/>" + kHold);
        rig.host->Push(screen, nullptr);
        EXPECT_FALSE(rig.Tap(500, 500)) << screen << " takes the tap";
        EXPECT_EQ(rig.Step(), 0) << screen;
        rig.host->Pop(screen);
        // The same tap counts once the screen has gone, which shows that the screen was what held
        // it back.
        EXPECT_TRUE(rig.Tap(500, 500)) << screen;
        ASSERT_EQ(rig.Step(), 1) << screen;
        rig.host->Push(screen, nullptr);
        rig.Frames(3);
        EXPECT_EQ(rig.Step(), 1) << "no step runs under " << screen;
        EXPECT_FALSE(rig.host->Called("talk:1:7")) << screen;
        rig.host->Pop(screen);
        rig.Frames(1);
        EXPECT_EQ(rig.Step(), 2) << screen;
    }
}

// While the battle plays on by itself (the start of the player's turn, a march, the computer's
// turn) nothing is shown: the turn's own screen would otherwise come over the talk.
TEST_F(TutorialTest, NoStepRunsWhileTheBattlePlaysOnByItself)
{
    Start(std::string("<step name=\"show text\" commander=\"1\" textid=\"7\"/>") + kHold);
    rig.battle.playing = true;
    // "show text" acts in one frame when nothing holds it, so an index of 0 after five frames
    // comes from the playing battle.
    rig.Frames(5);
    EXPECT_EQ(rig.Step(), 0);
    EXPECT_FALSE(rig.host->Called("talk:1:7"));
    rig.battle.playing = false;
    rig.Frames(1);
    EXPECT_EQ(rig.Step(), 1);
    EXPECT_TRUE(rig.host->Called("talk:1:7"));
}

// A talk that says "tap to go on" while only a marked area or button answers leaves the player
// stuck: the prompt follows what the step waits for, and once the script is over a tap reads on.
TEST_F(TutorialTest, TheTalkSaysWhatTheWaitingStepWaitsFor)
{
    struct Case {
        const char* step = nullptr;
        const char* prompt = nullptr;
    };
    // A prompt is given for what the player can answer on the spot: any tap, an area or a button.
    // "wait action" and "wait enter scene" are not ended by a tap, so their prompt is empty.
    const Case cases[] = {
        {"<step name=\"wait touch\"/>", "talk_next"},
        {"<step name=\"wait area\" gx=\"4\" gy=\"3\"/>", "talk_tap_area"},
        {"<step name=\"wait ui\" string=\"btn_end\"/>", "talk_press_button"},
        {"<step name=\"wait action\"/>", ""},
        {"<step name=\"wait enter scene\" string=\"SceneCity\"/>", ""},
    };
    for (const Case& c : cases) {
        rig.battle.playerReady = false;
        Start(std::string("<step name=\"show text\" commander=\"1\" textid=\"7\"/>") + c.step + kHold);
        // The first frame shows the text, the second begins the waiting step, which is the one
        // that sets the prompt.
        rig.Frames(2);
        ASSERT_EQ(rig.Step(), 1) << c.step;
        // The fake's prompt starts as "(never set)", so an empty prompt here has really been set
        // and is not just the initial value.
        EXPECT_EQ(rig.host->talkPrompt, c.prompt) << c.step;
    }

    Start("<step name=\"wait area\" gx=\"4\" gy=\"3\"/>");
    rig.Frames(1);
    EXPECT_EQ(rig.host->talkPrompt, "talk_tap_area");
    const GuiRect target = rig.battle.AreaRect(304);
    // The tap lands on (360, 252), the centre of area 304. The script has no further step, so it
    // ends inside the touch and the prompt is back without another frame.
    rig.Tap(target.x + 40, target.y + 36);
    EXPECT_EQ(rig.Step(), -1);
    EXPECT_EQ(rig.host->talkPrompt, "talk_next") << "the script is over";

    Start("<step name=\"wait ui\" string=\"btn_end\"/><step name=\"finish\"/>");
    rig.Frames(1);
    EXPECT_EQ(rig.host->talkPrompt, "talk_press_button");
    rig.TapCentre(*m_end);
    // Here the tap only leads to "finish", which is a step of its own and needs this frame to run.
    rig.Frames(1);
    EXPECT_EQ(rig.host->talkPrompt, "talk_next") << "finished";
}

TEST_F(TutorialTest, WaitTouchIgnoresTheCloseButtonOfAWindow)
{
    CElement* popup = rig.gui.AddForm("form_popup");
    CButton* close = rig.gui.AddButton(popup, "winbtn_close", {600, 100, 40, 40});
    Start(kHold);
    rig.host->Push("SceneCity", popup);
    // The popup is new, and TapCentre aims by the button's screen rectangle, which is set by the
    // layout.
    rig.gui.LayOut();
    // The tap is swallowed like any other under "wait touch", but a tap on winbtn_close does not
    // end the step.
    EXPECT_TRUE(rig.TapCentre(*close));
    EXPECT_EQ(rig.Step(), 0);
    EXPECT_TRUE(rig.Tap(500, 500));
    EXPECT_EQ(rig.Step(), -1) << "the last step done ends the script";
}

TEST_F(TutorialTest, WaitUiMovesOnOnlyForAPressReleasedOnTheControl)
{
    // The button covers x 800 to 920 and y 600 to 660, so (860, 630) is its centre and both (100,
    // 100) and (500, 500) are off it.
    Start(std::string("<step name=\"draw ui rect\" string=\"btn_end\"/><step name=\"wait ui\" string=\"btn_end\"/>") + kHold);
    rig.Frames(2);
    ASSERT_EQ(rig.Step(), 1);
    EXPECT_TRUE(rig.executor->GetHand()->IsVisible());

    // Pressed on the control, dragged off and released elsewhere: no advance.
    EXPECT_FALSE(rig.Touch(0, 860, 630));
    EXPECT_TRUE(rig.Touch(0, 100, 100, 2)) << "a second finger while the control is held";
    // The move is let through, so the button sees the finger leave. The interpreter forgets the
    // press at the same moment, which is why the release after it is swallowed.
    EXPECT_FALSE(rig.Touch(1, 500, 500));
    EXPECT_TRUE(rig.Touch(2, 500, 500)) << "the press was lost when the finger left the control";
    EXPECT_EQ(rig.Step(), 1);

    // Another finger's end does not count; the pressing finger's does.
    EXPECT_FALSE(rig.Touch(0, 860, 630, 3));
    // The press belongs to finger 3. The end of finger 4 on the same spot is swallowed and leaves
    // that press standing, so finger 3 can still complete it.
    EXPECT_TRUE(rig.Touch(2, 860, 630, 4));
    EXPECT_EQ(rig.Step(), 1);
    EXPECT_FALSE(rig.Touch(2, 861, 631, 3)) << "the release reaches the control";
    EXPECT_EQ(rig.Step(), 2);
    // The box and the hand are hidden as part of ending the step, within the touch and before any
    // further frame.
    EXPECT_FALSE(rig.executor->GetHand()->IsVisible());
    EXPECT_FALSE(rig.executor->GetBox()->IsVisible());
}

TEST_F(TutorialTest, WaitUiWithWaitVisibleMovesOnWhenThatControlShows)
{
    // The label must be hidden before the script starts, or its being visible would end the step
    // in the first frame.
    m_label->SetVisible(false);
    Start(std::string("<step name=\"wait ui\" string=\"btn_end\" waitvisible=\"lbl_info\"/>") + kHold);
    rig.Frames(2);
    // Press and release both reach the button, so the game can react and bring up the awaited
    // control, while the step goes on waiting.
    EXPECT_FALSE(rig.Touch(0, 860, 630));
    EXPECT_FALSE(rig.Touch(2, 860, 630));
    EXPECT_EQ(rig.Step(), 0) << "a release alone does not end a step that waits for a control";
    m_label->SetVisible(true);
    rig.Frames(1);
    EXPECT_EQ(rig.Step(), 1);
}

TEST_F(TutorialTest, WaitAreaPointsAtTheAreaAndTakesOnlyATapOnIt)
{
    Start(std::string("<step name=\"wait area\" gx=\"4\" gy=\"3\"/>") + kHold);
    rig.Frames(1);
    EXPECT_EQ(rig.battle.pointerArea, 304);
    const GuiRect target = rig.battle.AreaRect(304);
    const GuiRect other = rig.battle.AreaRect(405);
    // (405, 293) is inside area 405: a tap on an existing but wrong area is swallowed and has no
    // effect on the battle.
    EXPECT_TRUE(rig.Tap(other.x + 5, other.y + 5));
    EXPECT_TRUE(rig.Tap(5, 5)) << "no area there";
    EXPECT_EQ(rig.Step(), 0);
    EXPECT_TRUE(rig.battle.calls.empty());
    EXPECT_TRUE(rig.Tap(target.x + 40, target.y + 36));
    EXPECT_EQ(rig.Step(), 1);
    EXPECT_EQ(rig.battle.pointerArea, -1);
    // The touch was swallowed, so the battle learns of the tap through this single call, and the
    // misses before it have left none.
    EXPECT_EQ(rig.battle.calls, std::vector<std::string>{"click:304"});
}

TEST_F(TutorialTest, DrawUiRectFramesTheControlAndPointsTheHandAtIt)
{
    struct Case {
        GuiRect control;
        const char* extra = nullptr;
        GuiRect box;
        float handX = 0, handY = 0;
        bool flipped = false;
    };
    // In the second case the box is 800 + 10 - 5 = 805 across and 600 - 20 - 5 = 575 down, with a
    // width of 120 + 6 + 10 = 136; the hand moves by 10 and by -20 + 3 = -17, from 511 to 494. In
    // the third the left edge would be 2 - 5 = -3 and is moved to 0 with the width kept at 70, and
    // the hand's margin is 65, which is 5 inside the bottom edge at 70.
    const Case cases[] = {
        // Grown by 5 on every side; the hand's tip 5 inside the top edge.
        {{800, 600, 120, 60}, "", {795, 595, 130, 70}, 825, 511, false},
        // The step's offset and extra size.
        {{800, 600, 120, 60}, " x=\"10\" y=\"-20\" w=\"6\" h=\"4\" handY=\"3\"", {805, 575, 136, 74}, 835, 494, false},
        // No room above: flipped under the control; the box stops at the screen's edge.
        {{2, 40, 60, 30}, "", {0, 35, 70, 40}, -3, 65, true},
    };
    for (const Case& c : cases) {
        // One button is moved for each case; its margin gives the position because it is placed
        // from the form's top left corner.
        m_end->SetMargin({c.control.x, c.control.y, 0, 0});
        m_end->SetSize(c.control.w, c.control.h);
        Start(std::string("<step name=\"draw ui rect\" string=\"btn_end\"") + c.extra + "/>" + kHold);
        rig.Frames(1);
        ASSERT_EQ(rig.Step(), 1);
        const CImage* box = rig.executor->GetBox();
        const CImage* hand = rig.executor->GetHand();
        ASSERT_TRUE(box->IsVisible());
        EXPECT_FLOAT_EQ(box->GetScreenRectangle().x, c.box.x) << c.extra;
        EXPECT_FLOAT_EQ(box->GetScreenRectangle().y, c.box.y) << c.extra;
        EXPECT_FLOAT_EQ(box->GetWidth(), c.box.w) << c.extra;
        EXPECT_FLOAT_EQ(box->GetHeight(), c.box.h) << c.extra;
        ASSERT_TRUE(hand->IsVisible());
        EXPECT_FLOAT_EQ(hand->GetMargin().left, c.handX) << c.extra;
        EXPECT_FLOAT_EQ(hand->GetMargin().top, c.handY) << c.extra;
        // The hand is turned over by a negative vertical scale and not by another image.
        EXPECT_EQ(hand->GetScaleY() < 0, c.flipped) << c.extra;
        EXPECT_EQ(rig.gui.Root().GetFirstChild(), hand) << "the hand is drawn over everything";
    }
}

TEST_F(TutorialTest, DrawUiRectPointsNoHandAtAPlainControlAndWaitsForAMissingOne)
{
    Start(std::string("<step name=\"draw ui rect\" string=\"lbl_info\"/><step name=\"draw ui rect\" string=\"lbl_late\"/>") +
          kHold);
    rig.Frames(1);
    EXPECT_TRUE(rig.executor->GetBox()->IsVisible());
    EXPECT_FALSE(rig.executor->GetHand()->IsVisible());
    // Thirty frames are half a second, far below the ten seconds after which a missing control
    // ends the script.
    rig.Frames(30);
    EXPECT_EQ(rig.Step(), 1) << "the step waits for its control";
    rig.gui.AddPlain(m_battleForm, "lbl_late", {100, 100, 10, 10});
    rig.Frames(1);
    EXPECT_EQ(rig.Step(), 2);
}

TEST_F(TutorialTest, DrawRectFramesTheAreaScaledByTheZoom)
{
    rig.battle.zoom = 0.5f;
    Start(std::string("<step name=\"draw rect\" gx=\"4\" gy=\"3\" x=\"-40\" y=\"-36\" w=\"80\" h=\"72\"/>") + kHold);
    rig.Frames(1);
    // The centre of area 304 is (360, 252); at zoom 0.5 the 80 x 72 frame is 40 x 36, grown by 5.
    const CImage* box = rig.executor->GetBox();
    // The step's offset is scaled by the zoom and the growth is not: 360 - 40 * 0.5 - 5 = 335 and
    // 252 - 36 * 0.5 - 5 = 229.
    EXPECT_FLOAT_EQ(box->GetScreenRectangle().x, 335);
    EXPECT_FLOAT_EQ(box->GetScreenRectangle().y, 229);
    EXPECT_FLOAT_EQ(box->GetWidth(), 50);
    EXPECT_FLOAT_EQ(box->GetHeight(), 46);
}

TEST_F(TutorialTest, TheBoxPulsesAndTheHandBobsWithinTheirBounds)
{
    Start(std::string("<step name=\"draw ui rect\" string=\"btn_end\"/>") + kHold);
    rig.Frames(1);
    const CImage* box = rig.executor->GetBox();
    const CImage* hand = rig.executor->GetHand();
    // Taken after the first frame, this is the hand's upper limit: the bob only adds to the top
    // margin, by 0 to 15.
    const float baseY = hand->GetMargin().top;
    float lowest = 1;
    float highestHand = baseY;
    bool roseAgain = false;
    float previous = 1;
    // These are six seconds in steps of 0.05 s, long enough for the alpha to fall to its lowest
    // value and climb again. The hold step leaves both pointers on the screen meanwhile.
    for (int frame = 0; frame < 120; ++frame) {
        rig.Frames(1, 0.05f);
        lowest = std::min(lowest, box->GetAlpha());
        // The turning point 50 / 255 is about 0.196, so a rise counts only after the alpha has
        // been below 0.25. It is compared with the previous frame's value before that value is
        // replaced.
        roseAgain = roseAgain || (lowest < 0.25f && box->GetAlpha() > previous);
        previous = box->GetAlpha();
        EXPECT_GE(hand->GetMargin().top, baseY);
        EXPECT_LE(hand->GetMargin().top, baseY + 15);
        highestHand = std::max(highestHand, hand->GetMargin().top);
    }
    EXPECT_NEAR(lowest, 50.0f / 255, 0.01f) << "the pulse turns at 50";
    EXPECT_TRUE(roseAgain);
    // Staying within the bounds would also hold for a hand that never moves, so the full 15 must
    // have been reached. The largest margin is the lowest place on the screen.
    EXPECT_FLOAT_EQ(highestHand, baseY + 15);
}

TEST_F(TutorialTest, FindControlSearchesDownToTheBattleScreenOnly)
{
    CElement* below = rig.gui.AddForm("form_below");
    rig.gui.AddPlain(below, "lbl_below", {0, 0, 10, 10});
    CElement* talk = rig.gui.AddForm("form_talk");
    rig.gui.AddPlain(talk, "lbl_talk", {0, 0, 10, 10});
    CElement* city = rig.gui.AddForm("form_city");
    rig.gui.AddPlain(city, "btn_slot_0", {0, 0, 10, 10});
    CElement* group = rig.gui.AddPlain(city, "grp_list", {0, 100, 400, 100});
    auto* list = new CRepeater;
    rig.gui.Add(group, list, "rpt_list", {0, 0, 400, 100});
    list->AddItems(3);
    // Items 0 and 2 both hold a btn_item, so a search that ignored the index would find the wrong
    // one.
    CElement* item2 = rig.gui.AddPlain(list->GetItem(2), "btn_item", {0, 0, 10, 10});
    rig.gui.AddPlain(list->GetItem(0), "btn_item", {0, 0, 10, 10});

    Start(kHold);
    // push_back puts SceneMain under the battle, while Push adds on top. From the top the list is
    // then SceneTalk, SceneCity, SceneBattle, SceneMain.
    rig.host->screens.push_back({"SceneMain", below});
    rig.host->Push("SceneCity", city);
    rig.host->Push("SceneTalk", talk);

    const CTutorialsExecutor& tutorial = *rig.executor;
    EXPECT_EQ(tutorial.FindControl("btn_end", "", "", -1), m_end) << "found below the top screens";
    EXPECT_EQ(tutorial.FindControl("btn_slot_%d", "", "", -1), city->FindChild("btn_slot_0")) << "%d is the counter 0";
    EXPECT_EQ(tutorial.FindControl("btn_item", "grp_list", "rpt_list", 2), item2);
    // The group is optional: the repeater's name and the index are enough to reach the item.
    EXPECT_EQ(tutorial.FindControl("btn_item", "", "rpt_list", 2), item2);
    EXPECT_EQ(tutorial.FindControl("lbl_talk", "", "", -1), nullptr) << "the dialogue screen is skipped";
    EXPECT_EQ(tutorial.FindControl("lbl_below", "", "", -1), nullptr) << "nothing under the battle screen";
    m_end->SetVisible(false);
    EXPECT_EQ(tutorial.FindControl("btn_end", "", "", -1), nullptr) << "hidden controls are not found";
}

TEST_F(TutorialTest, UpdateHoldsWhileTheDialogueIsBusyAndReportsTheEnd)
{
    // There is no hold at the end, because this script has to run out.
    Start(std::string("<step name=\"new task\"/><step name=\"new task\"/>"));
    rig.host->talkBusy = true;
    EXPECT_FALSE(rig.Frames(5));
    EXPECT_EQ(rig.Step(), 0);
    rig.host->talkBusy = false;
    rig.host->completeAnswer = false;
    // Two frames run the two steps, and the third asks the host, which refuses. The script is over
    // by then, but Update goes on returning false and asks again in a later frame.
    EXPECT_FALSE(rig.Frames(3)) << "the progression did not take the tutorial as done";
    EXPECT_EQ(rig.Step(), -1);
    rig.host->completeAnswer = true;
    EXPECT_TRUE(rig.Frames(1));
    EXPECT_FALSE(rig.Tap(500, 500)) << "an ended script lets every touch through";
}

TEST_F(TutorialTest, UpdateWaitsForTheOwnersForm)
{
    Start(std::string("<step name=\"new task\"/>") + kHold);
    rig.host->ownerReady = false;
    // Run is called directly here. Its true does not mean that a step was done: the index is still
    // 0.
    EXPECT_TRUE(rig.executor->Run(0.1f)) << "nothing runs without the owner's form";
    EXPECT_EQ(rig.Step(), 0);
}

TEST_F(TutorialTest, FinishAndExitTakeThePointersAwayAndRestartRunsTheScriptAgain)
{
    Start(std::string("<step name=\"draw ui rect\" string=\"btn_end\"/><step name=\"exit\" string=\"SceneMain\"/>"));
    rig.Frames(1);
    ASSERT_NE(rig.executor->GetBox(), nullptr);
    // "exit" runs in this frame and sets the index to -1, while the host is asked and the end
    // reported by the next Update.
    EXPECT_FALSE(rig.Frames(1)) << "the frame of the last step does not report the end yet";
    EXPECT_EQ(rig.Step(), -1);
    EXPECT_TRUE(rig.host->Called("loading:SceneMain"));
    EXPECT_TRUE(rig.Frames(1));
    EXPECT_EQ(rig.executor->GetBox(), nullptr);
    // The images have to be gone from the tree as well, not only from the executor, or they would
    // stay drawn over the game.
    EXPECT_EQ(rig.gui.Root().FindChild("tutorial_box"), nullptr);
    EXPECT_EQ(rig.gui.Root().FindChild("tutorial_hand"), nullptr);

    // Restart begins at step 0 with new images, which stay hidden until a step places them.
    rig.executor->Restart();
    EXPECT_EQ(rig.Step(), 0);
    ASSERT_NE(rig.executor->GetBox(), nullptr);
    EXPECT_FALSE(rig.executor->GetBox()->IsVisible());
    rig.Frames(1);
    EXPECT_EQ(rig.Step(), 1);
}

TEST_F(TutorialTest, ABrokenScriptEndsCleanly)
{
    struct Case {
        const char* steps = nullptr;
        const char* reported = nullptr;
    };
    // The names of screens are checked when the script is loaded: the index is -1 straight after
    // the start, before any frame. A script without steps is simply over, and the log is not
    // looked at for it.
    const Case cases[] = {
        {"<step name=\"enter scene\" string=\"SceneNowhere\"/>", "unknown screen \"SceneNowhere\""},
        {"<step name=\"wait enter scene\" string=\"SceneNowhere\"/>", "unknown screen"},
        {"<step name=\"explode\"/>", "unknown command \"explode\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Start(c.steps);
        EXPECT_EQ(rig.Step(), -1) << c.steps;
        if (*c.reported) {
            EXPECT_TRUE(log.Reported(c.reported)) << c.steps;
        }
        EXPECT_FALSE(rig.Tap(500, 500)) << c.steps;
        // No step ran, so the first Update already reports the end and the owner does not wait for
        // a script that cannot play.
        EXPECT_TRUE(rig.Frames(1)) << "the end is reported at once: " << c.steps;
    }
    LogCapture log;
    // The file is overwritten under the same path, so the failure below shows that Restart reads
    // the script from disk again.
    rig.folder.Write("tutorials/test", "");
    rig.executor->Restart();
    EXPECT_EQ(rig.Step(), -1) << "an empty file";
    EXPECT_TRUE(log.Reported("tutorials/test"));
}

TEST_F(TutorialTest, AStepWaitingForWhatCannotHappenGivesUp)
{
    struct Case {
        const char* step = nullptr;
        bool withBattle = false;
        bool waits = false; // the ten seconds of a missing control
    };
    // An area that is not on the map, or a map step without a battle, can never be met and ends
    // the script at once. A control may still appear, so it gets ten seconds.
    const Case cases[] = {
        {"<step name=\"wait area\" gx=\"9\" gy=\"9\"/>", true, false},
        {"<step name=\"wait area\" gx=\"4\" gy=\"3\"/>", false, false},
        {"<step name=\"wait ui\" string=\"btn_hidden\"/>", true, true},
        {"<step name=\"draw ui rect\" string=\"btn_hidden\"/>", true, true},
        {"<step name=\"wait ui\" string=\"btn_hidden\" waitvisible=\"lbl_never\"/>", true, true},
    };
    // A hidden control is not found by the search, so it counts as missing for as long as it stays
    // hidden.
    rig.gui.AddButton(m_battleForm, "btn_hidden", {0, 200, 50, 50})->SetVisible(false);
    for (const Case& c : cases) {
        LogCapture log;
        Start(std::string(c.step) + kHold, c.withBattle);
        if (c.waits) {
            // Nine frames of one second stay under the ten seconds; the two frames after the tap
            // bring it to eleven and end the script.
            rig.Frames(9, 1.0f);
            EXPECT_EQ(rig.Step(), 0) << "still waiting: " << c.step;
            // During the wait the tap is still kept from the game, even under "draw ui rect",
            // which waits for no touch.
            EXPECT_TRUE(rig.Tap(500, 500)) << c.step;
        }
        EXPECT_TRUE(rig.Frames(2, 1.0f)) << c.step;
        EXPECT_EQ(rig.Step(), -1) << c.step;
        // The report counts steps from 1, so the step with index 0 is named step 1.
        EXPECT_TRUE(log.Reported("the tutorial test ends at step 1")) << c.step;
        EXPECT_FALSE(rig.Tap(500, 500)) << "the player is free again: " << c.step;
    }
}

TEST_F(TutorialTest, WithoutABattleTheMapStepsPassOver)
{
    Start(std::string("<step name=\"moveto area\" gx=\"4\" gy=\"3\"/><step name=\"draw rect\" gx=\"4\" gy=\"3\"/>"
                      "<step name=\"wait action\"/><step name=\"sel area\" gx=\"4\" gy=\"3\"/>") +
              kHold,
          false);
    // One frame for each of the four steps. "wait action" passes too, as there is no player to
    // wait for without a battle, whereas "wait area" would end the script.
    rig.Frames(4);
    EXPECT_EQ(rig.Step(), 4);
    EXPECT_FALSE(rig.executor->GetBox()->IsVisible());
}

} // namespace
