#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/IEvent.h"
#include "framework/kernel/IEventReceiver.h"

#include <functional>
#include <memory>

class CSceneManager;

// The parts of the game's start and of going to the background that live above the kernel
// (progression, two-player sessions, war reports, game data). The shell fills in the ones that
// are built; start-up skips the others and says so.
struct GameSystemHooks {
    // Re-initialises the corps of the local two-player session player, before the
    // headquarters save is loaded.
    std::function<void(CKernel&)> initLocalCorps;
    // The entity "Progress", which creates the progression stores and their task timer.
    std::function<std::unique_ptr<IEntity>()> createProgress;
    // The entity "Headquarters", constructed without loading, and the load of its save into the
    // entity the kernel kept; the load sets "CheckPassed".
    std::function<std::unique_ptr<IEntity>()> createHeadquarters;
    std::function<void(IEntity&)> loadHeadquarters;
    // Loads the war-report summaries.
    std::function<void(CKernel&)> loadWarReports;
    // Saves the headquarters, the running battle and "settings.cfg".
    std::function<void(CKernel&)> saveAll;
    // False for a shell that has no screens (the headless program): start-up opens none.
    bool withScreens = true;
};

// The kernel system "GameSystem": starts the game (the first persistent entities and the logo
// screen) and passes the kernel's input and life-cycle notices, and every GUI notification, on
// to the screens.
class CGameSystem : public IEntity, public IEventReceiver, public IEvent {
public:
    explicit CGameSystem(GameSystemHooks hooks = {});

    bool Init(CKernel* kernel) override;
    // Releases the entities that are still registered.
    bool Exit(CKernel* kernel) override;

    // Hands the notification to the scene manager.
    int OnEvent(const CGuiEvent& event) override;

    // Touches and zooms go to the top screen, a screen opened during this frame included.
    void OnZoom(CKernel* kernel, float unused, float delta) override;
    void OnTouchBegan(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int touchId, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int touchId, float x, float y) override;
    bool OnTouchOutsideForm(CKernel* kernel) override;
    bool OnBack(CKernel* kernel) override;
    // Every open screen from the bottom up, then everything is saved.
    void OnPause(CKernel* kernel) override;
    void OnResume(CKernel* kernel) override;
    // Every open screen from the bottom up.
    void OnScreenResized(CKernel* kernel);

private:
    IEvent* GetTopScene() const;
    // The entity the kernel kept, or null when the entity is not built yet.
    IEntity* AddStartEntity(CKernel* kernel, const char* name, const std::function<std::unique_ptr<IEntity>()>& create);

    GameSystemHooks m_hooks;
    CSceneManager* m_pSceneManager = nullptr;
};
