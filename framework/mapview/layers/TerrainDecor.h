#pragma once

#include "framework/battle/map/HexGrid.h"

#include <map>
#include <vector>

class CCommonRes;
class CMapDefs;
class CEntityCamera;
class CEntityMap;
class CUnitArea;
class rkSprite;

// The terrain decorations of the areas (trees, hills, peaks): for each terrain and image variant
// of the map-terrain table, the battle picture of that name, or the pictures of the terrain
// element of that name at their places in the cell. Forests lie flat on the ground; the others
// stand up in the tilted view unless a building or a stationary army stands there.
class CTerrainDecor {
public:
    struct Piece {
        rkSprite* sprite = nullptr;
        // From the cell's centre.
        float x = 0, y = 0;
    };

    CTerrainDecor(const CMapDefs& terrain, CCommonRes& resources);

    // The pieces of the base layer of (terrain, variant); empty when it has none.
    const std::vector<Piece>& GetPieces(int terrain, int variant) const;

    // Rows top down, even columns before odd ones: the flat pieces in the main view, then the
    // upright ones in the rotated view.
    void DrawGround(const CEntityMap& map, const CellRange& cells) const;
    void DrawUpright(const CEntityMap& map, CEntityCamera& camera, const CellRange& cells) const;

private:
    std::map<int, std::vector<Piece>> m_pieces;
};
