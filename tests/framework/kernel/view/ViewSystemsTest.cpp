// The game's drawing systems in a kernel over an offscreen context: the graphics device set up from
// the kernel's metrics, the GUI from its layout file and texts, laid out and drawn in the kernel's
// frame, the particle effects ticked, and everything released at shutdown.
#include "core/text/SysFontText.h"
#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/effects/rkEffect.h"
#include "core/effects/rkEffectManager.h"
#include "core/graphics/rkShapeRes.h"
#include "core/graphics/rkShapeResManager.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/IRotatedView.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/TextSystem.h"
#include "framework/kernel/view/FontManagerHooks.h"
#include "framework/kernel/view/GUISystem.h"
#include "framework/kernel/view/MotionSystem.h"
#include "framework/kernel/view/RenderSystem.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"
#include "gui/actions/UIActionTween.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/gl/GLTestContext.h"
#include "tests/support/gl/OffscreenSuite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 300;

// Each test gets a whole kernel of its own over the suite's shared offscreen context. File access
// and the text renderer are process-wide, so SetUp installs them before the kernel loads anything,
// and TearDown takes them away after it.
class ViewSystems : public OffscreenSuite<kWidth, kHeight> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use s_context
        // without checking it.
        ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
        rkFileUtils::SetInstance(
            std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
        SetSysFontRenderer(RenderSysFontText);
        StartKernel(nullptr);
    }

    // The camera, when given, is the kernel's "Camera" entity.
    void StartKernel(IEntity* camera)
    {
        // The old kernel goes before the new one is built: the GUI manager and the graphics device
        // are single instances, which two living kernels would share.
        m_kernel.reset();
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
        // The factory wraps the same raw pointer in a new unique_ptr at each call, so it must run
        // only once for a camera. Whoever receives the result owns the camera, and the test must
        // not delete it.
        if (camera)
            registration.AddEntity("Camera", [camera] { return std::unique_ptr<IEntity>(camera); });
        registration.AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); })
            .AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); })
            .AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); })
            .AddSystem("MotionSystem", [] { return std::make_unique<CMotionSystem>(); });
        m_kernel = std::make_unique<CKernel>(registration);
        // A tablet's layout over the frame: 1152 x 720 design units drawn at 480 x 300 pixels.
        m_kernel->Init(kWidth, kHeight, 0, 2, nullptr, 1.0f);
    }

    void TearDown() override
    {
        // The kernel is destroyed while the text renderer and the file access its systems were
        // started with are still in place.
        m_kernel.reset();
        SetSysFontRenderer(nullptr);
        rkFileUtils::SetInstance(nullptr);
    }

    // One whole frame: the target is bound before the kernel draws, so the pixels read back are
    // the ones it drew. They come as four bytes each, row after row.
    std::vector<uint8_t> Frame()
    {
        s_context->BindFrame();
        m_kernel->Update(1.0f / 60);
        m_kernel->Render();
        return s_context->ReadPixels();
    }

    TempDirectory m_documents;
    std::unique_ptr<CKernel> m_kernel;
};

// The expected widths keep the window's shape at a design height of 900: 900 * 480 / 300 = 1440,
// and after the resize 900 * 600 / 300 = 1800.
TEST_F(ViewSystems, TheDeviceAndTheGuiTakeTheKernelsMetrics)
{
    const rkGraphics& device = rkGL2Graphics::GetInstance();
    EXPECT_EQ(device.GetDesignWidth(), 1440);
    EXPECT_EQ(device.GetDesignHeight(), 900);
    EXPECT_EQ(device.GetDeviceWidth(), kWidth);
    EXPECT_TRUE(device.IsTablet());
    EXPECT_EQ(CGuiManager::GetResourceSize().w, 1440);
    EXPECT_GT(CGuiManager::Instance()->GetLayoutCount(), 0);

    m_kernel->Resize(600, 300);
    EXPECT_EQ(device.GetDesignWidth(), 1800);
    EXPECT_EQ(device.GetDeviceWidth(), 600);
    EXPECT_EQ(CGuiManager::GetResourceSize().w, 1800);
    EXPECT_EQ(CGuiManager::Instance()->GetLocalScreenRect().w, 1800);
}

// The bundle holds everything the GUI loads at start: layouts, pictures, fonts, texts and the
// "uishape" hit-test masks made from the pictures.
TEST_F(ViewSystems, TheGuiStartsOnTheBundleWithNothingLogged)
{
    // SetUp has already started a kernel by now, so a second start is needed to have the loading
    // itself happen under the capture.
    LogCapture log;
    StartKernel(nullptr);
    Frame();
    EXPECT_THAT(log.Lines(), testing::IsEmpty());

    rkShapeRes* shapes = rkShapeResManager::GetInstance().GetShapeRes("uishape");
    ASSERT_NE(shapes, nullptr);
    const rkShapeMask* seal = shapes->GetMask("btn_close.png");
    ASSERT_NE(seal, nullptr);
    EXPECT_TRUE(seal->HitTest(22, 22));
    EXPECT_FALSE(seal->HitTest(1, 1)) << "the close seal is round";
    rkShapeResManager::GetInstance().ReleaseShapeRes(shapes);
}

