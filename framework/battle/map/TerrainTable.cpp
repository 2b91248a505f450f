/*
 * Flattens the terrain settings into two arrays and answers lookups from them. A map terrain
 * number leads to a terrain type, and the type leads to its movement cost and penalties, so
 * callers chain GetTerrainType with GetMovementCost or GetPenalty.
 */
#include "framework/battle/map/TerrainTable.h"

#include "framework/data/MapDefs.h"

CTerrainTable CTerrainTable::FromSettings(const CMapDefs& settings)
{
    CTerrainTable table;
    for (int terrain = 0; terrain < NUM_MAP_TERRAINS; ++terrain) {
        // A number without a definition keeps type 0 from the array's initialisation, not NO_TYPE.
        if (const MapTerrainDef* def = settings.GetMapTerrainDef(terrain))
            table.SetMapTerrainType(terrain, def->type);
    }
    for (int type = 0; type < NUM_TERRAIN_TYPES; ++type) {
        if (const TerrainTypeDef* def = settings.GetTerrainTypeDef(type)) {
            TypeCosts costs;
            costs.movementCost = def->movementCost;
            costs.penaltyCavalry = def->penaltyCavalry;
            costs.penaltyArtillery = def->penaltyArtillery;
            costs.penaltyNavy = def->penaltyNavy;
            table.SetTypeCosts(type, costs);
        }
    }
    return table;
}

void CTerrainTable::SetMapTerrainType(int terrain, int type)
{
    // The type only has to fit its byte; one beyond the cost table is stored and later looks up a
    // cost and penalty of 0.
    if (terrain >= 0 && terrain < NUM_MAP_TERRAINS && type >= 0 && type <= 255)
        m_terrainType[size_t(terrain)] = uint8_t(type);
}

void CTerrainTable::SetTypeCosts(int type, const TypeCosts& costs)
{
    if (type >= 0 && type < NUM_TERRAIN_TYPES)
        m_typeCosts[size_t(type)] = costs;
}

int CTerrainTable::GetTerrainType(int terrain) const
{
    if (terrain < 0 || terrain >= NUM_MAP_TERRAINS)
        return NO_TYPE;
    return m_terrainType[size_t(terrain)];
}

int CTerrainTable::GetPenalty(int type, int armyType) const
{
    if (type < 0 || type >= NUM_TERRAIN_TYPES)
        return 0;
    const TypeCosts& costs = m_typeCosts[size_t(type)];
    switch (armyType) {
    case 2:
        return costs.penaltyCavalry;
    case 3:
        return costs.penaltyArtillery;
    case 4:
        return costs.penaltyNavy;
    default:
        return 0;
    }
}
