#pragma once

#include "framework/kernel/IEntity.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CSceneBase;
class CSceneLoadingBase;
class CVarSet;
struct CGuiEvent;

// The kernel system "SceneManager": creates screens by name, keeps the open ones in a list whose
// last entry is on top, and applies openings and closings at the end of its update so that no
// screen disappears in the middle of a frame. It also runs the loading screen that stands
// between two screen sets and keeps the form-less screen "SceneData" for the whole run.
class CSceneManager : public IEntity {
public:
    using SceneCreator = std::function<std::unique_ptr<CSceneBase>()>;
    // Fills the scene factory at Init: the game's screens live above the kernel.
    using CreatorRegistration = std::function<void(CSceneManager&)>;
    // True while a request that is not silent is in flight; the network system installs it.
    using BusyCheck = std::function<bool()>;

    explicit CSceneManager(CreatorRegistration registerCreators = {});
    ~CSceneManager() override;

    bool Init(CKernel* kernel) override;
    // Exits and deletes every screen, pending, open, data and loading.
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    // Draws the open screens from the bottom up; the loading screen is not drawn here.
    void Render(CKernel* kernel) override;

    // Returns the number of screen names the factory knows.
    int RegisterScene(const std::string& name, SceneCreator creator);

    // Creates, initialises and enters the screen at once; it joins the list at the end of the
    // next update. Null, queueing nothing, for a name the factory does not know.
    CSceneBase* OpenScene(const std::string& name, const CVarSet& args);
    // Shows the loading screen, which will replace every open screen by the named one. Refused
    // (false) while a loading screen is shown, when the factory has none, or when it cannot make
    // the named screen.
    bool ShowLoading(const std::string& name, const CVarSet& args, bool withForm);
    // Queues a close down to and including the named screen (the top one for an empty name).
    // Returns the screen directly below the top when two or more are open, else null; null,
    // queueing nothing, for a name that is neither pending nor open.
    CSceneBase* CloseScene(const std::string& name);
    // Pops every open screen at once, remembering the top one's name for the screens opened
    // afterwards. The loading screen calls it when it switches.
    void CloseAllScenes();

    // Pending openings first, then the open screens from the top down, then "SceneData".
    CSceneBase* FindScene(const std::string& name) const;
    // The most recent pending opening, else the top open screen, else null.
    CSceneBase* GetTopScene() const;
    // The open screen directly below; null for the bottom one or a screen that is not open.
    CSceneBase* GetSceneBelow(const CSceneBase* scene) const;
    // The open screens, bottom first.
    std::vector<CSceneBase*> GetSceneList() const;
    // Pending, or open and not closing, or "SceneData".
    bool IsSceneAlive(const CSceneBase* scene) const;

    // A GUI notification for the screens; returns the handling screen's answer, 0 when none.
    // While the busy check says a request is in flight, clicks and code events (not form
    // openings, animation ends or fade ends) are dropped when the top screen asks for that.
    int DispatchEvent(const CGuiEvent& event);
    void SetBusyCheck(BusyCheck check) { m_busyCheck = std::move(check); }
    // The loading screen revealed the new screens: the top one hears so.
    void NotifyLoadingFinished();

    CSceneLoadingBase* GetLoadingScene() const { return m_loading.get(); }
    bool IsLoading() const { return m_loading != nullptr; }
    bool HasPendingSceneChange() const { return !m_commands.empty(); }

private:
    struct SceneCommand {
        enum Op { Open, CloseTo } op{};
        std::string name;
        // The screen to open; null once the opening is applied.
        std::unique_ptr<CSceneBase> scene;
    };

    [[nodiscard]] std::unique_ptr<CSceneBase> Create(const std::string& name) const;
    void PopTo(const std::string& name);
    void PopAll();
    // Takes the screen off the list before its exit code runs, so that nothing it calls can
    // find it there any more.
    void Pop(size_t index);
    static void Destroy(CKernel* kernel, std::unique_ptr<CSceneBase> scene, bool exitFirst);

    // A click held back while the network is busy.
    bool IsHeldBack(CSceneBase* top, const CGuiEvent& event) const;

    CreatorRegistration m_registerCreators;
    BusyCheck m_busyCheck;
    std::unordered_map<std::string, SceneCreator> m_creators;
    std::vector<std::unique_ptr<CSceneBase>> m_scenes; // bottom first
    std::vector<SceneCommand> m_commands;
    std::unique_ptr<CSceneLoadingBase> m_loading;
    std::unique_ptr<CSceneBase> m_dataScene;
    std::string m_prevTopName;
};
