// The kernel's frame with the systems that draw, as fakes: the graphics device's frame around the
// draw, the store veil, the GUI's layout pass, touches offered to the GUI first and a resize.
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/IFrameDevice.h"
#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/Kernel.h"

#include "tests/framework/kernel/KernelTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using testing::ElementsAre;

namespace {

// Registers as "RenderSystem" and doubles as the frame device. Its device lines go into the same
// log the fake entities write to, so a test can compare the order of frame calls and entity draws.
class FakeRenderSystem : public FakeEntity, public IFrameDevice {
public:
    explicit FakeRenderSystem(CallLog& log) : FakeEntity("RenderSystem", log), m_log(log) {}
    void BeginFrame() override { m_log.Add("device:begin"); }
    void ResetViewTransform() override { m_log.Add("device:reset view"); }
    // The alpha is logged as a whole percentage, cut and not rounded, so 0.5 reads "device:veil
    // 50" and the tests need no float text.
    void FillScreen(float alpha) override { m_log.Add("device:veil " + std::to_string(int(alpha * 100))); }
    void EndFrame() override { m_log.Add("device:end"); }
    // Reads the design width at the moment of the call, which shows whether the kernel had its new
    // metrics ready before it told the device.
    void OnScreenResized(CKernel* kernel) override
    {
        m_log.Add("device:resized " + std::to_string(kernel->GetDesignSize().width));
    }

private:
    CallLog& m_log;
};

class FakeGuiSystem : public FakeEntity, public IGuiSystem {
public:
    explicit FakeGuiSystem(CallLog& log) : FakeEntity("GUISystem", log), m_log(log) {}
    void LayoutRoots(CKernel*) override { m_log.Add("gui:layout"); }
    // The result decides the touch's way: true keeps it from the screen, false lets it go on. The
    // position is not logged.
    bool DispatchTouch(int phase, int touchId, float, float) override
    {
        m_log.Add("gui:touch " + std::to_string(phase) + " " + std::to_string(touchId));
        return takesTouches;
    }
    // Keeps the bare pointer without owning it. Null is the call that clears it, and the log tells
    // the two apart.
    void SetEventReceiver(IEventReceiver* receiver) override
    {
        this->receiver = receiver;
        m_log.Add(receiver ? "gui:receiver set" : "gui:receiver cleared");
    }
    void OnScreenResized(CKernel* kernel) override
    {
        m_log.Add("gui:resized " + std::to_string(kernel->GetResourceSize().width));
    }
    CGUIActionManager* GetActionManager() const override { return nullptr; }
    void PostNotification(int value) override { m_log.Add("gui:notification " + std::to_string(value)); }

    bool takesTouches = false;
    IEventReceiver* receiver = nullptr;

private:
    CallLog& m_log;
};

// The top screen records the touches the GUI left.
class KernelViewTest : public testing::Test {
protected:
    // The kernel is built from factories that hold this fixture, then started, given a screen and
    // run for one frame. That update moves SceneMain from the pending changes into the list, and
    // the clear drops the start-up lines so each test begins with an empty log.
    KernelViewTest() : m_kernel(Registration())
    {
        m_kernel.Init(2048, 1536, 0, 2, nullptr, 1.0f);
        m_kernel.OpenScene("SceneMain", CVarSet());
        m_kernel.Update(0.016f);
        m_log.Clear();
    }

    CKernelRegistration Registration()
    {
        CKernelRegistration registration;
        registration.AddSystem("RenderSystem", [this] { return std::make_unique<FakeRenderSystem>(m_log); })
            .AddSystem("GUISystem",
                       [this] {
                           auto gui = std::make_unique<FakeGuiSystem>(m_log);
                           // The bare pointer is taken before ownership goes to the kernel, so it
                           // is good only while the kernel keeps the GUI.
                           m_gui = gui.get();
                           return gui;
                       })
            .AddSystem("MotionSystem", FakeFactory("MotionSystem", m_log))
            .AddSystem("SceneManager",
                       [this] { return std::make_unique<CSceneManager>(FakeScreens({"SceneMain"}, m_log)); })
            .AddSystem("GameSystem", [] {
                GameSystemHooks hooks;
                hooks.withScreens = false;
                return std::make_unique<CGameSystem>(hooks);
            });
        registration.AddEntity("Map", FakeFactory("Map", m_log));
        return registration;
    }

