#pragma once

#include "framework/online/rkGameKitDelegate.h"

#include <cstdint>

class IGameCentre;

// The game's road to the platform's game centre: the local player, conquest scores and the
// leaderboard view. The bridge holds no state of its own; while it lives its delegate hears the
// centre's reports.
class rkGameKitBridge {
public:
    explicit rkGameKitBridge(IGameCentre& centre) : m_centre(centre) {}
    ~rkGameKitBridge();
    rkGameKitBridge(const rkGameKitBridge&) = delete;
    rkGameKitBridge& operator=(const rkGameKitBridge&) = delete;

    // Sets the delegate and starts the local player's authentication.
    void Init(rkGameKitDelegate* delegate, bool achievements);
    // False while the centre has no authenticated local player.
    bool GetLocalPlayer(rkPlayerInfo& out) const;
    void SubmitScore(const char* leaderboard, int32_t score);
    void ShowLeaderboard(const char* leaderboard);

private:
    IGameCentre& m_centre;
};
