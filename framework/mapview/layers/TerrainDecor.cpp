/*
 * Resolves each terrain and variant to ready pieces once, in the constructor, so that drawing
 * needs just a lookup per cell. DrawGround handles the forest cells in whatever view is set;
 * DrawUpright handles the others, switching the camera to the rotated view and leaving it so. The
 * sprites come from the shared resources and are not released here.
 */
#include "framework/mapview/layers/TerrainDecor.h"

#include "core/graphics/rkSprite.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/data/MapDefs.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/layers/HexCorners.h"

namespace {

// Terrain elements place their pictures in the cell's box; pieces are kept from its centre.
constexpr float kBoxCentreX = 36;
constexpr float kBoxCentreY = 32;
constexpr int kForest = 2;

// Unique while variants stay below 256: (2, 3) gives 515, but (1, 256) would equal (2, 0).
int Key(int terrain, int variant)
{
    return terrain * 256 + variant;
}

const std::vector<CTerrainDecor::Piece> kNoPieces;

bool StandsClear(const CUnitArea& area)
{
    return !area.GetBuilding() && !(area.GetArmy() && area.GetArmy()->IsStationaryType());
}

} // namespace

CTerrainDecor::CTerrainDecor(const CMapDefs& terrain, CCommonRes& resources)
{
    for (int id = 0; id < 256; ++id) {
        // Variants count up from 0, and the first missing one ends the terrain, so the table must
        // have no gaps.
        for (int variant = 0;; ++variant) {
            const MapTerrainImage* image = terrain.GetMapTerrainImage(id, variant);
            if (!image)
                break;
            std::vector<Piece> pieces;
            if (rkSprite* sprite = resources.GetSprite(image->image + ".png")) {
                pieces.push_back({sprite, 0, 0});
            } else if (const TerrainElementDef* element = terrain.GetTerrainElementDef(image->image)) {
                for (const TerrainElementImage& part : element->images) {
                    // A part whose picture is missing is left out alone. A part at (50, 10) in the
                    // box is stored as (14, -22) from the centre.
                    if (rkSprite* sprite = resources.GetSprite(part.name + ".png"))
                        pieces.push_back({sprite, part.tx - kBoxCentreX, part.ty - kBoxCentreY});
                }
            }
            if (!pieces.empty())
                m_pieces[Key(id, variant)] = std::move(pieces);
        }
    }
}

const std::vector<CTerrainDecor::Piece>& CTerrainDecor::GetPieces(int terrain, int variant) const
{
    const auto found = m_pieces.find(Key(terrain, variant));
    return found == m_pieces.end() ? kNoPieces : found->second;
}

void CTerrainDecor::DrawGround(const CEntityMap& map, const CellRange& cells) const
{
    ForEachCellUpright(map, cells, [this](const CUnitArea& area) {
        if (area.GetBaseTerrain() != kForest)
            return;
        const MapCellRecord cell = area.GetCellRecord();
        for (const Piece& piece : GetPieces(cell.baseTerrain, cell.baseVariant)) {
            piece.sprite->SetDepth(0);
            piece.sprite->Draw(static_cast<float>(area.GetCenterX()) + cell.baseOffsetX + piece.x,
                               static_cast<float>(area.GetCenterY()) + cell.baseOffsetY + piece.y);
        }
    });
}

void CTerrainDecor::DrawUpright(const CEntityMap& map, CEntityCamera& camera, const CellRange& cells) const
{
    camera.ApplyRotatedView();
    ForEachCellUpright(map, cells, [this](const CUnitArea& area) {
        if (area.GetBaseTerrain() == kForest || !StandsClear(area))
            return;
        const MapCellRecord cell = area.GetCellRecord();
        for (const Piece& piece : GetPieces(cell.baseTerrain, cell.baseVariant)) {
            // The row goes into the depth and the drawn y is 0: a centre at 320 with offset 4 and
            // piece y -22 gives -302. One sprite serves many cells, so its depth is set anew
            // before each draw.
            piece.sprite->SetDepth(-(static_cast<float>(area.GetCenterY()) + cell.baseOffsetY + piece.y));
            piece.sprite->Draw(static_cast<float>(area.GetCenterX()) + cell.baseOffsetX + piece.x, 0);
        }
    });
}
