/*
 * Owns the screens and drives them on every update. OpenScene initialises a screen at once but
 * parks it in m_commands, and CloseScene parks only a name; Update runs the loading screen, then
 * the open screens, and then applies the queue in order. ShowLoading starts a full replacement:
 * the loading screen calls back into CloseAllScenes, OpenScene and NotifyLoadingFinished, and
 * Update destroys it once it reports itself finished. FindScene, GetTopScene and IsSceneAlive read
 * both the queue and m_scenes, because a screen may be in either.
 */
#include "framework/kernel/SceneManager.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneLoadingBase.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

CSceneManager::CSceneManager(CreatorRegistration registerCreators) : m_registerCreators(std::move(registerCreators))
{
}

CSceneManager::~CSceneManager() = default;

bool CSceneManager::Init(CKernel* kernel)
{
    if (m_registerCreators)
        m_registerCreators(*this);
    // The contains check keeps an unregistered SceneData from being logged as an error by Create.
    // The screen stays outside m_scenes, so Update, Render and CloseAllScenes pass it by, and only
    // Exit destroys it.
    m_dataScene = m_creators.contains("SceneData") ? Create("SceneData") : nullptr;
    if (!m_dataScene) {
        LogInfo("the screen \"SceneData\" is not built yet: server replies without a screen go nowhere");
        return true;
    }
    m_dataScene->SetKernel(kernel);
    if (!m_dataScene->Init(kernel))
        LogError("the screen \"SceneData\" did not set up: server replies without a screen may go nowhere");
    m_dataScene->OnEntry(CVarSet());
    return true;
}

bool CSceneManager::Exit(CKernel* kernel)
{
    while (!m_scenes.empty()) {
        std::unique_ptr<CSceneBase> scene = std::move(m_scenes.front());
        m_scenes.erase(m_scenes.begin());
        // The false skips OnExit: at shutdown, open and pending screens get Exit alone, whereas
        // the data and loading screens get OnExit first.
        Destroy(kernel, std::move(scene), false);
    }
    // Screens opened in the last frame were initialised too and must be exited as well.
    std::vector<SceneCommand> commands = std::move(m_commands);
    m_commands.clear();
    for (SceneCommand& command : commands) {
        if (command.scene)
            Destroy(kernel, std::move(command.scene), false);
    }
    if (m_dataScene)
        Destroy(kernel, std::move(m_dataScene), true);
    if (m_loading)
        Destroy(kernel, std::move(m_loading), true);
    return true;
}

void CSceneManager::Update(CKernel* kernel, float dt)
{
    // The loading screen goes first, so a target it opens during this call is queued in time to
    // join m_scenes at the end of the same update. Moving m_loading empties it, so IsLoading is
    // already false when its OnExit runs.
    if (m_loading) {
        m_loading->Update(kernel, dt);
        if (m_loading->IsFinished())
            Destroy(kernel, std::move(m_loading), true);
    }

    for (size_t i = 0; i < m_scenes.size(); ++i)
        m_scenes[i]->Update(kernel, dt);

    // By index: a screen's OnExit or OnReturn may queue more, which are applied in this pass too
    // rather than lost when the queue is emptied.
    for (size_t i = 0; i < m_commands.size(); ++i) {
        if (m_commands[i].op == SceneCommand::Open) {
            m_scenes.push_back(std::move(m_commands[i].scene));
        } else {
            // Copied because PopTo takes a reference, and a callback that queues another command
            // can reallocate m_commands while the pop is running.
            const std::string name = m_commands[i].name;
            PopTo(name);
        }
    }
    m_commands.clear();
}

void CSceneManager::Render(CKernel* kernel)
{
    for (size_t i = 0; i < m_scenes.size(); ++i)
        m_scenes[i]->Render(kernel);
}

int CSceneManager::RegisterScene(const std::string& name, SceneCreator creator)
{
    // A name registered again gets the new creator and leaves the count as it was.
    m_creators[name] = std::move(creator);
    return static_cast<int>(m_creators.size());
}

