/*
 * Implements the fakes that kernel tests plug in for real systems, entities and screens. Every
 * fake writes a line to a CallLog it holds by reference, so the log has to outlive the kernel that
 * owns the fakes. The factory helpers return functions that the kernel or scene manager runs
 * later, and they copy names for that reason. The optional hooks run after the line is written, so
 * whatever a hook causes appears below the call that triggered it.
 */
#include "tests/framework/kernel/KernelTestSupport.h"

#include "framework/kernel/GuiEvent.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"

std::vector<std::string> CallLog::With(const std::string& prefix) const
{
    std::vector<std::string> found;
    for (const std::string& line : m_lines) {
        // With the prefix "update:", the line "update:Camera" is returned as "Camera"; lines of
        // other kinds are skipped and the order is kept.
        if (line.starts_with(prefix))
            found.push_back(line.substr(prefix.size()));
    }
    return found;
}

// Logged apart from "exit:", so tests can tell when an entity is freed and not just when it is
// told to stop.
FakeEntity::~FakeEntity()
{
    m_log.Add("delete:" + m_name);
}

bool FakeEntity::Init(CKernel* kernel)
{
    m_log.Add("init:" + m_name);
    if (onInit)
        onInit(kernel);
    return true;
}

bool FakeEntity::Exit(CKernel*)
{
    m_log.Add("exit:" + m_name);
    return true;
}

void FakeEntity::Update(CKernel* kernel, float dt)
{
    m_log.Add("update:" + m_name);
    // Stored before the hook runs; it stays at -1 until the first update, which shows that none
    // has happened.
    lastDt = dt;
    if (onUpdate)
        onUpdate(kernel);
}

void FakeEntity::Render(CKernel* kernel)
{
    m_log.Add("render:" + m_name);
    if (onRender)
        onRender(kernel);
}

// The child is put straight into m_children without a call to its Init, so no "init:" line
// appears. The returned pointer does not own the child.
FakeEntity* FakeEntity::AddFakeChild(const std::string& name)
{
    auto child = std::make_unique<FakeEntity>(name, m_log);
    // Taken before the move below, which leaves the unique_ptr empty.
    FakeEntity* added = child.get();
    m_children.push_back({name, std::move(child)});
    return added;
}

CKernelRegistration::Factory FakeFactory(const std::string& name, CallLog& log)
{
    // The name is copied because the factory runs after this function has returned; the log is
    // captured by reference and must still exist then.
    return [name, &log] { return std::make_unique<FakeEntity>(name, log); };
}

CKernelRegistration FakeSystems(std::initializer_list<const char*> names, CallLog& log)
{
    CKernelRegistration registration;
    for (const char* name : names)
        registration.AddSystem(name, FakeFactory(name, log));
    return registration;
}

FakeScene::~FakeScene()
{
    m_log.Add("delete:" + GetName());
}

bool FakeScene::Init(CKernel*)
{
    m_log.Add("init:" + GetName());
    return true;
}

bool FakeScene::Exit(CKernel*)
{
    m_log.Add("exit:" + GetName());
    return true;
}

void FakeScene::Update(CKernel*, float)
{
    m_log.Add("update:" + GetName());
}

void FakeScene::Render(CKernel*)
{
    m_log.Add("render:" + GetName());
}

bool FakeScene::OnEntry(const CVarSet& args)
{
    // The number of arguments follows the slash, so an empty set gives "/0".
    m_log.Add("entry:" + GetName() + "/" + std::to_string(args.Count()));
    return true;
}

void FakeScene::OnExit()
{
    m_log.Add("onexit:" + GetName());
    if (onExit)
        onExit();
}

void FakeScene::OnLoadingFinished()
{
    m_log.Add("loaded:" + GetName());
}

void FakeScene::OnReturn(const std::string& poppedName)
{
    // Reads as "return:" with the screen that is uncovered, then "<" and the name of the one that
    // was popped.
    m_log.Add("return:" + GetName() + "<" + poppedName);
}

void FakeScene::OnTouchBegan(CKernel*, int touchId, float, float)
{
    m_log.Add("touch:" + GetName() + " began " + std::to_string(touchId));
}

void FakeScene::OnTouchMoved(CKernel*, int touchId, float, float)
{
    m_log.Add("touch:" + GetName() + " moved " + std::to_string(touchId));
}

void FakeScene::OnTouchEnded(CKernel*, int touchId, float, float)
{
    m_log.Add("touch:" + GetName() + " ended " + std::to_string(touchId));
}

void FakeScene::OnPause(CKernel*)
{
    m_log.Add("pause:" + GetName());
}

void FakeScene::OnResume(CKernel*)
{
    m_log.Add("resume:" + GetName());
}

bool FakeScene::OnGuiEvent(const CGuiEvent& event)
{
    m_log.Add("gui:" + GetName() + " " + std::to_string(event.code));
    return true;
}

// Unlike FakeScene, this class writes its name as fixed text, matching the name FakeScreens
// registers it under.
FakeLoadingScene::~FakeLoadingScene()
{
    m_log.Add("delete:SceneLoading");
}

bool FakeLoadingScene::Init(CKernel*)
{
    m_log.Add("init:SceneLoading");
    return true;
}

bool FakeLoadingScene::Exit(CKernel*)
{
    m_log.Add("exit:SceneLoading");
    return true;
}

bool FakeLoadingScene::OnEntry(const CVarSet&)
{
    // With "SceneMain" as the next screen and the form shown, the line is
    // "entry:SceneLoading>SceneMain with form".
    m_log.Add("entry:SceneLoading>" + GetNextSceneName() + (GetShowForm() ? " with form" : ""));
    return true;
}

void FakeLoadingScene::OnExit()
{
    m_log.Add("onexit:SceneLoading");
}

void FakeLoadingScene::OnTouchEnded(CKernel*, int touchId, float, float)
{
    m_log.Add("touch:SceneLoading ended " + std::to_string(touchId));
}

bool FakeLoadingScene::OnGuiEvent(const CGuiEvent& event)
{
    // Written before the switch or finish below, so the lines those cause follow this one. Other
    // codes are just logged.
    m_log.Add("gui:SceneLoading " + std::to_string(event.code));
    if (event.code == GUI_NOTIFY_FADE_OUT_END)
        SwitchScene();
    else if (event.code == GUI_NOTIFY_FADE_IN_END)
        FinishLoading();
    return true;
}

CSceneManager::CreatorRegistration FakeScreens(std::initializer_list<const char*> names, CallLog& log)
{
    // Copied into strings because the returned function outlives this call, and an
    // initializer_list does not own its elements for that long.
    std::vector<std::string> screens(names.begin(), names.end());
    return [screens, &log](CSceneManager& manager) {
        for (const std::string& name : screens)
            manager.RegisterScene(name, [name, &log] { return std::make_unique<FakeScene>(name, log); });
        manager.RegisterScene("SceneLoading", [&log] { return std::make_unique<FakeLoadingScene>(log); });
    };
}

TestFolders::TestFolders()
{
    // Both folders are members and so exist before this body runs. The file lookup is global, so
    // two TestFolders must not be alive at the same time.
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_documents.Path()}));
}

TestFolders::~TestFolders()
{
    // Runs before the folder members are destroyed, so the global lookup never refers to folders
    // that are gone.
    rkFileUtils::SetInstance(nullptr);
}
