#pragma once

#include "framework/battle/EntityArea.h"
#include "framework/battle/EntityCountry.h"
#include "framework/battle/EntityMap.h"
#include "framework/battle/TerrainTable.h"

class IGameContext;

// The map, its areas and the countries of one battle, built together so that a battle is loaded
// into a fresh world and takes the place of the old one only once it loaded whole.
class CBattleWorld {
public:
    CBattleWorld(IGameContext& context, const CTerrainTable& terrain);
    CBattleWorld(const CBattleWorld&) = delete;
    CBattleWorld& operator=(const CBattleWorld&) = delete;

    CEntityArea areas;
    CEntityCountry countries;
    CEntityMap map;
};
