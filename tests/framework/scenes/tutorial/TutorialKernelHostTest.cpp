// The interpreter in a running kernel: its touch hook before the GUI, the screens of the scene
// manager and the kernel's host answering the script.
#include "framework/kernel/SceneManager.h"
#include "framework/scenes/tutorial/TutorialKernelHost.h"
#include "framework/scenes/tutorial/TutorialsExecutor.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/Image.h"
#include "tests/framework/scenes/ScreenTestSupport.h"
#include "tests/support/CountingAllocator.h"

#include <algorithm>
#include <memory>

namespace {

// Each test begins with TestPopup open above SceneBattle in a running kernel, so touches and
// frames take the real path through the kernel; the tutorial is made only by the tests that call
// Start.
class TutorialKernelTest : public ScreenTest {
protected:
    TutorialKernelTest()
    {
        // The screen opened last lies on top: the host later lists TestPopup before SceneBattle.
        OpenAll({"SceneBattle", "TestPopup"});
        m_battle = m_kernel->FindScene("SceneBattle");
    }
    ~TutorialKernelTest() override
    {
        // The kernel holds a plain pointer to the tutorial as its touch hook, so the hook is taken
        // off before the tutorial is destroyed. A test that never called Start passes through here
        // with an empty m_tutorial.
        m_kernel->SetTouchHook(nullptr);
        m_tutorial.reset();
    }

    void Start(const std::string& steps)
    {
        // The executor gets the path of the script and reads the file itself, so the steps have to
        // be on disk first.
        const std::string script = m_folder.Write("tutorials/test", "<script>" + steps + "</script>");
        CTutorialsExecutor::Ports ports;
        // The battle port is left unset, so these scripts use screen and control steps and none
        // that needs a map.
        ports.host = std::make_unique<CKernelTutorialHost>(*m_kernel, m_battle);
        ports.guiRoot = [] { return static_cast<CElement*>(CGuiManager::Instance()); };
        ports.pixelRatio = m_kernel->GetPixelRatio();
        // The assignment destroys the tutorial of an earlier Start while the hook still points at
        // it; the hook is set anew straight after, and no touch may come in between.
        m_tutorial = std::make_unique<CTutorialsExecutor>(std::move(ports), "test", script);
        m_kernel->SetTouchHook(m_tutorial.get());
    }

    // A tap through the kernel, as the window gives it.
    void Tap(const CElement* control)
    {
        // The rectangle is the one from the last layout, so at least one frame must have run since
        // the control was made.
        const GuiRect& rect = control->GetScreenRectangle();
        m_kernel->OnTouchBegan(1, rect.x + rect.w / 2, rect.y + rect.h / 2);
        m_kernel->OnTouchEnded(1, rect.x + rect.w / 2, rect.y + rect.h / 2);
    }
    void TapAt(float x, float y)
    {
        m_kernel->OnTouchBegan(1, x, y);
        m_kernel->OnTouchEnded(1, x, y);
    }
    // Kernel frames, each followed by the tutorial's, as the battle screen runs it.
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
            // Update reports the end with true, and the frames left in the count are then not run.
            if (m_tutorial->Update(1.0f / 60))
                return true;
        }
        return false;
    }
    int Clicks(const std::string& screen) const { return int(std::count(m_log.begin(), m_log.end(), "click:" + screen)); }

    TempDirectory m_folder;
    CSceneBase* m_battle = nullptr;
    std::unique_ptr<CTutorialsExecutor> m_tutorial;
};

