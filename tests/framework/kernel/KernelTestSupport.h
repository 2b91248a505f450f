#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/SceneBase.h"
#include "framework/kernel/SceneLoadingBase.h"
#include "framework/kernel/SceneManager.h"
#include "tests/support/TempDirectory.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the fakes saw, in order, as "what:name" lines.
class CallLog {
public:
    void Add(const std::string& line) { m_lines.push_back(line); }
    // The lines that start with the prefix, without it.
    std::vector<std::string> With(const std::string& prefix) const;
    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// A system or entity that records its life and runs an optional action in its update.
class FakeEntity : public IEntity {
public:
    FakeEntity(std::string name, CallLog& log) : m_name(std::move(name)), m_log(log) {}
    ~FakeEntity() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    FakeEntity* AddFakeChild(const std::string& name);

    std::function<void(CKernel*)> onUpdate;
    std::function<void(CKernel*)> onRender;
    std::function<void(CKernel*)> onInit;
    float lastDt = -1.0f;

private:
    std::string m_name;
    CallLog& m_log;
};

CKernelRegistration::Factory FakeFactory(const std::string& name, CallLog& log);
// A registration of fake systems, in the order given.
CKernelRegistration FakeSystems(std::initializer_list<const char*> names, CallLog& log);

// A screen that records its life and its input.
class FakeScene : public CSceneBase {
public:
    FakeScene(std::string name, CallLog& log) : CSceneBase(std::move(name)), m_log(log) {}
    ~FakeScene() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnExit() override;
    void OnLoadingFinished() override;
    void OnReturn(const std::string& poppedName) override;
    void OnTouchBegan(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;
    void OnPause(CKernel* kernel) override;
    void OnResume(CKernel* kernel) override;
    bool OnGuiEvent(const CGuiEvent& event) override;

    std::function<void()> onExit;

protected:
    CallLog& m_log;
};

// A loading screen whose switch and finish the test triggers through GUI notifications: a
// fade-out end (code 8) switches, a fade-in end (code 7) finishes.
class FakeLoadingScene : public CSceneLoadingBase {
public:
    explicit FakeLoadingScene(CallLog& log) : m_log(log) {}
    ~FakeLoadingScene() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnExit() override;
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;
    bool OnGuiEvent(const CGuiEvent& event) override;

private:
    CallLog& m_log;
};

// Registers fake screens of these names (and "SceneLoading" as a FakeLoadingScene).
CSceneManager::CreatorRegistration FakeScreens(std::initializer_list<const char*> names, CallLog& log);

// A timer callback that counts its runs in the int it is given.
inline void CountRun(CKernel*, const char*, void* userData)
{
    ++*static_cast<int*>(userData);
}

// Installs the Linux file lookup on a fresh bundle and documents folder for the test's life.
class TestFolders {
public:
    TestFolders();
    ~TestFolders();
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

    const TempDirectory& Bundle() const { return m_bundle; }
    const TempDirectory& Documents() const { return m_documents; }
    std::string SettingsPath() const { return m_documents.File("settings.cfg"); }

private:
    TempDirectory m_bundle;
    TempDirectory m_documents;
};
