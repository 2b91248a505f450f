#pragma once

#include "framework/battle/file/BattleBody.h"
#include "framework/battle/file/BattleRecords.h"

#include <string>

class CBattleWorld;
class IGameContext;
class ITwoPlayerSession;

// How the battle being set up reads its body: its mode (1 stage, 2 conquest, 3 expedition,
// 4 two-player, 5 test), its id, the player's country id in a conquest, and the expedition's
// country record, and in a two-player battle the session whose players play the countries.
struct BattleSetup {
    int mode = 0;
    int battleId = 0;
    int playerCountryId = 0;
    const CBattleBody::CountryRecord* expeditionRecord = nullptr;
    ITwoPlayerSession* session = nullptr;
};

// Turns a battle body into the map, areas, countries, buildings and armies of a world and back.
// Every id, index and count the body names is checked against the map and the settings before it
// is used; a body that names an area, a country, a setting or a level that is not there, or puts
// two armies on one area, fails the load with the reason logged.
class CBattleLoader {
public:
    // Builds the body into a fresh world. False, logged: the world is then partly built and is to
    // be thrown away.
    [[nodiscard]] static bool Load(const CBattleBody& body, CBattleBody::Form form, bool mapOnly, const BattleSetup& setup,
                     IGameContext& context, CBattleWorld& world, BattleRecords& records, const std::string& name);

    // The world as a battle save's body.
    static CBattleBody Save(const CBattleWorld& world, const BattleRecords& records);
};
