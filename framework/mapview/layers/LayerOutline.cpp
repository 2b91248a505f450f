/*
 * Outlines owned regions by drawing a coloured wedge at each border corner. Update looks at the
 * pairs of adjacent neighbours around each owned cell and marks corners as bits per area, in an
 * inner set for the region's own cells and an outer set for cells across the border. Render then
 * draws both sets as triangles from tables of picture points made once in the constructor. The
 * marks last until the next Update, which clears them first.
 */
#include "framework/mapview/layers/LayerOutline.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/layers/HexCorners.h"
#include "utility/Assert.h"

namespace {

// Where a cell-sized picture's slanted edges meet its sides, as a share of its width.
constexpr float kSlant = 0.2962963f;
// The rectangle corner each corner piece adds (-1: none).
constexpr int kCornerEntries[] = {7, -1, 8, 9, -1, 10};

// Whether the neighbour counts against the area's owner at a border.
bool CountsAgainst(const CUnitArea& area, const CUnitArea* neighbour)
{
    // The area itself must have a city link, which Update checks beforehand. The map's edge and
    // neighbours without a city link count against it.
    return !neighbour || !neighbour->GetCityLink() || area.GetCityLink()->IsEnemyOwned(*neighbour->GetCityLink());
}

bool InPlay(const CUnitArea* area)
{
    return area && area->IsInPlay();
}

// Keeps the alpha and takes each colour channel to 80 percent, rounded down: 0xFFFFFFFF becomes
// 0xFFCCCCCC.
uint32_t Darkened(uint32_t color)
{
    uint32_t out = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<uint32_t>(static_cast<float>((color >> shift) & 0xFF) * 0.8f) << shift;
    return out;
}

} // namespace

// Resets just the listed entries, so the cost follows the number of marked areas and not the map's
// size. This holds as long as each area with a non-zero byte is in ids, which Mark sees to.
void CLayerOutline::CornerSet::Clear()
{
    for (const int id : ids)
        bits[static_cast<size_t>(id)] = 0;
    ids.clear();
}

void CLayerOutline::CornerSet::Mark(int id, int bit)
{
    if (bits.size() <= static_cast<size_t>(id))
        bits.resize(static_cast<size_t>(id) + 1, 0);
    // Tested before the bit is set: a zero byte means the area is not listed yet, so an id is
    // listed once however many corners it collects.
    if (bits[static_cast<size_t>(id)] == 0)
        ids.push_back(id);
    // Marking a corner again changes nothing; an outer corner can be reached from both cells of
    // the region that touch it.
    bits[static_cast<size_t>(id)] |= static_cast<uint8_t>(1 << bit);
}

CLayerOutline::CLayerOutline(CBattleMapView& view)
    : m_view(view), m_inner(MakeTable(view.GetResources().GetAtlasImage("boundary_inner.png"))),
      m_outer(MakeTable(view.GetResources().GetAtlasImage("boundary_outer.png")))
{
    const size_t areas = static_cast<size_t>(view.GetMap().GetNumAreas());
    m_innerSet.bits.assign(areas, 0);
    m_outerSet.bits.assign(areas, 0);
}

CLayerOutline::PieceTable CLayerOutline::MakeTable(const rkImageInfo* image)
{
    PieceTable table;
    table.image = image;
    if (!image || !image->texture)
        return table;
    const float w = image->w;
    const float h = image->h;
    // Entries 0 to 5 go clockwise round the outline from the top middle, 6 is the centre, and 7 to
    // 10 are the rectangle's corners clockwise from the top right. Piece i lies between entries i
    // and i + 1, and so covers the cell's corner between neighbours i and i + 1. In a picture 72
    // wide the side points lie 0.2963 * 72 = 21.3 above and below the middle.
    const HexPoint points[] = {{0, -h / 2},     {w / 2, -kSlant * w}, {w / 2, kSlant * w},
                               {0, h / 2},      {-w / 2, kSlant * w}, {-w / 2, -kSlant * w},
                               {0, 0},          {w / 2, -h / 2},      {w / 2, h / 2},
                               {-w / 2, h / 2}, {-w / 2, -h / 2}};
    const float tw = static_cast<float>(image->texture->GetWidth());
    const float th = static_cast<float>(image->texture->GetHeight());
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const HexPoint& p = points[i];
        table.entries[i] = {p.x, p.y, (p.x + image->x + image->refX) / tw, (p.y + image->y + image->refY) / th};
    }
    return table;
}

