/*
 * Starts the game through optional hooks and then relays events between the kernel, the GUI and
 * the screens. Start-up runs in a fixed order: event receiver, corps, progress, headquarters and
 * its save, war reports, and last the logo scene. Afterwards touches and zooms go to the top scene
 * alone, while pause, resume and resize go to every open one. The scene manager is fetched once in
 * Init, and without it the relays do nothing.
 */
#include "framework/kernel/GameSystem.h"

#include "framework/kernel/IGuiSystem.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneManager.h"
#include "utility/Log.h"
#include "utility/Var.h"

CGameSystem::CGameSystem(GameSystemHooks hooks) : m_hooks(std::move(hooks))
{
}

bool CGameSystem::Init(CKernel* kernel)
{
    m_pSceneManager = kernel->GetSceneManager();
    if (IGuiSystem* gui = kernel->GetGuiSystem())
        gui->SetEventReceiver(this);

    if (m_hooks.initLocalCorps)
        m_hooks.initLocalCorps(*kernel);
    else
        LogInfo("start-up: the two-player sessions are not built yet; no corps to initialise");

    AddStartEntity(kernel, "Progress", m_hooks.createProgress);
    IEntity* headquarters = AddStartEntity(kernel, "Headquarters", m_hooks.createHeadquarters);
    // The save goes into the entity the kernel returned. If the name was already registered, that
    // is the earlier object and not the one the hook just made.
    if (headquarters && m_hooks.loadHeadquarters)
        m_hooks.loadHeadquarters(*headquarters);

    if (m_hooks.loadWarReports)
        m_hooks.loadWarReports(*kernel);
    else
        LogWarning("start-up: the war reports are not built yet");

    if (!m_hooks.withScreens)
        return true;
    // Every screen is a form of the layout file: without it the shell refuses to start.
    if (IGuiSystem* gui = kernel->GetGuiSystem(); gui && !gui->GetLayoutFault().empty()) {
        LogError("start-up: no screen can be opened without the layouts");
        // Still a success: the entities are set up, and only the logo scene is left out.
        return true;
    }
    if (m_pSceneManager)
        m_pSceneManager->OpenScene("SceneLogo", CVarSet());
    else
        LogWarning("start-up: no scene manager, so no logo screen");
    return true;
}

bool CGameSystem::Exit(CKernel* kernel)
{
    // The GUI outlives the game system by one step of the shutdown.
    if (IGuiSystem* gui = kernel->GetGuiSystem())
        gui->SetEventReceiver(nullptr);
    // The kernel's own shutdown has released the entities before systems exit, so on that path
    // this finds only what was added since.
    kernel->ReleaseAllEntities();
    return true;
}

int CGameSystem::OnEvent(const CGuiEvent& event)
{
    if (m_pSceneManager)
        m_pSceneManager->DispatchEvent(event);
    return 0;
}

void CGameSystem::OnZoom(CKernel* kernel, float unused, float delta)
{
    if (IEvent* top = GetTopScene())
        top->OnZoom(kernel, unused, delta);
}

void CGameSystem::OnTouchBegan(CKernel* kernel, int touchId, float x, float y)
{
    CSceneBase* top = m_pSceneManager ? m_pSceneManager->GetTopScene() : nullptr;
    if (!top)
        return;
    // A touch outside the form is first offered to the screen as such. If the screen answers
    // false, the same touch still reaches it as an ordinary one below.
    if (top->IsOutsideForm(x, y) && top->OnTouchOutsideForm(kernel))
        return;
    top->OnTouchBegan(kernel, touchId, x, y);
}

void CGameSystem::OnTouchMoved(CKernel* kernel, int touchId, float x, float y)
{
    if (IEvent* top = GetTopScene())
        top->OnTouchMoved(kernel, touchId, x, y);
}

void CGameSystem::OnTouchEnded(CKernel* kernel, int touchId, float x, float y)
{
    if (IEvent* top = GetTopScene())
        top->OnTouchEnded(kernel, touchId, x, y);
}

bool CGameSystem::OnTouchOutsideForm(CKernel*)
{
    // The game system takes no such touch itself: OnTouchBegan puts the question to the top
    // screen.
    return false;
}

bool CGameSystem::OnBack(CKernel*)
{
    return false;
}

void CGameSystem::OnPause(CKernel* kernel)
{
    if (m_pSceneManager) {
        for (CSceneBase* scene : m_pSceneManager->GetSceneList())
            scene->OnPause(kernel);
    }
    // Saving comes after the screens' OnPause, so whatever they write back there is part of the
    // save.
    if (m_hooks.saveAll)
        m_hooks.saveAll(*kernel);
}

void CGameSystem::OnResume(CKernel* kernel)
{
    if (m_pSceneManager) {
        for (CSceneBase* scene : m_pSceneManager->GetSceneList())
            scene->OnResume(kernel);
    }
}

void CGameSystem::OnScreenResized(CKernel* kernel)
{
    if (m_pSceneManager) {
        for (CSceneBase* scene : m_pSceneManager->GetSceneList())
            scene->OnScreenResized(kernel);
    }
}

IEvent* CGameSystem::GetTopScene() const
{
    return m_pSceneManager ? m_pSceneManager->GetTopScene() : nullptr;
}

IEntity* CGameSystem::AddStartEntity(CKernel* kernel, const char* name,
                                     const std::function<std::unique_ptr<IEntity>()>& create)
{
    // An empty hook is an expected gap and only noted, whereas a hook that returns nothing is
    // logged as an error. Both give null, which the caller must check.
    if (!create) {
        LogInfo("start-up: the entity \"%s\" is not built yet", name);
        return nullptr;
    }
    std::unique_ptr<IEntity> entity = create();
    if (!entity) {
        LogError("start-up: the entity \"%s\" could not be made", name);
        return nullptr;
    }
    // AddEntity asserts that it gets an object, hence the null check above. It also runs the
    // entity's Init before it returns.
    return kernel->AddEntity(name, std::move(entity));
}
