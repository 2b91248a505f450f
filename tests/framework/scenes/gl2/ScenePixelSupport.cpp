#include "tests/framework/scenes/gl2/ScenePixelSupport.h"

#include "core/text/SysFontText.h"
#include "framework/data/DataSystem.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/GameSystem.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TextSystem.h"
#include "framework/kernel/view/FontManagerHooks.h"
#include "framework/kernel/view/GUISystem.h"
#include "framework/kernel/view/RenderSystem.h"
#include "framework/scenes/base/SceneFactory.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "platform/linux/sysfont/rkSysFontRasterizer.h"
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

CKernelRegistration DrawingKernelRegistration(std::function<void(CSceneManager&)> moreScenes)
{
    CKernelRegistration registration;
    registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
    registration.AddSystem("DataSystem", [] { return std::make_unique<CDataSystem>(); })
        .AddSystem("RenderSystem", [] { return std::make_unique<CRenderSystem>(); })
        .AddSystem("TextSystem", [] { return std::make_unique<CTextSystem>(FontManagerHooks()); })
        .AddSystem("GUISystem", [] { return std::make_unique<CGUISystem>(); })
        .AddSystem("SceneManager",
                   [moreScenes] {
                       return std::make_unique<CSceneManager>([moreScenes](CSceneManager& manager) {
                           RegisterSceneCreators(manager);
                           if (moreScenes)
                               moreScenes(manager);
                       });
                   })
        .AddSystem("GameSystem", [] {
            GameSystemHooks hooks;
            hooks.withScreens = false;
            return std::make_unique<CGameSystem>(hooks);
        });
    return registration;
}

void ScenePixels::SetUp()
{
    ASSERT_NE(s_context, nullptr) << "no offscreen OpenGL ES 2 context";
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, m_documents.Path()}));
    SetSysFontRenderer(RenderSysFontText);
    m_kernel = std::make_unique<CKernel>(DrawingKernelRegistration([](CSceneManager& manager) {
        manager.RegisterScene("TestBackdrop", [] { return std::make_unique<CBackdropScreen>(); });
    }));
    m_kernel->Init(kPixelWidth, kPixelHeight, 0, 2, nullptr, 1.0f);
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
