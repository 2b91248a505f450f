/*
 * Drives the scene manager through the kernel and reads the result from the screen list and from a
 * log the fake screens write. Opening and closing queue changes that the next update applies, so
 * most tests make requests, run one frame and then look. Closing all screens and the steps of the
 * loading screen act at once instead. The tests pin down the order of exit calls, which screen is
 * told of a return, and which screens hear a GUI event.
 */
#include "framework/kernel/SceneManager.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "tests/framework/kernel/KernelTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A running kernel whose only system is a scene manager of fake screens.
class SceneManagerTest : public testing::Test {
protected:
    // Init already opens SceneData, so the log starts with its two lines unless a test clears it.
    SceneManagerTest() : m_kernel(Registration(m_log)) { m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f); }

    static CKernelRegistration Registration(CallLog& log)
    {
        CKernelRegistration registration;
        // The factory keeps a reference to the log, which therefore has to outlive the kernel.
        registration.AddSystem("SceneManager", [&log] {
            return std::make_unique<CSceneManager>(
                FakeScreens({"SceneData", "SceneLogo", "SceneMain", "SceneBattle", "SceneTip", "ScenePause"}, log));
        });
        return registration;
    }

    // The cast holds because the factory makes FakeScene objects; a null from an unknown name
    // stays null. The arguments are just numbers to be counted: two of them show as
    // "entry:SceneLogo/2".
    FakeScene* Open(const std::string& name, int argumentCount = 0)
    {
        CVarSet args;
        for (int i = 0; i < argumentCount; ++i)
            args.AddInt(i);
        return static_cast<FakeScene*>(m_kernel.OpenScene(name, args));
    }

    // Opens the screens and applies the openings.
    void OpenAll(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            Open(name);
        // Without this frame the screens would still be pending and missing from the list.
        Frame();
        m_log.Clear();
    }

    void Frame() { m_kernel.Update(0.016f); }

    // Names from the bottom of the stack to the top. Pending screens and SceneData are not among
    // them.
    std::vector<std::string> OpenNames() const
    {
        std::vector<std::string> names;
        for (CSceneBase* scene : m_kernel.GetSceneList())
            names.push_back(scene->GetName());
        return names;
    }

    static CGuiEvent Notify(int code)
    {
        CGuiEvent event;
        event.code = code;
        return event;
    }

    CallLog m_log;
    CKernel m_kernel;
};

// SceneData can be found and counts as alive, yet the list stays empty. It is entered during Init
// and leaves only in Shutdown.
TEST_F(SceneManagerTest, SceneDataLivesOutsideTheListForTheWholeRun)
{
    EXPECT_THAT(m_log.Lines(), ElementsAre("init:SceneData", "entry:SceneData/0"));
    CSceneBase* data = m_kernel.FindScene("SceneData");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(m_kernel.IsSceneAlive(data));
    EXPECT_THAT(OpenNames(), IsEmpty());
    m_log.Clear();
    m_kernel.Shutdown();
    EXPECT_THAT(m_log.Lines(), ElementsAre("onexit:SceneData", "exit:SceneData", "delete:SceneData"));
}

// Init and entry run inside the open call, before the screen is on the list. Until the frame ends
// it is found as the top screen but not listed, and it gets no update in that frame.
TEST_F(SceneManagerTest, AnOpenedScreenIsTopAtOnceAndJoinsTheListAtTheEndOfTheUpdate)
{
    m_log.Clear();
    FakeScene* logo = Open("SceneLogo", 2);
    ASSERT_NE(logo, nullptr);
    EXPECT_THAT(m_log.Lines(), ElementsAre("init:SceneLogo", "entry:SceneLogo/2"));
    EXPECT_EQ(m_kernel.GetTopScene(), logo);
    EXPECT_TRUE(m_kernel.IsSceneAlive(logo));
    EXPECT_TRUE(m_kernel.HasPendingSceneChange());
    EXPECT_THAT(OpenNames(), IsEmpty());

    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneLogo"));
    EXPECT_FALSE(m_kernel.HasPendingSceneChange());
    EXPECT_THAT(m_log.With("update:"), IsEmpty()) << "a screen is not updated in the frame it joins";
}