CSceneBase* CSceneManager::OpenScene(const std::string& name, const CVarSet& args)
{
    std::unique_ptr<CSceneBase> created = Create(name);
    if (!created) {
        LogError("the screen \"%s\" was not opened", name.c_str());
        return nullptr;
    }
    CSceneBase* scene = created.get();
    // Queued first, so the screen already counts as the top one during its own Init and OnEntry.
    m_commands.push_back({SceneCommand::Open, std::string(), std::move(created)});
    // Set before Init and OnEntry so that both can read it. The name is empty when the last
    // CloseAllScenes found no open screen.
    if (!m_prevTopName.empty())
        scene->SetPrevSceneName(m_prevTopName);
    CKernel* kernel = GetKernel();
    scene->SetKernel(kernel);
    // Opened all the same: a screen that lacks a part still shows what it has and can be closed.
    if (!scene->Init(kernel))
        LogError("the screen \"%s\" did not set up completely", name.c_str());
    scene->OnEntry(args);
    return scene;
}

bool CSceneManager::ShowLoading(const std::string& name, const CVarSet& args, bool withForm)
{
    if (m_loading) {
        LogError("refused to switch to \"%s\": a loading screen is already shown", name.c_str());
        return false;
    }
    // Made and dropped at once (screens do their work in Init): a switch to a screen that cannot
    // be made would close every screen and leave the player with none.
    if (!Create(name)) {
        LogError("refused to switch to \"%s\": that screen cannot be opened", name.c_str());
        return false;
    }
    std::unique_ptr<CSceneBase> created = Create("SceneLoading");
    if (!created) {
        LogError("cannot switch to \"%s\": the loading screen is not built yet", name.c_str());
        return false;
    }
    RK_ASSERT(dynamic_cast<CSceneLoadingBase*>(created.get()) != nullptr);
    // Ownership passes through release and reset because unique_ptr does not convert to a derived
    // type; the cast relies on the registered SceneLoading deriving from CSceneLoadingBase.
    m_loading.reset(static_cast<CSceneLoadingBase*>(created.release()));
    CSceneLoadingBase* loading = m_loading.get();
    loading->SetNextScene(name, args);
    loading->SetShowForm(withForm);
    CKernel* kernel = GetKernel();
    loading->SetKernel(kernel);
    if (!loading->Init(kernel))
        LogError("the loading screen did not set up completely; it still switches to \"%s\"", name.c_str());
    loading->OnEntry(CVarSet());
    return true;
}

CSceneBase* CSceneManager::CloseScene(const std::string& name)
{
    if (!name.empty()) {
        CSceneBase* scene = FindScene(name);
        if (!scene)
            return nullptr;
        // Until Update pops the screen, this mark makes IsSceneAlive deny it once it is in the
        // open list, and DispatchEvent withhold clicks from it when it is on top. An empty name
        // marks no screen.
        scene->SetClosing();
    }
    m_commands.push_back({SceneCommand::CloseTo, name, nullptr});
    return m_scenes.size() >= 2 ? m_scenes[m_scenes.size() - 2].get() : nullptr;
}

void CSceneManager::CloseAllScenes()
{
    m_prevTopName = m_scenes.empty() ? std::string() : m_scenes.back()->GetName();
    PopAll();
}

CSceneBase* CSceneManager::FindScene(const std::string& name) const
{
    for (const SceneCommand& command : m_commands) {
        if (command.scene && command.scene->GetName() == name)
            return command.scene.get();
    }
    for (size_t i = m_scenes.size(); i-- > 0;) {
        if (m_scenes[i]->GetName() == name)
            return m_scenes[i].get();
    }
    if (m_dataScene && m_dataScene->GetName() == name)
        return m_dataScene.get();
    return nullptr;
}

CSceneBase* CSceneManager::GetTopScene() const
{
    // Close commands carry no screen and are skipped. With A and B open and C, then D pending, the
    // answer is D.
    for (size_t i = m_commands.size(); i-- > 0;) {
        if (m_commands[i].scene)
            return m_commands[i].scene.get();
    }
    return m_scenes.empty() ? nullptr : m_scenes.back().get();
}

CSceneBase* CSceneManager::GetSceneBelow(const CSceneBase* scene) const
{
    for (size_t i = 1; i < m_scenes.size(); ++i) {
        if (m_scenes[i].get() == scene)
            return m_scenes[i - 1].get();
    }
    return nullptr;
}

std::vector<CSceneBase*> CSceneManager::GetSceneList() const
{
    std::vector<CSceneBase*> list;
    list.reserve(m_scenes.size());
    for (const std::unique_ptr<CSceneBase>& scene : m_scenes)
        list.push_back(scene.get());
    return list;
}

