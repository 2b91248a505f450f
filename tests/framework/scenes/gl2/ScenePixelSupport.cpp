/*
 * Puts the game's screens over the bundle's files and into an offscreen frame for the pixel
 * suites. UseBundleWithSystemFonts sets two process-wide hooks, the file access and the font
 * renderer, before the kernel starts, and LetGoOfBundle clears them once the kernel is gone.
 * ScenePixels::SetUp goes through that start and then opens the backdrop its tests draw over.
 */
#include "tests/framework/scenes/gl2/ScenePixelSupport.h"

#include "core/text/SysFontText.h"
#include "framework/kernel/SceneManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
#include "tests/framework/scenes/ScreenTestKernel.h"
#include "utility/Var.h"

namespace {

// A screen under the pop-ups: the sample sheet of controls, so that what covers it shows.
class CBackdropScreen : public CSceneFormBase {
public:
    CBackdropScreen() : CSceneFormBase("TestBackdrop") {}
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet&) override { return LoadForm("frm_demo_controls", false); }
};

} // namespace

bool CloseVersionRewardClaim(CKernel& kernel)
{
    const auto* claim = dynamic_cast<const CSceneFormBase*>(kernel.FindScene("SceneClaim"));
    // With no claim scene or no form in it the button stays null, which ends in false instead of a
    // crash.
    CElement* button = claim && claim->GetForm() ? claim->GetForm()->FindChild("btn_ok") : nullptr;
    if (!button)
        return false;
    button->Notify(GUI_NOTIFY_CLICK, 0);
    return true;
}

std::unique_ptr<CKernel> StartDrawingKernel(int width, int height, std::function<void(CSceneManager&)> moreScenes)
{
    GamePlatformServices platform;
    platform.deviceId = [] { return std::string("pixel-test-device"); };
    platform.registerMoreScenes = std::move(moreScenes);
    return StartScreenTestKernel(platform, width, height);
}

void UseBundleWithSystemFonts(const TempDirectory& documents)
{
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents.Path()}));
    SetSysFontRenderer(RenderSysFontText);
}

void LetGoOfBundle()
{
    SetSysFontRenderer(nullptr);
    rkFileUtils::SetInstance(nullptr);
}

void ScenePixels::SetUp()
{
    // The factory travels with the kernel's start, so TestBackdrop is known before OpenScene asks
    // for it. Without a context the macro returns here, before the null m_kernel is used.
    ASSERT_NO_FATAL_FAILURE(StartDrawing([](CSceneManager& manager) {
        manager.RegisterScene("TestBackdrop", [] { return std::make_unique<CBackdropScreen>(); });
    }));
    m_kernel->OpenScene("TestBackdrop", CVarSet());
    Frame(0.0f);
}

Pixel ScenePixels::At(const std::vector<uint8_t>& frame, const CElement* element, float fx, float fy) const
{
    // The width alone gives the scale, as both sides shrink alike: 1024 / 1440 and 640 / 900 are
    // both about 0.711. Design x 720 lands on pixel column 512.
    const float scale = static_cast<float>(kPixelWidth) / static_cast<float>(m_kernel->GetDesignSize().width);
    const GuiRect& r = element->GetScreenRectangle();
    return PixelAt(frame, kPixelWidth, static_cast<int>((r.x + r.w * fx) * scale),
                   static_cast<int>((r.y + r.h * fy) * scale));
}
