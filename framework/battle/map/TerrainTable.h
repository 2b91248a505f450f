#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CMapDefs;

// What the area rules and the path search read of the terrain settings, kept flat because the
// path search prices every neighbour it looks at: the terrain type of each map terrain number,
// and the movement cost and army penalties of each terrain type.
class CTerrainTable {
public:
    static constexpr int NUM_MAP_TERRAINS = 63;
    static constexpr int NUM_TERRAIN_TYPES = 13;
    // The type of a terrain number that has no map-terrain entry.
    static constexpr int NO_TYPE = 14;
    // Terrain number of the sea, and the types whose prices the rules name.
    static constexpr int SEA_TERRAIN = 1;
    static constexpr int PLAIN_TYPE = 0;
    static constexpr int SEA_TYPE = 1;
    static constexpr int CROSSING_TYPE = 9;

    struct TypeCosts {
        int movementCost = 0;
        int penaltyCavalry = 0;
        int penaltyArtillery = 0;
        int penaltyNavy = 0;
    };

    // The types of the map-terrain table and the costs of the terrain-type table.
    static CTerrainTable FromSettings(const CMapDefs& settings);

    // Numbers outside 0..62, and types outside 0..12, are ignored.
    void SetMapTerrainType(int terrain, int type);
    void SetTypeCosts(int type, const TypeCosts& costs);

    // NO_TYPE for a number outside 0..62; 0 for a number no entry filled.
    int GetTerrainType(int terrain) const;
    // 0 for a type outside 0..12.
    int GetMovementCost(int type) const
    {
        return type >= 0 && type < NUM_TERRAIN_TYPES ? m_typeCosts[size_t(type)].movementCost : 0;
    }
    // Penalty of army type 2, 3 or 4 (cavalry, artillery, navy) on the type; 0 otherwise.
    int GetPenalty(int type, int armyType) const;

private:
    std::array<uint8_t, NUM_MAP_TERRAINS> m_terrainType{};
    std::array<TypeCosts, NUM_TERRAIN_TYPES> m_typeCosts{};
};