// The failed open is reported and returns null. Neither it nor the close may leave a pending
// change behind.
TEST_F(SceneManagerTest, AnUnknownScreenOpensNothing)
{
    LogCapture capture;
    EXPECT_EQ(Open("SceneNowhere"), nullptr);
    EXPECT_FALSE(m_kernel.HasPendingSceneChange());
    EXPECT_TRUE(capture.Reported("SceneNowhere"));
    EXPECT_EQ(m_kernel.CloseScene("SceneNowhere"), nullptr);
    EXPECT_FALSE(m_kernel.HasPendingSceneChange()) << "a close of a name nobody bears is not queued";
}

// The screen goes through its whole life in one frame. Were the close applied before the opening,
// SceneTip would stay open.
TEST_F(SceneManagerTest, AnOpeningAndACloseInOneFrameApplyInOrder)
{
    m_log.Clear();
    Open("SceneTip");
    m_kernel.CloseScene("SceneTip");
    Frame();
    EXPECT_THAT(m_log.Lines(), ElementsAre("init:SceneTip", "entry:SceneTip/0", "onexit:SceneTip", "exit:SceneTip",
                                           "delete:SceneTip"));
    EXPECT_THAT(OpenNames(), IsEmpty());
}

// This close takes the top screen, ScenePause, and hands back the one below it at once. The return
// call comes with the frame, and its line reads receiver first, then the screen that closed.
TEST_F(SceneManagerTest, ClosingTheTopReturnsToTheOneBelow)
{
    OpenAll({"SceneMain", "SceneBattle", "ScenePause"});
    CSceneBase* below = m_kernel.CloseScene("");
    EXPECT_EQ(below->GetName(), "SceneBattle");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneMain", "SceneBattle"));
    EXPECT_THAT(m_log.With("return:"), ElementsAre("SceneBattle<ScenePause"));
}

// Until the frame runs, the screen can still be found but is marked closing and no longer counts
// as alive. The pops then go from the top down, and a single return is sent: SceneLogo hears
// SceneMain, the screen the close named, not ScenePause, which was on top.
TEST_F(SceneManagerTest, ClosingAScreenPopsEverythingAboveItAndTellsTheOneBelowItsName)
{
    OpenAll({"SceneLogo", "SceneMain", "SceneBattle", "ScenePause"});
    m_kernel.CloseScene("SceneMain");
    EXPECT_TRUE(m_kernel.FindScene("SceneMain")->IsClosing());
    EXPECT_FALSE(m_kernel.IsSceneAlive(m_kernel.FindScene("SceneMain")));
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneLogo"));
    EXPECT_THAT(m_log.With("onexit:"), ElementsAre("ScenePause", "SceneBattle", "SceneMain"));
    EXPECT_THAT(m_log.With("return:"), ElementsAre("SceneLogo<SceneMain"));
}

TEST_F(SceneManagerTest, ClosingTheBottomScreenPopsAllWithoutAReturn)
{
    OpenAll({"SceneMain", "SceneBattle", "ScenePause"});
    // With nothing below SceneMain, the call hands back the screen directly above it, though that
    // one is popped as well.
    EXPECT_EQ(m_kernel.CloseScene("SceneMain")->GetName(), "SceneBattle");
    Frame();
    EXPECT_THAT(OpenNames(), IsEmpty());
    EXPECT_THAT(m_log.With("return:"), IsEmpty());
}

// Both requests are applied. The second finds nothing left to pop, so SceneBattle stays, but it
// gets another return with no name behind the "<".
TEST_F(SceneManagerTest, ClosingTheSameScreenTwicePopsItOnce)
{
    OpenAll({"SceneMain", "SceneBattle", "ScenePause"});
    m_kernel.CloseScene("ScenePause");
    m_kernel.CloseScene("ScenePause");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneMain", "SceneBattle"));
    EXPECT_THAT(m_log.With("return:"), ElementsAre("SceneBattle<ScenePause", "SceneBattle<"));
}

TEST_F(SceneManagerTest, AClosedScreenIsOffTheListBeforeItsExitCodeRuns)
{
    OpenAll({"SceneMain", "ScenePause"});
    auto* pause = static_cast<FakeScene*>(m_kernel.FindScene("ScenePause"));
    // Starts as true so that the test also fails if the exit code never runs. The hook sets it to
    // false only when find, top, alive and the list all agree that the screen is gone.
    bool seen = true;
    pause->onExit = [&] {
        seen = m_kernel.FindScene("ScenePause") != nullptr || m_kernel.GetTopScene() == pause ||
               m_kernel.IsSceneAlive(pause) || OpenNames().size() != 1;
    };
    m_kernel.CloseScene("");
    Frame();
    EXPECT_FALSE(seen);
}

