#pragma once

#include "framework/battle/objects/EntityArmyAIConfig.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/combat/EntityTacticalCard.h"
#include "framework/battle/flow/EntityTriggerEvent.h"
#include "framework/battle/flow/EntityWeather.h"
#include "framework/battle/map/TerrainTable.h"

class IBattleReferee;
class IGameContext;

// Every rules entity of one battle (the map, its areas, the countries, the fight, the tactical
// cards, the armies' computer-player schedules, the reinforcements, the trigger events, the
// weather), built together so that a battle is loaded into a fresh world and takes the place of the
// old one only once it loaded whole. The constructor wires the map's hooks to the world's own
// entities; the referee is the battle that owns the world (null: nothing ends the game).
class CBattleWorld {
public:
    CBattleWorld(IGameContext& context, const CTerrainTable& terrain, IBattleReferee* referee = nullptr);
    CBattleWorld(const CBattleWorld&) = delete;
    CBattleWorld& operator=(const CBattleWorld&) = delete;

    CEntityArea areas;
    CEntityCountry countries;
    CEntityMap map;
    CEntityFight fight;
    CEntityTacticalCard tacticalCards{map};
    CEntityReinforcement reinforcements;
    CEntityTriggerEvent triggerEvents;
    CEntityArmyAIConfig armyAIConfig;
    CEntityWeather weather;
};
