/*
 * Draws the hexagon grid as thin textured quads. BuildBands shapes three edges of one cell around
 * the origin, and Render shifts copies of them to the centre of each area in view. The shapes
 * depend on the zoom and the content scale alone, so they are kept until the half width changes.
 */
#include "framework/mapview/layers/LayerHexFrame.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkGraphics.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "utility/MathUtil.h"

namespace {

constexpr float kMinZoom = 0.5f;
// The line texture's middle, where it is solid.
constexpr float kBandU[] = {0.25f, 0.75f, 0.75f, 0.25f};
// Paired by index with kBandU and with a band's corners, so the order in BuildBands must match.
constexpr float kBandV[] = {0.25f, 0.25f, 0.875f, 0.875f};
// Edges 4, 5 and 0 of a cell: lower left, upper left and top.
constexpr HexPoint kSegments[3][2] = {{{-18, 32}, {-36, 0}}, {{-36, 0}, {-18, -32}}, {{-18, -32}, {18, -32}}};

} // namespace

CLayerHexFrame::CLayerHexFrame(CBattleMapView& view) : m_view(view)
{
}

void CLayerHexFrame::Update(const CellRange&, float)
{
}

void CLayerHexFrame::BuildBands(float halfWidth)
{
    m_halfWidth = halfWidth;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const HexPoint a = kSegments[i][0];
        const HexPoint b = kSegments[i][1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        // Scales the edge's direction to halfWidth; turned a quarter, it is the offset to either
        // side. For the top edge at half width 1.5, nx is about 1.5 and ny 0, so the band lies
        // between y = -30.5 and y = -33.5.
        const float scale = halfWidth * FastInvSqrt(dx * dx + dy * dy);
        const float nx = dx * scale;
        const float ny = dy * scale;
        m_bands[i] = {{{a.x - ny, a.y + nx}, {b.x - ny, b.y + nx}, {b.x + ny, b.y - nx}, {a.x + ny, a.y - nx}}};
    }
}

void CLayerHexFrame::Render(const CellRange& cells)
{
    if (!m_view.IsGridShown() || m_view.IsOverview())
        return;
    const float zoom = m_view.GetCamera().GetZoom();
    // Three points wide on screen on plain screens, two on double-resolution ones.
    const float halfWidth = (contentScale == 1 ? 1.5f : 1.0f) / zoom;
    // Dividing by the zoom cancels the camera's scaling: 1.5 at zoom 0.5 is 3 map units.
    // m_halfWidth starts at 0, which forces the first build.
    if (halfWidth != m_halfWidth)
        BuildBands(halfWidth);
    // Tested after the rebuild, so GetHalfWidth follows the zoom even while the grid is too small
    // to draw.
    if (zoom < kMinZoom)
        return;
    rkGraphics& device = rkGraphics::GetInstance();
    const CEntityMap& map = m_view.GetMap();
    ForEachCell(map, cells, [&](const CUnitArea& area) {
        device.UseStockShader(kShaderSpriteNormal);
        device.SetBlendMode(kBlendAlpha);
        device.SetTexture(m_view.GetResources().GetLineTexture());
        const float cx = static_cast<float>(area.GetCenterX());
        const float cy = static_cast<float>(area.GetCenterY());
        for (const auto& band : m_bands) {
            rkBatchVertex v[4];
            for (size_t k = 0; k < 4; ++k)
                v[k] = {cx + band[k].x, cy + band[k].y, 0, kVertexWhite, kBandU[k], kBandV[k]};
            device.AddQuad(v[0], v[1], v[2], v[3]);
        }
    });
}