// The exit code of ScenePause opens two screens and closes the lower one while the queue is being
// worked off. The same frame goes on to apply all three: SceneTip and SceneBattle join, then the
// close of SceneTip takes both away, so SceneMain hears two returns.
TEST_F(SceneManagerTest, ChangesQueuedWhileTheQueueIsAppliedAreNotLost)
{
    OpenAll({"SceneMain", "ScenePause"});
    static_cast<FakeScene*>(m_kernel.FindScene("ScenePause"))->onExit = [this] {
        Open("SceneTip");
        Open("SceneBattle");
        m_kernel.CloseScene("SceneTip");
    };
    m_kernel.CloseScene("");
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneMain"));
    EXPECT_THAT(m_log.With("return:"), ElementsAre("SceneMain<ScenePause", "SceneMain<SceneTip"));
    EXPECT_FALSE(m_kernel.HasPendingSceneChange());
}

TEST_F(SceneManagerTest, FindLooksAtPendingScreensFirstThenFromTheTopDown)
{
    OpenAll({"SceneMain", "SceneTip", "ScenePause"});
    // Taken before the second SceneTip is opened; afterwards the name leads to the pending one.
    // Two screens may bear the same name.
    CSceneBase* openTip = m_kernel.FindScene("SceneTip");
    FakeScene* pendingTip = Open("SceneTip");
    EXPECT_EQ(m_kernel.FindScene("SceneTip"), pendingTip);
    EXPECT_NE(openTip, pendingTip);
    EXPECT_EQ(m_kernel.GetSceneBelow(openTip)->GetName(), "SceneMain");
    EXPECT_EQ(m_kernel.GetSceneBelow(m_kernel.FindScene("SceneMain")), nullptr);
    EXPECT_EQ(m_kernel.GetSceneBelow(pendingTip), nullptr) << "a pending screen is not in the list yet";
}

// Closing all works without a frame and goes from the bottom up, unlike a normal close. The name
// of the former top is kept for later openings: ScenePause still hears SceneMain although
// SceneBattle is below it, and only the next close of all changes the name to ScenePause.
TEST_F(SceneManagerTest, ScreensOpenedAfterACloseAllHearTheFormerTopName)
{
    OpenAll({"SceneLogo", "SceneMain"});
    m_kernel.GetSceneManager()->CloseAllScenes();
    EXPECT_THAT(m_log.With("onexit:"), ElementsAre("SceneLogo", "SceneMain")) << "popped from the bottom up";
    EXPECT_THAT(OpenNames(), IsEmpty());
    EXPECT_EQ(Open("SceneBattle")->GetPrevSceneName(), "SceneMain");
    Frame();
    EXPECT_EQ(Open("ScenePause")->GetPrevSceneName(), "SceneMain");
    Frame();
    m_kernel.GetSceneManager()->CloseAllScenes();
    EXPECT_EQ(Open("SceneMain")->GetPrevSceneName(), "ScenePause");
}

// The end of an animation, logged as code 6, goes to the screens from the top down. Code 0 goes to
// the top alone. A top screen that is closing but not yet popped swallows it: the result is 0 and
// the screens below hear nothing.
TEST_F(SceneManagerTest, AnAnimationEndReachesEveryScreenAndAClickOnlyTheTop)
{
    OpenAll({"SceneMain", "SceneBattle", "ScenePause"});
    CSceneManager* manager = m_kernel.GetSceneManager();
    manager->DispatchEvent(Notify(GUI_NOTIFY_ANIMATION_END));
    EXPECT_THAT(m_log.With("gui:"), ElementsAre("ScenePause 6", "SceneBattle 6", "SceneMain 6"));
    m_log.Clear();
    manager->DispatchEvent(Notify(0));
    EXPECT_THAT(m_log.With("gui:"), ElementsAre("ScenePause 0"));
    m_log.Clear();
    m_kernel.CloseScene("ScenePause");
    EXPECT_EQ(manager->DispatchEvent(Notify(0)), 0);
    EXPECT_THAT(m_log.With("gui:"), IsEmpty()) << "a closing top screen gets no more clicks";
}

