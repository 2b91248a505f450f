/*
 * Draws the ground layer as a fixed stack: terrain decorations, ground animations, owner colours
 * when zoomed out, region lines, then labels. Update turns the camera zoom into m_washMask, whose
 * alpha is ANDed into the owner colours used by DrawOwnerWash and DrawEdgeFade. Those two share
 * UseMask and the inverse map sizes from the constructor, which stretch one mask picture over the
 * whole map. GetRegionLineKind chooses the picture for DrawRegionLines from the areas alone.
 * Decorations, line pictures and mask may each be absent, and the rest still draws.
 */
#include "framework/mapview/layers/LayerSelectLower.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapText.h"
#include "framework/mapview/layers/HexCorners.h"
#include "framework/mapview/layers/TerrainDecor.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The wash shows below this zoom and reaches this alpha at the minimum zoom.
constexpr float kWashZoom = 0.6f;
constexpr float kWashAlpha = 79;
constexpr float kZoomChange = 1e-4f;
constexpr float kLineAlpha = 0.8f;
// The angle of each edge, from its first corner.
constexpr float kEdgeAngles[] = {0, 1.0584068f, 2.0831857f, 3.1415927f, 4.1999993f, 5.2247787f};
// The line picture by the kind of corner an edge begins at, for three regions meeting.
constexpr int kThreeRegionKinds[] = {1, 2, 0, 1, 2, 0};

bool IsLandWithCity(const CUnitArea* area)
{
    return area && !area->IsSea() && area->GetCityLink();
}

} // namespace

CLayerSelectLower::CLayerSelectLower(CBattleMapView& view) : m_view(view)
{
    CCommonRes& resources = view.GetResources();
    if (view.GetOptions().terrain)
        m_decor = std::make_unique<CTerrainDecor>(*view.GetOptions().terrain, resources);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const rkImageInfo* image = resources.GetAtlasImage("line" + std::to_string(i + 1) + ".png");
        // A missing picture leaves its slot empty, and DrawRegionLines then leaves out the edges
        // of that kind. Kind 0 is line1.png and kind 2 is line3.png.
        if (!image)
            continue;
        m_lines[i] = std::make_unique<rkSprite>(image->texture, image->x, image->y, image->w, image->h, image->refX,
                                                image->refY);
        m_lines[i]->SetAlpha(-1, kLineAlpha);
    }
    const CEntityMap& map = view.GetMap();
    m_mask = rkGraphics::GetInstance().LoadTexture("map" + std::to_string(map.GetMapID()) + "_mask.png");
    m_lastZoom = view.GetCamera().GetZoom();
    const MapRect bounds = map.GetMapBounds();
    // Falls back on the bounds when the map states no size. A size of 0 gives an inverse of 0
    // instead of a division by zero.
    const float width = map.GetMapWidth() > 0 ? static_cast<float>(map.GetMapWidth()) : bounds.width;
    const float height = map.GetMapHeight() > 0 ? static_cast<float>(map.GetMapHeight()) : bounds.height;
    m_inverseWidth = width > 0 ? 1 / width : 0;
    m_inverseHeight = height > 0 ? 1 / height : 0;
}

// Defined here because the unique_ptr members need the full CTerrainDecor and rkSprite types,
// which the header only declares. The mask is a raw pointer and has to be released by hand.
CLayerSelectLower::~CLayerSelectLower()
{
    if (m_mask)
        rkGraphics::GetInstance().ReleaseTexture(m_mask);
}

void CLayerSelectLower::Update(const CellRange&, float)
{
    const CEntityCamera& camera = m_view.GetCamera();
    const float zoom = camera.GetZoom();
    if (zoom >= kWashZoom || std::fabs(zoom - m_lastZoom) < kZoomChange)
        return;
    // Runs from 0 at zoom 0.6 to 1 at the minimum zoom: with a minimum of 0.3, zoom 0.45 gives
    // 0.5, so alpha 39 and the mask 0x27FFFFFF. A minimum zoom at or above 0.6 makes it negative,
    // which leaves the wash clear.
    const float e = (zoom - kWashZoom) / (camera.GetMinZoom() - kWashZoom);
    if (e < 0)
        m_washMask = 0x00FFFFFFu;
    else
        m_washMask = (static_cast<uint32_t>(std::min(e, 1.0f) * kWashAlpha) << 24) | 0x00FFFFFFu;
    m_lastZoom = zoom;
}

void CLayerSelectLower::Render(const CellRange& cells)
{
    const CEntityMap& map = m_view.GetMap();
    CEntityCamera& camera = m_view.GetCamera();
    camera.ApplyMainView();
    if (m_decor) {
        m_decor->DrawGround(map, cells);
        m_decor->DrawUpright(map, camera, cells);
    }
    if (const CEntityAnimation* animations = m_view.GetAnimations(); animations && animations->GetInstanceCount() > 0) {
        // Their pictures stand at their map row, as everything upright does.
        camera.ApplyRotatedView();
        animations->DrawLayer(1);
    }
    // The upright decorations and the animations leave the rotated view set.
    camera.ApplyMainView();
    if (camera.GetZoom() < kWashZoom) {
        // A cell whose city has an owner is filled, even at the coast; other coastal or outside
        // cells get the fade.
        ForEachCell(map, cells, [this](const CUnitArea& area) {
            const CUnitArea* city = area.GetCityLink();
            if (city && city->GetOwner())
                DrawOwnerWash(area, CBattleMapView::GetAreaOwnerColor(area) & m_washMask);
            else if (area.IsBorderOutside() || area.IsCoastalSea())
                DrawEdgeFade(area);
        });
    }
    // A second pass, so that no neighbour's wash is laid over a line already drawn.
    ForEachCell(map, cells, [this](const CUnitArea& area) {
        if (!area.IsSea())
            DrawRegionLines(area);
    });
    if (m_view.GetMapText() && !m_view.GetOptions().noMapText) {
        camera.ApplyMainView();
        m_view.GetMapText()->DrawLabels(0, 0);
    }
}