void CLayerOutline::UpdateBoundaryArea(const CUnitArea& area, int direction, bool inner)
{
    RK_ASSERT(direction >= 0 && direction < 6);
    (inner ? m_innerSet : m_outerSet).Mark(area.GetID(), direction);
}

uint8_t CLayerOutline::GetPieces(int areaId, bool inner) const
{
    const CornerSet& set = inner ? m_innerSet : m_outerSet;
    return static_cast<size_t>(areaId) < set.bits.size() ? set.bits[static_cast<size_t>(areaId)] : 0;
}

void CLayerOutline::Update(const CellRange& cells, float)
{
    m_innerSet.Clear();
    m_outerSet.Clear();
    ForEachCell(m_view.GetMap(), cells, [this](const CUnitArea& area) {
        if (!area.IsInPlay() || !area.GetCityLink() || !area.GetCityLink()->GetOwner())
            return;
        for (int i = 0; i < 6; ++i) {
            const CUnitArea* n = area.GetNeighbour(i);
            // The neighbour one direction back, wrapping from 0 to 5; n, p and the area meet at
            // one corner.
            const CUnitArea* p = area.GetNeighbour((i + 5) % 6);
            const bool nAgainst = CountsAgainst(area, n);
            const bool pAgainst = CountsAgainst(area, p);
            if (nAgainst && pAgainst) {
                // The border turns round this cell, so the piece is its own. It takes p's
                // direction as its number, because piece i - 1 lies between neighbours i - 1 and
                // i.
                if (InPlay(n) || InPlay(p))
                    UpdateBoundaryArea(area, (i + 5) % 6, true);
            } else if (nAgainst && InPlay(n) && InPlay(p)) {
                // Just n is across the border, so the piece goes into n. Seen from n, the area
                // lies in direction i + 3 and p in i + 4: for i = 1 that is piece 4, and n's
                // neighbour 4 is the area, whose colour DrawSet takes.
                UpdateBoundaryArea(*n, (i + 3) % 6, false);
            } else if (pAgainst && InPlay(n) && InPlay(p)) {
                // The mirrored case, drawn in p. Seen from p, n lies in direction i + 1 and the
                // area in i + 2: for i = 1 that is piece 2, coloured for n.
                UpdateBoundaryArea(*p, (i + 1) % 6, false);
            }
        }
    });
}

void CLayerOutline::Render(const CellRange&)
{
    rkGraphics& device = rkGraphics::GetInstance();
    device.UseStockShader(kShaderSpriteNormal);
    device.SetBlendMode(kBlendAlpha);
    DrawSet(m_innerSet, m_inner, true);
    DrawSet(m_outerSet, m_outer, false);
}

void CLayerOutline::DrawSet(const CornerSet& set, const PieceTable& table, bool inner) const
{
    if (set.ids.empty() || !table.image)
        return;
    rkGraphics::GetInstance().SetTexture(table.image->texture);
    const CEntityMap& map = m_view.GetMap();
    for (const int id : set.ids) {
        const CUnitArea* area = map.GetArea(id);
        const uint8_t bits = set.bits[static_cast<size_t>(id)];
        const float cx = static_cast<float>(area->GetCenterX());
        const float cy = static_cast<float>(area->GetCenterY());
        for (int i = 0; i < 6; ++i) {
            if ((bits & (1 << i)) == 0)
                continue;
            // The outer piece takes the colour of the region that owns that border corner.
            const CUnitArea* owner = inner ? area : area->GetNeighbour(i);
            if (owner)
                DrawPiece(table, i, cx, cy, Darkened(CBattleMapView::GetAreaOwnerColor(*owner)));
        }
    }
}

void CLayerOutline::DrawPiece(const PieceTable& table, int piece, float cx, float cy, uint32_t color) const
{
    const auto vertex = [&](int entry) {
        const PieceEntry& e = table.entries[static_cast<size_t>(entry)];
        return rkBatchVertex{cx + e.x, cy + e.y, 0, color, e.u, e.v};
    };
    const rkBatchVertex from = vertex(piece);
    const rkBatchVertex to = vertex((piece + 1) % 6);
    rkGraphics& device = rkGraphics::GetInstance();
    // The wedge from the centre to the outline. Slanted pieces add a triangle out to the
    // rectangle's corner; pieces 1 and 4 run along the upright sides, where nothing is left to
    // fill.
    device.AddTriangle(vertex(6), from, to);
    if (kCornerEntries[piece] >= 0)
        device.AddTriangle(vertex(kCornerEntries[piece]), from, to);
}