// SceneMain never joined the list, so it gets exit and delete but no onexit. It goes before
// SceneData, which gets all three.
TEST_F(SceneManagerTest, PendingScreensAreExitedAtShutdown)
{
    Open("SceneMain");
    m_log.Clear();
    m_kernel.Shutdown();
    EXPECT_THAT(m_log.Lines(), ElementsAre("exit:SceneMain", "delete:SceneMain", "onexit:SceneData", "exit:SceneData",
                                           "delete:SceneData"));
}

// The switch goes in steps led by GUI events. The end of the fade-out closes the old screens from
// the bottom up and enters the target with its one argument; the end of the fade-in tells the
// target it is loaded. The old screens stay open until the first of these, and the loading screen
// is deleted by the update after the second.
TEST_F(SceneManagerTest, TheLoadingScreenReplacesEveryScreenWithItsTarget)
{
    OpenAll({"SceneMain", "ScenePause"});
    CVarSet args;
    args.AddInt(7);
    ASSERT_TRUE(m_kernel.ShowLoading("SceneBattle", args, true));
    EXPECT_TRUE(m_kernel.IsLoading());
    // The target is made and dropped once first, to see that the switch can end somewhere.
    EXPECT_THAT(m_log.Lines(),
                ElementsAre("delete:SceneBattle", "init:SceneLoading", "entry:SceneLoading>SceneBattle with form"));
    m_log.Clear();

    CSceneManager* manager = m_kernel.GetSceneManager();
    // SceneMain and ScenePause are still open here, yet neither hears the event.
    manager->DispatchEvent(Notify(0));
    EXPECT_THAT(m_log.With("gui:"), ElementsAre("SceneLoading 0")) << "the loading screen alone hears the GUI";

    manager->DispatchEvent(Notify(GUI_NOTIFY_FADE_OUT_END));
    EXPECT_THAT(m_log.With("onexit:"), ElementsAre("SceneMain", "ScenePause"));
    EXPECT_THAT(m_log.With("entry:"), ElementsAre("SceneBattle/1"));
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneBattle"));
    // The switch closes all screens, so the target hears the name of the former top.
    EXPECT_EQ(m_kernel.GetTopScene()->GetPrevSceneName(), "ScenePause");

    m_log.Clear();
    manager->DispatchEvent(Notify(GUI_NOTIFY_FADE_IN_END));
    EXPECT_THAT(m_log.With("loaded:"), ElementsAre("SceneBattle"));
    EXPECT_TRUE(m_kernel.IsLoading()) << "removed by the next update";
    Frame();
    EXPECT_FALSE(m_kernel.IsLoading());
    EXPECT_THAT(m_log.With("delete:"), ElementsAre("SceneLoading"));
}

// The trial making of the target fails before the loading screen exists, so SceneMain keeps
// running and gets no exit call.
TEST_F(SceneManagerTest, ASwitchToAScreenThatCannotBeMadeIsRefusedBeforeAnythingCloses)
{
    OpenAll({"SceneMain"});
    LogCapture capture;
    EXPECT_FALSE(m_kernel.ShowLoading("SceneNowhere", CVarSet(), false));
    EXPECT_TRUE(capture.Reported("refused to switch to \"SceneNowhere\""));
    EXPECT_FALSE(m_kernel.IsLoading());
    Frame();
    EXPECT_THAT(OpenNames(), ElementsAre("SceneMain"));
    EXPECT_THAT(m_log.With("onexit:"), IsEmpty());
}

// The first loading screen keeps its target, SceneMain. The log was not cleared, so the lines of
// SceneData from Init come first.
TEST_F(SceneManagerTest, ASecondLoadingScreenIsRefused)
{
    ASSERT_TRUE(m_kernel.ShowLoading("SceneMain", CVarSet(), false));
    LogCapture capture;
    EXPECT_FALSE(m_kernel.ShowLoading("SceneBattle", CVarSet(), false));
    EXPECT_TRUE(capture.Reported("already shown"));
    EXPECT_THAT(m_log.With("init:"), ElementsAre("SceneData", "SceneLoading"));
    EXPECT_THAT(m_log.With("entry:"), ElementsAre("SceneData/0", "SceneLoading>SceneMain"));
}

} // namespace
