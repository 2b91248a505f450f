#pragma once

#include "framework/online/rkGameKitDelegate.h"

#include <cstdint>
#include <string>

// The platform's game centre: its local player, its leaderboards and their view. One centre
// serves the whole run; it tells its one delegate what happens, on the main thread.
class IGameCentre {
public:
    virtual ~IGameCentre() = default;

    // Null stops the reports.
    virtual void SetDelegate(rkGameKitDelegate* delegate) = 0;
    // Starts the local player's authentication; the delegate hears of it once it is done.
    virtual void AuthenticateLocalPlayer(bool achievements) = 0;
    // False while no local player is authenticated.
    virtual bool GetLocalPlayer(rkPlayerInfo& out) const = 0;
    virtual void SubmitScore(int64_t score, const std::string& leaderboard) = 0;
    virtual void ShowLeaderboard(const std::string& leaderboard) = 0;
    // Hands what the centre has to report to the delegate; the game calls it every frame, on the
    // main thread.
    virtual void Poll() = 0;
};
