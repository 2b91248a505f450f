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

void ScenePixels::SetUp()
{
    ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    SetSysFontRenderer(RenderSysFontText);
    m_kernel = StartDrawingKernel(kPixelWidth, kPixelHeight, [](CSceneManager& manager) {
        manager.RegisterScene("TestBackdrop", [] { return std::make_unique<CBackdropScreen>(); });
    });
    m_kernel->OpenScene("TestBackdrop", CVarSet());
    Frame(0.0f);
}

void ScenePixels::TearDown()
{
    m_kernel.reset();
    SetSysFontRenderer(nullptr);
    rkFileUtils::SetInstance(nullptr);
}

std::vector<uint8_t> ScenePixels::Frame(float dt)
{
    s_context->BindFrame();
    m_kernel->Update(dt);
    m_kernel->Render();
    return s_context->ReadPixels();
}

std::vector<uint8_t> ScenePixels::Settle(const char* name, int frames)
{
    for (int i = 0; i < frames; ++i)
        Frame();
    std::vector<uint8_t> frame = Frame();
    SaveFrame(name, frame, kPixelWidth, kPixelHeight);
    return frame;
}

Pixel ScenePixels::At(const std::vector<uint8_t>& frame, const CElement* element, float fx, float fy) const
{
    const float scale = static_cast<float>(kPixelWidth) / static_cast<float>(m_kernel->GetDesignSize().width);
    const GuiRect& r = element->GetScreenRectangle();
    return PixelAt(frame, kPixelWidth, static_cast<int>((r.x + r.w * fx) * scale),
                   static_cast<int>((r.y + r.h * fy) * scale));
}
