/*
 * Draws the map's black surround, its frame and then the objects on it. The order matters, because
 * the frame covers the inner rim of the surround and the objects come on top of both. Flat parts
 * use the camera's main view, while the front edge of the frame stands up in the rotated view.
 */
#include "framework/mapview/LayerObject.h"

#include "core/rkGraphics.h"
#include "core/rkSprite.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "utility/MathUtil.h"

#include <cmath>

namespace {

// The black reaches this far beyond the frame, past any edge the camera can show.
constexpr float kSurround = 1000;
constexpr float kFrontEdge = 20;
constexpr uint32_t kBlack = 0xFF000000u;

} // namespace

CLayerObject::CLayerObject(CBattleMapView& view) : m_view(view), m_objects(view)
{
}

void CLayerObject::Update(const CellRange&, float)
{
}

void CLayerObject::Render(const CellRange& cells)
{
    CEntityCamera& camera = m_view.GetCamera();
    camera.ApplyMainView();
    const MapRect bounds = m_view.GetMap().GetMapBounds();
    // The frame reaches 36 units past the map at each side and 8 at top and bottom: bounds of 2000
    // by 1000 at the origin give a frame from (-36, -8) measuring 2072 by 1016.
    const float left = bounds.x - 36;
    const float top = bounds.y - 8;
    const float width = bounds.width + 72;
    const float height = bounds.height + 16;
    DrawSurround(left, top, width, height);
    CCommonRes& resources = m_view.GetResources();
    if (rkSprite* frame = resources.GetFrameSprite()) {
        frame->SetBlendMode(kBlendAlpha);
        frame->DrawNineSlice(kNineSliceFrame, left, top, width, height);
    }
    if (camera.GetTilt() > 0) {
        if (rkSprite* strip = resources.GetFrameStripSprite()) {
            camera.ApplyRotatedView();
            // The depth is the negated ground row, which stands the strip on the frame's lower
            // edge. Its height follows the tilt: 10 units at 30 degrees, and no strip at all when
            // flat.
            strip->SetDepth(-(top + height));
            strip->SetBlendMode(kBlendAlpha);
            strip->DrawNineSlice(kNineSliceRowStretched, left, 0, width,
                                 std::sin(DegToRad(camera.GetTilt())) * kFrontEdge);
        }
    }
    m_objects.DrawObjects(cells);
    // Applied whatever was drawn before, so later drawing starts from the rotated view even
    // without a strip.
    camera.ApplyRotatedView();
}

void CLayerObject::DrawSurround(float left, float top, float width, float height) const
{
    rkGraphics& device = rkGraphics::GetInstance();
    device.UseStockShader(kShaderSpriteNormal);
    device.SetBlendMode(kBlendAlpha);
    device.SetTexture(m_view.GetResources().GetBlankTexture());
    // The inner edge lies one unit inside the frame, so no gap opens between them.
    const float il = left + 1, it = top + 1, ir = left + width - 1, ib = top + height - 1;
    const float ol = il - kSurround, ot = it - kSurround, orr = ir + kSurround, ob = ib + kSurround;
    const auto v = [](float x, float y) { return rkBatchVertex{x, y, 0, kBlack, 0.5f, 0.5f}; };
    // Four trapezoids, left, top, right and bottom, meet along the diagonals of the corners and
    // form a ring without overlapping, leaving the map itself uncovered.
    device.AddQuad(v(ol, ot), v(il, it), v(il, ib), v(ol, ob));
    device.AddQuad(v(ol, ot), v(orr, ot), v(ir, it), v(il, it));
    device.AddQuad(v(orr, ot), v(orr, ob), v(ir, ib), v(ir, it));
    device.AddQuad(v(orr, ob), v(ol, ob), v(il, ib), v(ir, ib));
}
