#pragma once

#include "framework/battle/objects/UnitCountry.h"

class ICorps;

// One player of a two-player battle as the battle sees it: whether this device plays it, whether
// its battle screen has opened, and its corps (the local corps for this device's player, the
// corps received from the peer for the other).
class ISessionPlayer {
public:
    virtual ~ISessionPlayer() = default;
    virtual bool IsLocal() const = 0;
    virtual bool IsReady() const = 0;
    virtual ICorps* GetCorps() = 0;
};

// The two-player session as the battle sees it: the player record of each country, the relay of
// the local player's commands to the peer, and the commands received from the peer, replayed one
// at a time while the peer's country has the turn.
class ITwoPlayerSession : public ICommandPeer {
public:
    // Null when no player of the session plays the country of that id.
    virtual ISessionPlayer* FindPlayerByCountry(int countryId) = 0;
    // Replays the oldest command received from the peer; nothing when none waits.
    virtual void ExecuteQueuedCommand() = 0;
};