void CLayerSelectLower::UseMask() const
{
    rkGraphics& device = rkGraphics::GetInstance();
    device.UseStockShader(kShaderSpriteNormal);
    device.SetBlendMode(kBlendAlpha);
    // Without the map's mask picture the wash is plain.
    device.SetTexture(m_mask ? m_mask : m_view.GetResources().GetBlankTexture());
}

void CLayerSelectLower::DrawOwnerWash(const CUnitArea& area, uint32_t color) const
{
    UseMask();
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    const HexPoint points[] = {{-18, 32}, {-36, 0}, {-18, -32}, {18, -32}, {36, 0}, {18, 32}};
    rkBatchVertex v[6];
    for (int i = 0; i < 6; ++i) {
        const float x = cx + points[i].x;
        const float y = cy + points[i].y;
        // Texture coordinates are the map position over the map size, so neighbouring cells
        // continue the same mask without a seam.
        v[i] = {x, y, 0, color, x * m_inverseWidth, y * m_inverseHeight};
    }
    rkGraphics& device = rkGraphics::GetInstance();
    device.AddTriangle(v[0], v[1], v[2]);
    device.AddTriangle(v[2], v[3], v[4]);
    device.AddTriangle(v[4], v[5], v[0]);
    // The three triangles before this one cut off corners 1, 3 and 5; this one fills the middle.
    device.AddTriangle(v[0], v[2], v[4]);
}

void CLayerSelectLower::DrawEdgeFade(const CUnitArea& area) const
{
    // Colour 0 is fully transparent. An owned neighbour colours both ends of the shared edge, and
    // a later neighbour overwrites an earlier one: with 0 and 1 owned, corner 1 takes the colour
    // of neighbour 1.
    uint32_t corners[6] = {};
    for (int i = 0; i < 6; ++i) {
        const CUnitArea* neighbour = area.GetNeighbour(i);
        if (!neighbour || !neighbour->GetCityLink() || !neighbour->GetCityLink()->GetOwner())
            continue;
        const uint32_t color = CBattleMapView::GetAreaOwnerColor(*neighbour) & m_washMask;
        corners[i] = color;
        corners[(i + 1) % 6] = color;
    }
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    const auto corner = [&](int i) {
        const float x = cx + kHexCorners[static_cast<size_t>(i)].x;
        const float y = cy + kHexCorners[static_cast<size_t>(i)].y;
        return rkBatchVertex{x, y, 0, corners[i], x * m_inverseWidth, y * m_inverseHeight};
    };
    const rkBatchVertex centre{cx, cy, 0, 0, cx * m_inverseWidth, cy * m_inverseHeight};
    bool prepared = false;
    for (int i = 0; i < 6; ++i) {
        const int next = (i + 1) % 6;
        // With only neighbour 0 owned, corners 0 and 1 are coloured, so triangles 5, 0 and 1 are
        // drawn and the two at the sides fade out along the rim.
        if (corners[i] == 0 && corners[next] == 0)
            continue;
        if (!prepared)
            UseMask();
        prepared = true;
        rkGraphics::GetInstance().AddTriangle(centre, corner(i), corner(next));
    }
}

int CLayerSelectLower::GetRegionLineKind(const CUnitArea& area, int direction)
{
    const CUnitArea* neighbour = area.GetNeighbour(direction);
    const CUnitArea* city = area.GetCityLink();
    if (!neighbour || neighbour->IsSea() || !city || !neighbour->GetCityLink())
        return -1;
    const CUnitArea* otherCity = neighbour->GetCityLink();
    if (city == otherCity || city->IsEnemyOwned(*otherCity))
        return -1;
    // What meets at the corner where the edge begins decides how the line's end is cut.
    const CUnitArea* third = area.GetNeighbour((direction + 5) % 6);
    if (!IsLandWithCity(third))
        return 1;
    if (third->GetCityLink() == city)
        return 2;
    if (third->GetCityLink() == otherCity)
        return 0;
    // The three cells at the corner belong to three different cities. The edges that begin there
    // have directions two apart, such as 0, 2 and 4, and the table gives these the kinds 1, 0 and
    // 2, so each edge gets a different picture.
    return kThreeRegionKinds[direction];
}

void CLayerSelectLower::DrawRegionLines(const CUnitArea& area) const
{
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    for (int i = 0; i < 6; ++i) {
        const int kind = GetRegionLineKind(area, i);
        rkSprite* line = kind < 0 ? nullptr : m_lines[static_cast<size_t>(kind)].get();
        if (line)
            line->DrawTransformed(cx + kHexCorners[static_cast<size_t>(i)].x,
                                  cy + kHexCorners[static_cast<size_t>(i)].y, kEdgeAngles[i], 1, 1);
    }
}
