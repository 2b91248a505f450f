#pragma once

#include "framework/progress/EntityHeadquarters.h"

#include <functional>
#include <memory>
#include <string>

class CCorps;
class CKernel;
class CKernelGameContext;
class IEntity;
class IGameCentre;
class IPeerLink;
struct DataSystemHooks;
struct GameSystemHooks;

// The player's lasting state in the running game: the local corps, over a game context of its own
// that lives as long as the game, with the entities "Progress" and "Headquarters" that keep it and
// its save. The corps is the local player's of the two-player session entity "Multiplayer", which
// is made first and also checks the player's game-centre account. The battles reach the corps
// through the headquarters (CGame::GetPlayerCorps).
class CGameProgress {
public:
    // How long another device's save waits at start-up for the game centre's sign-in.
    static constexpr float kSignInWaitSeconds = 5.0f;

    // The platform's game centre and two-player transport may be null (a platform without them);
    // they are kept for the run.
    explicit CGameProgress(std::shared_ptr<IGameCentre> gameCentre = nullptr, std::shared_ptr<IPeerLink> peerLink = nullptr);
    ~CGameProgress();
    CGameProgress(const CGameProgress&) = delete;
    CGameProgress& operator=(const CGameProgress&) = delete;

    // Fills the start-up and save hooks: the corps is set up, the progress and the headquarters
    // entities are made and the save is loaded at the game system's start; the data system's
    // save-all writes the headquarters. thisDevice answers the device's identity; secondServer is
    // where the headquarters' load points the game server for its country.
    static void FillHooks(const std::shared_ptr<CGameProgress>& progress, std::function<std::string()> thisDevice,
                          const CEntityHeadquarters::ServerEndpoint& secondServer, GameSystemHooks& game,
                          DataSystemHooks& data);

    // Null until the game system has started.
    CCorps* GetCorps() const;

private:
    void InitCorps(CKernel& kernel);

    std::shared_ptr<IGameCentre> m_gameCentre;
    std::shared_ptr<IPeerLink> m_peerLink;
    std::unique_ptr<CKernelGameContext> m_context;
    CCorps* m_corps = nullptr;
};

// The data system's save check: a save is continued only when it was written under the current
// save code of the stage store (the kernel's "Stage") for its battle.
[[nodiscard]] bool CheckStageSaveCode(IEntity& stage, int saveCode, int mode, int id);

// Saves everything the player would lose: the headquarters, the running battle while its screen is
// open, and the settings. The shell calls it on every way out (window closed, SIGINT or SIGTERM,
// minimised) and the battle after it was won; main thread only.
void SaveAll(CKernel& kernel);
