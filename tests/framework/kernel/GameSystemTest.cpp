/*
 * Checks how the game system starts the game, and how touches, GUI events, pause and resume pass
 * through the kernel to the screens. The start-up hooks, fake screens, keyboard and touch hook
 * write into one shared call log, so tests can compare the order of steps across all of them. The
 * timer system reads a number owned by the test, so its time moves when the test changes that
 * number. Tests that use Start run one update and clear the log after start-up, which leaves just
 * the lines of the action under test.
 */
#include "framework/kernel/GameSystem.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/IKeyboard.h"
#include "framework/kernel/ITouch.h"
#include "framework/kernel/Kernel.h"
#include "tests/framework/kernel/KernelTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Game start-up hooks that record what they are asked to do.
GameSystemHooks RecordingHooks(CallLog& log)
{
    // The hooks hold the log by reference, so it must outlive the kernel they are given to.
    GameSystemHooks hooks;
    hooks.initLocalCorps = [&log](CKernel&) { log.Add("hook:corps"); };
    hooks.createProgress = [&log] { return std::make_unique<FakeEntity>("Progress", log); };
    hooks.createHeadquarters = [&log] { return std::make_unique<FakeEntity>("Headquarters", log); };
    // Notes whether the entity already has its kernel, because loading is expected to come after
    // the entity was added.
    hooks.loadHeadquarters = [&log](IEntity& headquarters) {
        log.Add(std::string("hook:load ") + (headquarters.GetKernel() ? "registered" : "loose"));
    };
    hooks.loadWarReports = [&log](CKernel&) { log.Add("hook:war reports"); };
    hooks.saveAll = [&log](CKernel&) { log.Add("hook:save"); };
    return hooks;
}

// The timer system gets the clock as a pointer and reads it at each call, so a later change of the
// number counts. The pointer must be valid for as long as the kernel lives.
CKernelRegistration GameRegistration(CallLog& log, GameSystemHooks hooks, int64_t* clock)
{
    CKernelRegistration registration;
    registration
        .AddSystem("SceneManager",
                   [&log] {
                       return std::make_unique<CSceneManager>(
                           FakeScreens({"SceneLogo", "SceneMain", "SceneBattle", "SceneTip"}, log));
                   })
        .AddSystem("GameSystem", [hooks] { return std::make_unique<CGameSystem>(hooks); })
        .AddSystem("TimerSystem", [clock] { return std::make_unique<CTimerSystem>([clock] { return *clock; }); });
    return registration;
}

class GameSystemTest : public testing::Test {
protected:
    GameSystemTest() : m_kernel(GameRegistration(m_log, RecordingHooks(m_log), &m_clock)) {}

    void Start()
    {
        m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        m_kernel.Update(0.016f);
        m_log.Clear();
    }

    // Requests all the scenes before a single update, so they stack up in the given order above
    // the logo.
    void OpenAll(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_kernel.OpenScene(name, CVarSet());
        m_kernel.Update(0.016f);
        m_log.Clear();
    }

    // The clock and the log come before the kernel: its systems point to both, and members are
    // destroyed in reverse order.
    int64_t m_clock = 0;
    CallLog m_log;
    CKernel m_kernel;
};

TEST_F(GameSystemTest, StartUpAddsTheGameEntitiesAndOpensTheLogo)
{
    m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // The order matters: the corps come before the entities, the headquarters is added before it
    // is loaded, and the logo opens when all of that is done.
    EXPECT_THAT(m_log.Lines(), ElementsAre("hook:corps", "init:Progress", "init:Headquarters", "hook:load registered",
                                           "hook:war reports", "init:SceneLogo", "entry:SceneLogo/0"));
    EXPECT_THAT(m_kernel.GetEntityNames(), ElementsAre("Progress", "Headquarters"));
    EXPECT_EQ(m_kernel.GetTopScene()->GetName(), "SceneLogo");
    m_kernel.Update(0.016f);
    // One more update must not open the logo a second time.
    ASSERT_EQ(m_kernel.GetSceneList().size(), 1u);
    EXPECT_EQ(m_kernel.GetSceneList()[0]->GetName(), "SceneLogo");
}

