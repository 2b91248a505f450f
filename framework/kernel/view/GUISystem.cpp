/*
 * Connects the kernel to the single GUI manager. Init gathers the settings, starts the manager,
 * gives it hooks back into the kernel and creates the action manager; drawing, touches and
 * notifications are then passed straight on. Init must come before Update, which uses the action
 * manager untested. Exit takes down in turn the GUI's contents, the manager, the hooks and the
 * actions.
 */
#include "framework/kernel/view/GUISystem.h"

#include "framework/kernel/IKeyboard.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "framework/kernel/TextSystem.h"
#include "gui/layout/ControlFactory.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/elements/GuiManager.h"

namespace {

// Orientations 2 and 3 turn the screen: the GUI gets the design size the other way round.
GuiSize GuiDesignSize(const CKernel& kernel)
{
    const KernelSize design = kernel.GetDesignSize();
    const auto width = static_cast<float>(design.width);
    const auto height = static_cast<float>(design.height);
    // A 1024 by 768 design in orientation 3 becomes 768 by 1024.
    return kernel.GetOrientation() >= 2 ? GuiSize{height, width} : GuiSize{width, height};
}

} // namespace

CGUISystem::CGUISystem() = default;
// Defaulted here because destroying m_actions needs the complete CGUIActionManager, whose header
// is included above.
CGUISystem::~CGUISystem() = default;

bool CGUISystem::Init(CKernel* kernel)
{
    CGuiSettings settings;
    settings.designSize = GuiDesignSize(*kernel);
    const SafeAreaInsets& insets = kernel->GetSafeAreaInsets();
    settings.safeArea = {insets.left, insets.top, insets.right, insets.bottom};
    settings.layoutFile = kernel->GetLayoutFile();
    if (const CTextSystem* texts = kernel->GetTextSystem()) {
        // The address of the text system's own table, which a language change refills in place.
        settings.texts = &texts->GetStringTable();
        settings.language = texts->GetLanguage();
    }
    settings.factory = &CControlFactory::Instance();
    settings.retina = kernel->IsRetina();
    settings.tablet = kernel->IsPadLayout();
    // The GUI still runs without its pictures or layouts (each logged): what it can show, it shows.
    const bool complete = CGuiManager::Instance()->Init(settings);
    // Edit boxes type through whatever keyboard the shell gave the kernel.
    CGuiManager::SetKeyboardHook({[kernel](CEditBox* box) {
                                      // Looked up on every call, so a keyboard given to the kernel
                                      // after Init is used too; without one the request is
                                      // dropped.
                                      if (IKeyboard* keyboard = kernel->GetKeyboard())
                                          keyboard->OpenKeyboard(box);
                                  },
                                  [kernel] {
                                      if (IKeyboard* keyboard = kernel->GetKeyboard())
                                          keyboard->CloseKeyboard();
                                  }});
    // A blurry box draws again what lies under the GUI: the world's entities, then the screens.
    CGuiManager::SetScenePainters({[kernel] { kernel->RenderEntities(); },
                                   [kernel] {
                                       if (CSceneManager* screens = kernel->GetSceneManager())
                                           kernel->RenderEntityTree(screens);
                                   }});
    m_actions = std::make_unique<CGUIActionManager>();
    // Returned last, so the hooks and the action manager are in place even when the manager
    // reports a failure.
    return complete;
}

std::string CGUISystem::GetLayoutFault() const
{
    return CGuiManager::HasInstance() ? CGuiManager::Instance()->GetLayoutFault() : std::string();
}

bool CGUISystem::Exit(CKernel*)
{
    CGuiManager* gui = CGuiManager::Instance();
    gui->RemoveAllChildren();
    gui->ReleaseImages();
    gui->ReleaseUIShape();
    CGuiManager::DestroyInstance();
    // Both sets of hooks capture the kernel pointer and are set through static calls rather than
    // on the instance, so they are cleared separately and none is left pointing at a kernel that
    // is gone.
    CGuiManager::SetKeyboardHook({});
    CGuiManager::SetScenePainters({});
    m_actions.reset();
    return true;
}

void CGUISystem::Update(CKernel*, float dt)
{
    CGuiManager::Instance()->Update(dt);
    m_actions->Update(dt);
}

void CGUISystem::Render(CKernel*)
{
    CGuiManager::Instance()->Render();
}

void CGUISystem::LayoutRoots(CKernel*)
{
    CGuiManager::Instance()->LayoutRoots();
}

bool CGUISystem::DispatchTouch(int phase, int touchId, float x, float y)
{
    return CGuiManager::Instance()->DispatchEvent(CGuiEvent::Touch(phase, x, y, touchId)) == GUI_EVENT_TAKEN;
}

void CGUISystem::SetEventReceiver(IEventReceiver* receiver)
{
    CGuiManager::Instance()->SetEventReceiver(receiver);
}

void CGUISystem::PostNotification(int value)
{
    CGuiManager::Instance()->OnEvent(CGuiEvent::Notify(nullptr, GUI_NOTIFY_CODE, value));
}

void CGUISystem::OnScreenResized(CKernel* kernel)
{
    // Same rule as in Init, so a turn into orientation 2 or 3 swaps the sides here too.
    CGuiManager::Instance()->SetDesignSize(GuiDesignSize(*kernel));
}
