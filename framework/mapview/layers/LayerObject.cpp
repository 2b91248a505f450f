/*
 * Draws what surrounds the board and then hands the cells to the area objects' view. The order of
 * Render is back to front: the surround comes first, the frame covers its inner rim, the front
 * edge follows if the camera is tilted, and the objects go on top. The camera's view is switched
 * along the way, so moving a step also changes the view it is drawn in.
 */
#include "framework/mapview/layers/LayerObject.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "utility/MathUtil.h"

#include <cmath>

namespace {

// The surround reaches this far beyond the frame, past any edge the camera can show, the far
// side of the tilted view included.
constexpr float kSurround = 1000;
constexpr float kFrontEdge = 20;
constexpr uint32_t kBlack = 0xFF000000u;
// The sea beyond the board, darker than the map's own, so the board stands out on it.
constexpr uint32_t kDimmedSea = 0xFF8C8C8Cu;

} // namespace

CLayerObject::CLayerObject(CBattleMapView& view) : m_view(view), m_objects(view)
{
    // May stay null when the picture does not load; DrawSurround then takes the blank texture.
    m_sea = rkGraphics::GetInstance().LoadTexture("map_sea.png");
}

CLayerObject::~CLayerObject()
{
    if (m_sea)
        rkGraphics::GetInstance().ReleaseTexture(m_sea);
}

void CLayerObject::Update(const CellRange&, float)
{
}

void CLayerObject::Render(const CellRange& cells)
{
    CEntityCamera& camera = m_view.GetCamera();
    camera.ApplyMainView();
    const MapRect bounds = m_view.GetMap().GetMapBounds();
    // The frame stands 36 units outside the map's bounds at the left and right and 8 above and
    // below, hence 72 and 16 on the full sizes.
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
            // The strip hangs at the frame's lower edge and grows with the tilt: at 30 degrees the
            // sine is 0.5 and it is 10 units high.
            strip->SetDepth(-(top + height));
            strip->SetBlendMode(kBlendAlpha);
            strip->DrawNineSlice(kNineSliceRowStretched, left, 0, width,
                                 std::sin(DegToRad(camera.GetTilt())) * kFrontEdge);
        }
    }
    m_objects.DrawObjects(cells);
    // Without tilt the strip's branch is skipped, so the view that layer 5 expects has to be set
    // here.
    camera.ApplyRotatedView();
}

void CLayerObject::DrawSurround(float left, float top, float width, float height) const
{
    rkGraphics& device = rkGraphics::GetInstance();
    device.UseStockShader(kShaderSpriteNormal);
    device.SetBlendMode(kBlendAlpha);
    device.SetTexture(m_sea ? m_sea : m_view.GetResources().GetBlankTexture());
    // The inner edge lies one unit inside the frame's rectangle, so the two overlap. With left 0
    // and width 800, il is 1, ir 799, ol -999 and orr 1799; a plain "or" would be a C++ keyword.
    const float il = left + 1, it = top + 1, ir = left + width - 1, ib = top + height - 1;
    const float ol = il - kSurround, ot = it - kSurround, orr = ir + kSurround, ob = ib + kSurround;
    // The sea's picture repeats, as under the map, from the map's origin.
    const float seaW = m_sea ? static_cast<float>(m_sea->GetWidth()) : 0;
    const float seaH = m_sea ? static_cast<float>(m_sea->GetHeight()) : 0;
    const auto v = [this, seaW, seaH](float x, float y) {
        // The sizes are zero without the sea, but that branch does not divide by them: it samples
        // the middle of the blank texture.
        return m_sea ? rkBatchVertex{x, y, 0, kDimmedSea, x / seaW, y / seaH}
                     : rkBatchVertex{x, y, 0, kBlack, 0.5f, 0.5f};
    };
    // Four trapezoids, left, top, right and bottom, share the diagonals between outer and inner
    // corners and leave the board itself uncovered.
    device.AddQuad(v(ol, ot), v(il, it), v(il, ib), v(ol, ob));
    device.AddQuad(v(ol, ot), v(orr, ot), v(ir, it), v(il, it));
    device.AddQuad(v(orr, ot), v(orr, ob), v(ir, ib), v(ir, it));
    device.AddQuad(v(orr, ob), v(ol, ob), v(il, ib), v(ir, ib));
}