TEST(GameSystemStartTest, GoesAsFarAsWhatIsBuiltAndSaysSo)
{
    CallLog log;
    int64_t clock = 0;
    LogCapture capture;
    // Default hooks, so the start has to skip the steps that nobody supplied and still reach the
    // logo.
    CKernel kernel(GameRegistration(log, GameSystemHooks(), &clock));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    EXPECT_THAT(kernel.GetEntityNames(), IsEmpty());
    EXPECT_EQ(kernel.GetTopScene()->GetName(), "SceneLogo");
    // What the headless game goes without is a note, not a warning.
    for (const char* missing : {"Progress", "Headquarters", "two-player"}) {
        EXPECT_TRUE(capture.Noted(missing)) << missing;
        EXPECT_FALSE(capture.Reported(missing)) << missing;
    }
    // Unlike the three above, missing war reports do count as a warning.
    EXPECT_TRUE(capture.Reported("war reports"));
    kernel.Pause(); // nothing to save with, and no crash
    kernel.Resume();
}

// A start-up entity that cannot be made (its corps is missing) is reported and left out.
TEST(GameSystemStartTest, AStartEntityThatCannotBeMadeIsReported)
{
    CallLog log;
    int64_t clock = 0;
    LogCapture capture;
    GameSystemHooks hooks = RecordingHooks(log);
    // The hook is there but returns null, which is reported as a failure rather than noted as
    // something the game goes without.
    hooks.createProgress = [] { return std::unique_ptr<IEntity>(); };
    CKernel kernel(GameRegistration(log, hooks, &clock));
    kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // The failure does not stop the start; the headquarters is still added.
    EXPECT_THAT(kernel.GetEntityNames(), ElementsAre("Headquarters"));
    EXPECT_TRUE(capture.Reported("\"Progress\" could not be made"));
}

// A shell without screens is started without any, quietly; a shell with screens that lacks the
// logo still hears about it.
TEST(GameSystemStartTest, OpensTheLogoOnlyWhereThereAreScreens)
{
    // The logo is missing from the screen list in both runs, so no scene opens in either; the two
    // differ in whether that is reported.
    for (const bool withScreens : {false, true}) {
        CallLog log;
        int64_t clock = 0;
        LogCapture capture;
        GameSystemHooks hooks = RecordingHooks(log);
        hooks.withScreens = withScreens;
        CKernelRegistration registration;
        registration
            .AddSystem("SceneManager",
                       [&log] { return std::make_unique<CSceneManager>(FakeScreens({"SceneMain"}, log)); })
            .AddSystem("GameSystem", [hooks] { return std::make_unique<CGameSystem>(hooks); })
            .AddSystem("TimerSystem", [&clock] { return std::make_unique<CTimerSystem>([&clock] { return clock; }); });
        CKernel kernel(std::move(registration));
        kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
        kernel.Update(0.016f);
        EXPECT_EQ(kernel.GetTopScene(), nullptr) << withScreens;
        EXPECT_THAT(kernel.GetEntityNames(), ElementsAre("Progress", "Headquarters")) << withScreens;
        EXPECT_EQ(capture.Reported("SceneLogo"), withScreens);
    }
}

TEST_F(GameSystemTest, ATouchWithNoScreenOpenGoesNowhere)
{
    m_kernel.Init(1334, 750, 0, 0, nullptr, 1.0f);
    // Takes away the one open scene, and the update that follows leaves the stack empty.
    m_kernel.CloseScene("SceneLogo");
    m_kernel.Update(0.016f);
    m_log.Clear();
    // Asks the game system directly and then goes through the kernel, so both have to cope with
    // having no top scene.
    m_kernel.GetGameSystem()->OnTouchBegan(&m_kernel, 1, 10, 10);
    m_kernel.OnTouchBegan(1, 10, 10);
    EXPECT_THAT(m_log.Lines(), IsEmpty());
}

