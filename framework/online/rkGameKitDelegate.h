#pragma once

#include <cstdint>
#include <string>

// A game-centre player: the id the account binding keys on, and the name the player shows.
struct rkPlayerInfo {
    std::string playerID;
    std::string alias;
};

// One entry of a leaderboard, ranked from 1.
struct rkScoreInfo {
    std::string playerID;
    std::string alias;
    int64_t rank = 0;
    int64_t value = 0;
};

// How the platform's game centre answers the game, always on the main thread. Only the local
// player's authentication and its changes are reported; every operation has an empty default.
class rkGameKitDelegate {
public:
    // The local player is authenticated; error tells whether the centre also reported an error.
    virtual void onLocalPlayerAuthenticated(bool error) { (void)error; }
    // The local player changed (another profile, another alias) or is no longer authenticated.
    virtual void onLocalPlayerAuthenticationChanged() {}

protected:
    ~rkGameKitDelegate() = default;
};