TEST_F(TutorialKernelTest, TheHookGatesTheGuiAndTheScriptDrivesTheScreens)
{
    Start(R"(<step name="draw ui rect" string="btn_a"/><step name="wait ui" string="btn_a"/>
             <step name="enter scene" string="ScenePurchase"/><step name="wait enter scene" string="ScenePurchase"/>
             <step name="close scene" string="ScenePurchase"/><step name="wait close scene" string="ScenePurchase"/>
             <step name="finish"/>)");
    ASSERT_TRUE(m_tutorial->IsRunning());
    // The first frame frames the control and moves to step 1, the second lets "wait ui" begin.
    Frames(2);
    const CElement* popupButton = Control(m_kernel->FindScene("TestPopup"), "btn_a");
    ASSERT_NE(popupButton, nullptr);
    EXPECT_EQ(m_tutorial->FindControl("btn_a", "", "", -1), popupButton) << "the top screen is searched first";
    EXPECT_TRUE(m_tutorial->GetHand()->IsVisible());

    TapAt(popupButton->GetScreenRectangle().x + 300, popupButton->GetScreenRectangle().y + 10);
    Frames(1);
    EXPECT_EQ(m_tutorial->GetStepIndex(), 1) << "a tap beside the control is kept from the screens";
    Tap(popupButton);
    EXPECT_EQ(Clicks("TestPopup"), 1) << "the tap on the control reaches its screen";
    // The release itself moves the script to step 2; no frame runs between the tap and this check.
    EXPECT_EQ(m_tutorial->GetStepIndex(), 2);

    // Sixty is a ceiling: Frames returns as soon as the script has ended.
    EXPECT_TRUE(Frames(60)) << "the screen opened and closed and the script ended";
    const std::vector<std::string> returns = Seen("return:");
    EXPECT_NE(std::find(returns.begin(), returns.end(), "TestPopup<ScenePurchase"), returns.end());
    EXPECT_EQ(m_kernel->FindScene("ScenePurchase"), nullptr);
    EXPECT_TRUE(m_logCapture.Reported("there is no progression to keep it"));
    // These are frames of the kernel alone, but the hook is still set, so the next tap does pass
    // through the ended tutorial.
    for (int i = 0; i < 60; ++i)
        Frame();
    Tap(popupButton);
    EXPECT_EQ(Clicks("TestPopup"), 2) << "an ended tutorial keeps nothing from the game";
}

TEST_F(TutorialKernelTest, TheHostKnowsTheGamesScreensAndSurvivesUnknownCommanders)
{
    CKernelTutorialHost host(*m_kernel, m_battle);
    std::vector<std::string> names;
    for (const TutorialScreen& screen : host.GetScreens())
        names.push_back(screen.name);
    EXPECT_EQ(names, (std::vector<std::string>{"TestPopup", "SceneBattle"}));
    EXPECT_TRUE(host.IsOwnerReady());
    EXPECT_TRUE(host.IsKnownScene("SceneBattle"));
    EXPECT_TRUE(host.IsKnownScene("SceneBuildArmy")) << "a screen of the game, built or not";
    EXPECT_FALSE(host.IsKnownScene("SceneNowhere"));
    EXPECT_FALSE(host.IsTalkBusy());

    host.LendGeneral(9999);
    EXPECT_TRUE(m_logCapture.Reported("lends no general 9999"));
    host.LendPrincess(9999);
    host.ClearLentCommanders();

    m_kernel->CloseSceneInstance(m_battle);
    Frame();
    EXPECT_FALSE(host.IsOwnerReady()) << "the owner has gone";
}

// The battle screen steps its tutorial every frame; a tutorial waiting for the player looks the
// open screens and its control up each time and, once warm, allocates nothing doing so.
TEST_F(TutorialKernelTest, AWaitingTutorialsFramesAllocateNothing)
{
    // None of the three conditions comes true here: nobody taps btn_a, TestPopup stays above
    // SceneBattle and ScenePurchase is never opened.
    for (const char* steps : {R"(<step name="draw ui rect" string="btn_a"/><step name="wait ui" string="btn_a"/>)",
                              R"(<step name="wait return scene" string="SceneBattle"/>)",
                              R"(<step name="wait enter scene" string="ScenePurchase"/>)"}) {
        Start(steps);
        Frames(5);
        g_allocations = 0;
        g_counting = true;
        // Only Update runs while counting, since a kernel frame or an expectation could allocate
        // for itself.
        for (int frame = 0; frame < 30; ++frame)
            m_tutorial->Update(1.0f / 60);
        g_counting = false;
        EXPECT_EQ(g_allocations, 0) << steps;
        // A script that had ended would allocate nothing either, so the result counts only if it
        // is still waiting.
        EXPECT_TRUE(m_tutorial->IsRunning()) << steps;
    }
}

} // namespace