TEST_F(GameSystemTest, GuiNotificationsReachTheScreens)
{
    Start();
    CGuiEvent click;
    click.code = 0;
    EXPECT_EQ(m_kernel.GetGameSystem()->OnEvent(click), 0);
    EXPECT_THAT(m_log.With("gui:"), ElementsAre("SceneLogo 0"));
}

// A keyboard that records being closed.
struct FakeKeyboard : IKeyboard {
    explicit FakeKeyboard(CallLog& log) : log(log) {}
    ~FakeKeyboard() override { log.Add("delete:keyboard"); }
    void OpenKeyboard(CEditBox*) override { log.Add("keyboard:open"); }
    void CloseKeyboard() override { log.Add("keyboard:close"); }
    CallLog& log;
};

TEST_F(GameSystemTest, PauseTellsTheScreensFromTheBottomUpSavesAndStopsTheTimers)
{
    Start();
    OpenAll({"SceneMain", "SceneBattle"});
    m_kernel.SetKeyboard(std::make_unique<FakeKeyboard>(m_log));
    int runs = 0;
    // The timer is due every 1000 on the test's clock, and CountRun adds to runs.
    ASSERT_TRUE(m_kernel.AddTimer("TaskTimer", 1000, CountRun, &runs, -1, true));

    m_kernel.Pause();
    // The keyboard closes first and the save comes last, so it includes what the screens do when
    // they are told to pause.
    EXPECT_THAT(m_log.Lines(),
                ElementsAre("keyboard:close", "pause:SceneLogo", "pause:SceneMain", "pause:SceneBattle", "hook:save"));
    // Five intervals pass while paused, and the update must not run the timer for them.
    m_clock = 5000;
    m_kernel.Update(0.05f);
    EXPECT_EQ(runs, 0);

    m_log.Clear();
    m_kernel.Resume();
    EXPECT_THAT(m_log.With("resume:"), ElementsAre("SceneLogo", "SceneMain", "SceneBattle"));
    // The game resumed at 5000, so 5999 is 999 into the interval and 6000 completes it.
    m_clock = 5999;
    m_kernel.Update(0.05f);
    EXPECT_EQ(runs, 0) << "the paused time does not count";
    m_clock = 6000;
    m_kernel.Update(0.05f);
    EXPECT_EQ(runs, 1);
}

TEST_F(GameSystemTest, AStoppedKernelIgnoresPauseAndResume)
{
    // Init was not called here, so neither call may reach a hook or a screen.
    m_kernel.Pause();
    m_kernel.Resume();
    EXPECT_THAT(m_log.Lines(), IsEmpty());
}

// A touch hook that records what it sees and takes touches when told to.
struct FakeHook : ITouch {
    explicit FakeHook(CallLog& log) : log(log) {}
    bool OnTouchBegan(CKernel*, int, float, float) override { return Saw("began"); }
    bool OnTouchMoved(CKernel*, int, float, float) override { return Saw("moved"); }
    bool OnTouchEnded(CKernel*, int, float, float) override { return Saw("ended"); }
    // Logs the phase and returns the consume flag; true keeps the touch from the screens.
    bool Saw(const char* phase)
    {
        log.Add(std::string("hook:") + phase);
        return consume;
    }
    CallLog& log;
    bool consume = false;
};

// The states a touch can meet; the test brings the kernel into one of them before it sends the
// touch.
enum class TouchSituation { Running, NotStarted, StoreTransaction, SceneQueued, Loading, HookConsumes };

struct TouchCase {
    const char* title = nullptr;
    TouchSituation situation{};
    // Empty where the touch must reach neither the hook nor a screen.
    std::vector<std::string> heard; // for began, moved, ended in turn
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TouchCase& value, std::ostream* os)
{
    *os << value.title;
}