TEST_F(ViewSystems, AFormOfTheLayoutFileIsLaidOutAndDrawnInTheKernelsFrame)
{
    CElement* form = CGuiManager::Instance()->AddLayoutElement("frm_demo_controls", nullptr);
    ASSERT_NE(form, nullptr);
    const std::vector<uint8_t> frame = Frame();
    SaveFrame("kernel_gui_frame", frame, kWidth, kHeight);
    EXPECT_GT(form->GetDesiredSize().w, 0) << "the kernel's update ends with the layout pass";
    // Red, green and blue are packed into one key and alpha is left out, so pixels that differ
    // only in alpha count as one colour. A blank frame would give a single key.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        colours.insert(uint32_t(frame[i]) << 16 | uint32_t(frame[i + 1]) << 8 | frame[i + 2]);
    EXPECT_GT(colours.size(), 32u) << "pictures and texts, not a blank frame";

    // The store veil darkens the same frame.
    m_kernel->SetState(CKernel::StoreTransaction);
    const std::vector<uint8_t> veiled = Frame();
    SaveFrame("kernel_gui_frame_veiled", veiled, kWidth, kHeight);
    // The sums reach at most 480 * 300 * 3 * 255 = 110,160,000, which fits even a 32-bit long.
    long lit = 0;
    long veiledLit = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        lit += frame[i] + frame[i + 1] + frame[i + 2];
        veiledLit += veiled[i] + veiled[i + 1] + veiled[i + 2];
    }
    // Comparing the sums as a ratio makes the check independent of how bright the form itself is;
    // the veil has to take away about half the light.
    EXPECT_NEAR(double(veiledLit) / double(lit), 0.5, 0.05);
}

// The screens' animations run in the kernel's frame: the GUI system owns and steps them.
TEST_F(ViewSystems, TheGuiSystemStepsItsAnimationsInTheKernelsFrame)
{
    CGUIActionManager* actions = m_kernel->GetActionManager();
    ASSERT_NE(actions, nullptr);
    CElement* form = CGuiManager::Instance()->AddLayoutElement("frm_demo_controls", nullptr);
    ASSERT_NE(form, nullptr);
    // The move takes half a second from 0 to 100, so 15 frames of 1/60 s bring it to 50. One frame
    // is worth about 3.3 units, and the tolerance of 4 allows the action to be one frame early or
    // late.
    actions->CreateMoveX(0.5f, 0.0f, 100.0f)->Run(form);
    for (int frame = 0; frame < 15; ++frame)
        Frame();
    float x = 0;
    float y = 0;
    form->GetPosition(x, y);
    EXPECT_NEAR(x, 50.0f, 4.0f) << "half way after a quarter second of frames";
    // These frames bring the total to 0.75 s, well past the end: the position has to stop exactly
    // at 100 and the finished action has to leave the running list.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    form->GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_EQ(actions->GetRunningCount(), 0);
}

// Fight numbers the kernel is given stand in the map's tilted view, which the camera entity keeps.
TEST_F(ViewSystems, TheFightNumbersDrawInTheCamerasTiltedView)
{
    // The camera is both an entity, so that the kernel can hold it, and a rotated view, so that
    // the motion system can draw through it. The counter is mutable because ApplyRotatedView is
    // const.
    struct CountingCamera : IEntity, IRotatedView {
        bool Init(CKernel*) override { return true; }
        bool Exit(CKernel*) override { return true; }
        void ApplyRotatedView() const override { ++applied; }
        void ProjectRotated(float x, float y, float, float& screenX, float& screenY) const override
        {
            screenX = x;
            screenY = y;
        }
        mutable int applied = 0;
    };
    // A raw pointer, because ownership passes on through StartKernel's factory; it stays usable
    // here while m_kernel lives.
    auto* camera = new CountingCamera;
    StartKernel(camera);
    auto* motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
    ASSERT_NE(motion, nullptr);
    m_kernel->ShowFightNumber("12", 0xFF00FFFFu, 720, 0, 0);
    ASSERT_EQ(motion->GetFightNumbers()->GetActive().size(), 1u) << "the kernel hands numbers to the motion system";
    Frame();
    EXPECT_EQ(camera->applied, 1);
}