// Compares addresses and never reads through the argument, so a pointer kept from a screen since
// deleted can be asked about. A new screen at the same address would match; the serial tells the
// two apart.
bool CSceneManager::IsSceneAlive(const CSceneBase* scene) const
{
    if (!scene)
        return false;
    if (scene == m_dataScene.get())
        return true;
    for (const SceneCommand& command : m_commands) {
        if (command.scene && command.scene.get() == scene)
            return true;
    }
    for (const std::unique_ptr<CSceneBase>& open : m_scenes) {
        if (open.get() == scene)
            return !open->IsClosing();
    }
    return false;
}

int CSceneManager::DispatchEvent(const CGuiEvent& event)
{
    if (m_loading)
        return m_loading->OnGuiEvent(event);
    if (m_scenes.empty())
        return 0;
    if (event.type == GUI_EVENT_NOTIFY && event.code == GUI_NOTIFY_ANIMATION_END) {
        // Every open screen hears that an animation ended, also those below a popup.
        int result = 0;
        for (size_t i = m_scenes.size(); i-- > 0;)
            result = m_scenes[i]->OnGuiEvent(event);
        return result;
    }
    CSceneBase* top = m_scenes.back().get();
    // An event refused here is dropped, not passed to the screen below.
    if (top->IsClosing() || IsHeldBack(top, event))
        return 0;
    return top->OnGuiEvent(event);
}

bool CSceneManager::IsHeldBack(CSceneBase* top, const CGuiEvent& event) const
{
    if (event.type != GUI_EVENT_NOTIFY || !m_busyCheck)
        return false;
    // Form openings and fade ends finish what the screen started; they always arrive.
    const int code = event.code;
    // Animation ends need no mention here, since DispatchEvent has delivered them before asking.
    if (code == GUI_NOTIFY_FORM_OPENED || code == GUI_NOTIFY_FADE_IN_END || code == GUI_NOTIFY_FADE_OUT_END)
        return false;
    return m_busyCheck() && top->BlockInputWhileBusy(GetKernel());
}

void CSceneManager::NotifyLoadingFinished()
{
    // Looks at m_scenes only, so a newly opened screen hears this only after Update has applied
    // its opening; a pending one is not told.
    if (!m_scenes.empty())
        m_scenes.back()->OnLoadingFinished();
}

std::unique_ptr<CSceneBase> CSceneManager::Create(const std::string& name) const
{
    const auto found = m_creators.find(name);
    if (found == m_creators.end()) {
        LogError("there is no screen named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second();
}

void CSceneManager::PopTo(const std::string& name)
{
    if (m_scenes.empty())
        return;
    std::string lastPopped;
    if (name.empty()) {
        lastPopped = m_scenes.back()->GetName();
        Pop(m_scenes.size() - 1);
    } else {
        // Searching from the top picks the uppermost screen of that name. With A, B and C open and
        // a close to B, target is 1: C and then B are popped, and A gets OnReturn with "B".
        size_t target = m_scenes.size();
        for (size_t i = m_scenes.size(); i-- > 0;) {
            if (m_scenes[i]->GetName() == name) {
                target = i;
                break;
            }
        }
        while (target < m_scenes.size()) {
            lastPopped = m_scenes.back()->GetName();
            Pop(m_scenes.size() - 1);
        }
    }
    if (!m_scenes.empty())
        m_scenes.back()->OnReturn(lastPopped);
}

void CSceneManager::PopAll()
{
    // Goes from the bottom up, unlike PopTo, and calls no OnReturn. A screen opened by an OnExit
    // goes to m_commands, so it does not prolong the loop.
    while (!m_scenes.empty())
        Pop(0);
}

void CSceneManager::Pop(size_t index)
{
    std::unique_ptr<CSceneBase> scene = std::move(m_scenes[index]);
    m_scenes.erase(m_scenes.begin() + static_cast<std::ptrdiff_t>(index));
    Destroy(GetKernel(), std::move(scene), true);
}

// Takes ownership, so the screen is deleted when the call ends, after its last callback has run.
void CSceneManager::Destroy(CKernel* kernel, std::unique_ptr<CSceneBase> scene, bool exitFirst)
{
    if (exitFirst)
        scene->OnExit();
    scene->Exit(kernel);
}