class TouchRoutingTest : public GameSystemTest, public testing::WithParamInterface<TouchCase> {};

TEST_P(TouchRoutingTest, PassesTheGates)
{
    FakeHook hook(m_log);
    const TouchCase& touchCase = GetParam();
    if (touchCase.situation != TouchSituation::NotStarted)
        Start();
    // Set in every situation, even before the start, so a closed gate shows as the hook not being
    // asked.
    m_kernel.SetTouchHook(&hook);
    switch (touchCase.situation) {
    case TouchSituation::StoreTransaction:
        m_kernel.SetState(CKernel::StoreTransaction);
        break;
    case TouchSituation::SceneQueued:
        m_kernel.OpenScene("SceneTip", CVarSet());
        break;
    case TouchSituation::Loading:
        m_kernel.ShowLoading("SceneMain", CVarSet(), true);
        break;
    case TouchSituation::HookConsumes:
        hook.consume = true;
        break;
    default:
        break;
    }
    // Drops the lines written while the situation was set up.
    m_log.Clear();
    m_kernel.OnTouchBegan(3, 100, 100);
    m_kernel.OnTouchMoved(3, 110, 100);
    m_kernel.OnTouchEnded(3, 120, 100);
    std::vector<std::string> heard;
    for (const std::string& line : m_log.Lines()) {
        // Other lines, such as those of scene changes, say nothing about the touch's path and are
        // left out.
        if (line.starts_with("hook:") || line.starts_with("touch:"))
            heard.push_back(line);
    }
    EXPECT_EQ(heard, touchCase.heard);
    // The hook lives on the stack, and the kernel deletes a hook still installed at shutdown, so
    // it has to be taken out first.
    m_kernel.SetTouchHook(nullptr);
}

// A running game asks the hook before the top screen in each phase. A hook that consumes keeps the
// screen from hearing anything. While loading, the hook is not asked, and the loading screen hears
// just the end of the touch.
INSTANTIATE_TEST_SUITE_P(
    Gates, TouchRoutingTest,
    testing::Values(TouchCase{"HookThenTopScreen",
                              TouchSituation::Running,
                              {"hook:began", "touch:SceneLogo began 3", "hook:moved", "touch:SceneLogo moved 3",
                               "hook:ended", "touch:SceneLogo ended 3"}},
                    TouchCase{"HookTakesAll", TouchSituation::HookConsumes, {"hook:began", "hook:moved", "hook:ended"}},
                    TouchCase{"NotStarted", TouchSituation::NotStarted, {}},
                    TouchCase{"StoreTransaction", TouchSituation::StoreTransaction, {}},
                    TouchCase{"SceneChangeQueued", TouchSituation::SceneQueued, {}},
                    TouchCase{"LoadingTakesOnlyTheEnd", TouchSituation::Loading, {"touch:SceneLoading ended 3"}}),
    [](const testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.title); });

TEST_F(GameSystemTest, ATouchHookStillInstalledAtShutdownIsDeleted)
{
    struct CountedHook : FakeHook {
        using FakeHook::FakeHook;
        ~CountedHook() override { log.Add("delete:hook"); }
    };
    Start();
    // Allocated with new because the kernel takes care of deleting it at shutdown.
    m_kernel.SetTouchHook(new CountedHook(m_log));
    m_kernel.SetKeyboard(std::make_unique<FakeKeyboard>(m_log));
    m_kernel.SetKeyboard(std::make_unique<FakeKeyboard>(m_log));
    EXPECT_THAT(m_log.Lines(), ElementsAre("delete:keyboard")) << "a new keyboard replaces the old one";
    m_kernel.Shutdown();
    // The log was not cleared, so the replaced keyboard counts as well and two keyboard lines are
    // needed. The order of the deletions is left open, and other delete lines are allowed.
    EXPECT_THAT(m_log.With("delete:"), testing::IsSupersetOf({"hook", "keyboard", "keyboard"}));
}

} // namespace