    // Keeps the lines that start with "render:" or "device:", in their logged order. Comparing
    // rfind from position 0 with 0 is a test of the beginning, so a prefix further inside a line
    // does not count.
    std::vector<std::string> FrameLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_log.Lines()) {
            if (line.rfind("render:", 0) == 0 || line.rfind("device:", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // The log and the GUI pointer stand before the kernel because members are built in this order
    // and destroyed in reverse: the factories need both, and the fakes may still log while the
    // kernel goes down.
    CallLog m_log;
    FakeGuiSystem* m_gui = nullptr;
    CKernel m_kernel;
};

// The list is exact: Map and MotionSystem draw before the view is reset, the screen and the GUI
// after it, and nothing draws outside begin and end.
TEST_F(KernelViewTest, TheDrawRunsInsideTheDevicesFrameWithTheViewResetForScreensAndGui)
{
    m_kernel.Render();
    EXPECT_THAT(FrameLines(), ElementsAre("device:begin", "render:Map", "render:MotionSystem", "device:reset view",
                                          "render:SceneMain", "render:GUISystem", "device:end"));
}

TEST_F(KernelViewTest, AStoreTransactionDrawsAHalfTransparentVeilOverEverything)
{
    m_kernel.SetState(CKernel::StoreTransaction);
    m_kernel.Render();
    const std::vector<std::string> lines = FrameLines();
    // Stops the test before size() - 2 could wrap around on a list of fewer than two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "device:veil 50");
    EXPECT_EQ(lines.back(), "device:end");
}

// Only the last line counts for the running kernel, since the layout has to see what the update
// changed. Once stopped, the same call must log nothing, not even a layout.
TEST_F(KernelViewTest, TheGuiIsLaidOutAfterEveryUpdate)
{
    m_kernel.Update(0.016f);
    EXPECT_EQ(m_log.Lines().back(), "gui:layout");
    m_kernel.SetState(CKernel::Stopped);
    m_log.Clear();
    m_kernel.Update(0.016f);
    EXPECT_TRUE(m_log.Lines().empty()) << "a stopped kernel does nothing";
}

// The phases are logged as 0 for began, 1 for moved and 2 for ended. While the GUI refuses, touch
// 4 shows up in both logs; once it takes touches, touch 5 shows up in the GUI's alone.
TEST_F(KernelViewTest, TouchesGoToTheGuiFirstAndToTheScreenOnlyWhenTheGuiLeavesThem)
{
    m_kernel.OnTouchBegan(4, 10, 20);
    m_kernel.OnTouchMoved(4, 11, 20);
    m_kernel.OnTouchEnded(4, 12, 20);
    EXPECT_THAT(m_log.With("gui:touch "), ElementsAre("0 4", "1 4", "2 4"));
    EXPECT_THAT(m_log.With("touch:"), ElementsAre("SceneMain began 4", "SceneMain moved 4", "SceneMain ended 4"));

    m_gui->takesTouches = true;
    m_log.Clear();
    m_kernel.OnTouchBegan(5, 10, 20);
    m_kernel.OnTouchEnded(5, 10, 20);
    EXPECT_THAT(m_log.With("gui:touch "), ElementsAre("0 5", "2 5"));
    EXPECT_TRUE(m_log.With("touch:").empty());
}

TEST_F(KernelViewTest, TheGameSystemReceivesTheGuisNotificationsWhileItRuns)
{
    // The cast picks the receiver part of the game system, whose address may differ from that of
    // the whole object.
    EXPECT_EQ(m_gui->receiver, static_cast<IEventReceiver*>(m_kernel.GetGameSystem()));
    m_kernel.Shutdown();
    // The GUI outlives the game system by one step of the shutdown.
    const std::vector<std::string>& lines = m_log.Lines();
    const auto cleared = std::find(lines.begin(), lines.end(), "gui:receiver cleared");
    const auto guiExit = std::find(lines.begin(), lines.end(), "exit:GUISystem");
    ASSERT_NE(cleared, lines.end());
    EXPECT_TRUE(cleared < guiExit) << testing::PrintToString(lines);
}

TEST_F(KernelViewTest, APostedGuiEventGoesThroughTheGui)
{
    m_kernel.PostGuiEvent(10006);
    EXPECT_THAT(m_log.With("gui:notification "), ElementsAre("10006"));
}

// The height comes out as 900 and the width keeps the proportions of the screen: 1000 * 900 / 640
// = 1406.25, held as 1406. Both fakes log the new width, the device before the GUI.
TEST_F(KernelViewTest, AResizeWorksTheMetricsOutAgainAndTheDeviceAndGuiFollow)
{
    m_kernel.Resize(1000, 640);
    EXPECT_EQ(m_kernel.GetScreenSize().width, 1000);
    EXPECT_EQ(m_kernel.GetDesignSize().width, 1406);
    EXPECT_EQ(m_kernel.GetDesignSize().height, 900);
    EXPECT_EQ(m_kernel.GetResourceSize().width, 1406);
    EXPECT_THAT(m_log.Lines(), ElementsAre("device:resized 1406", "gui:resized 1406"));
}

} // namespace