// A fight number draws once its delay is over, in its colour, centred on its x at its rise.
TEST_F(ViewSystems, TheMotionSystemDrawsTheFightNumbersWhoseDelayIsOver)
{
    auto* motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
    ASSERT_NE(motion, nullptr);
    // The colour's lowest byte is red, then green, then blue, with alpha on top: 0xFF00FFFF is
    // yellow and 0xFFFF00FF magenta. An x of 720 is the middle of the 1440 design units.
    motion->AddFightNumber("88", 0xFF00FFFFu, 720, 0, 0);
    motion->AddFightNumber("88", 0xFFFF00FFu, 720, 0, 1.0f);
    // One frame passes 1/60 s, so the number with a delay of 1 s is still waiting when the pixels
    // are read.
    const std::vector<uint8_t> frame = Frame();
    SaveFrame("kernel_fight_numbers", frame, kWidth, kHeight);
    int yellow = 0;
    int magenta = 0;
    // Starting at opposite ends lets the first yellow pixel set both bounds. With no yellow pixel
    // the middle would come out as (480 + 0) / 2 = 240, just the wanted value, so the count of
    // yellow pixels has to be checked too.
    int left = kWidth;
    int right = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Pixel p = PixelAt(frame, kWidth, x, y);
            // The thresholds leave room for digit edges that blend into the background.
            if (p.r > 160 && p.g > 160 && p.b < 80) {
                ++yellow;
                left = std::min(left, x);
                right = std::max(right, x);
            }
            magenta += p.r > 160 && p.b > 160 && p.g < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 10) << "the number whose delay is over is drawn";
    EXPECT_EQ(magenta, 0) << "the delayed one is not";
    EXPECT_NEAR((left + right) / 2.0, kWidth / 2.0, 3.0) << "centred on its x";
}

TEST_F(ViewSystems, TheMotionSystemTicksTheEffectsAndShutdownReleasesTheGui)
{
    // A stopped weather effect is ticked away once its particles have gone.
    rkEffectManager& effects = rkEffectManager::GetInstance();
    rkEffect* effect = effects.AddEffect(0, "effect/effect_rain.xml", true);
    ASSERT_NE(effect, nullptr);
    effect->Start(200, 100, 1, 0);
    for (int frame = 0; frame < 10; ++frame)
        m_kernel->Update(0.05f);
    ASSERT_EQ(effects.GetEffectCount(0), 1);
    // Stopping with false lets the particles already in the air live on, so the effect is still
    // counted for a while.
    effect->Stop(false);
    auto* motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
    ASSERT_NE(motion, nullptr);
    motion->AddFightNumber("-7", 0xFFFFFFFFu, 100, 100, 0);
    Frame();
    EXPECT_EQ(motion->GetFightNumbers()->GetActive().size(), 1u);
    // These updates add up to 5 s, enough for both the number to fade and the last rain to fall.
    // The effect pointer must not be used after them, since the manager has dropped the effect.
    for (int frame = 0; frame < 100; ++frame)
        m_kernel->Update(0.05f);
    EXPECT_TRUE(motion->GetFightNumbers()->GetActive().empty()) << "the motion system ticks its numbers";
    EXPECT_EQ(effects.GetEffectCount(0), 0);

    // Shut down by hand so that the missing GUI instance can be seen while the kernel object still
    // exists; TearDown destroys it afterwards.
    m_kernel->Shutdown();
    EXPECT_FALSE(CGuiManager::HasInstance());
}

// Once warm, a frame of the game's window (update with the layout pass, draw with the GUI, the
// effects and the fight numbers) allocates nothing.
TEST_F(ViewSystems, AWarmFrameAllocatesNothing)
{
    ASSERT_NE(CGuiManager::Instance()->AddLayoutElement("frm_demo_controls", nullptr), nullptr);
    rkEffect* rain = rkEffectManager::GetInstance().AddEffect(0, "effect/effect_rain.xml", true);
    ASSERT_NE(rain, nullptr);
    rain->Start(720, 450, 1, 0);
    auto* motion = dynamic_cast<CMotionSystem*>(m_kernel->GetSystem("MotionSystem"));
    ASSERT_NE(motion, nullptr);
    // A second of frames lets buffers and pools grow to the size they need before anything is
    // counted.
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    // The number is added and drawn once before the count starts, so the cost of its first
    // appearance stays out. It is still on screen through the half second that follows.
    motion->AddFightNumber("-120", 0xFFFFFFFFu, 300, 300, 0);
    Frame();
    g_allocations = 0;
    g_counting = true;
    // Frame() is not used here because it returns the pixels in a new vector, which would itself
    // be counted.
    for (int frame = 0; frame < 30; ++frame) {
        m_kernel->Update(1.0f / 60);
        m_kernel->Render();
    }
    // Counting stops before the check, since a failing expectation builds its message on the heap.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    // The effect manager is shared by the whole process, so the rain is removed here and later
    // tests that count effects do not find it.
    rkEffectManager::GetInstance().Clear();
}

} // namespace
