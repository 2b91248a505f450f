#pragma once

#include "framework/ai/EntityActionAI.h"
#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/combat/EntityTacticalCard.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/BattleFixture.h"

#include <set>
#include <string>
#include <vector>

// The command tables with strategies the tests pick from by id (none belongs to a group, so a
// country follows one only as an override):
//   produce  201 nothing, 202 land armies (a list of one), 203 navies, 204 cards, 205 buildings,
//            206 fortifications, 207 facilities, 208 everything alike
//   landforce 211 infantry, 212 cavalry, 213 artillery, 214 all alike
//   infantry 221 the pathfinder (army 2) only, 222 infantry (1) and pathfinder alike
//   navy 231; building 241 (type 2 only); fortification 251 chosen per area, 252 type 2 only
//   card 261 type 1; facility 271 farms (1) and schools (3) alike
FixtureTables DecisionTables();

// A small map with the computer players over it: the battle fixture's blue and red, both played
// by the computer, blue's turn; the planner sees the world's tactical cards and reinforcements.
class DecisionWorld : public BattleFixture {
public:
    explicit DecisionWorld(const std::string& description);
    // Over other tables than DecisionTables.
    DecisionWorld(const std::string& description, const FixtureTables& tables);

    // Blue follows the strategies of these ids.
    void Follow(const std::vector<int>& strategyIds);
    // A city of level 1 (or the building of that setting) of the owner on the cell.
    CUnitArea& Build(int column, int row, CUnitCountry* owner, int settingId = 1);
    // An army of the type (1 infantry, 2 cavalry, 3 artillery, 4 navy, 5 defence) of the owner
    // on the cell, listed with the owner's areas.
    CUnitArmy& Station(int column, int row, int type, CUnitCountry* owner, int movement = 0);
    // The production indexes blue's strategy weights pick over many draws.
    std::set<int> ProductionChoices(int battleMode, int draws = 60);
    // Blue's decision begins: the computer player's current country is blue.
    void BeginBlue(int battleMode = 1) { ai.BeginDecision(0, battleMode); }

    CEntityFight fight{map};
    CEntityActionAssist assist{map, countries, fight};
    CEntityActionAI ai{map, countries, assist};
    CEntityTacticalCard cards{map};
    CEntityReinforcement reinforcements{context, map};
};
