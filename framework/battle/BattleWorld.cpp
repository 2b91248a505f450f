/*
 * Declaration order builds areas and countries before the map that binds them.
 */
#include "framework/battle/BattleWorld.h"

CBattleWorld::CBattleWorld(IGameContext& context, const CTerrainTable& terrain)
    : countries(context), map(areas, countries, terrain)
{
}
