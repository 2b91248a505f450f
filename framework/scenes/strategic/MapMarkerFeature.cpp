/*
 * Draws the markers of a strategic map and tests taps against them, both from one set of placement
 * numbers. LoadMarker fetches the sprites and the name, RenderMarker draws them from back to
 * front, and HitTest works out the picture's and ribbon's boxes again, so a change to the drawing
 * arithmetic has to be made in both. Positions are multiplied by the pixel ratio v, while sprite
 * sizes are used as they come.
 */
#include "framework/scenes/strategic/MapMarkerFeature.h"

#include "core/graphics/rkSprite.h"
#include "framework/kernel/Kernel.h"

namespace {


// In map units: at v = 2 the ribbon is drawn 400 wide, while its height stays the sprite's own.
constexpr float kRibbonWidth = 200;

} // namespace

bool CMapMarkerFeature::HitTest(CKernel* kernel, float px, float py)
{
    const auto inside = [px, py](float left, float top, float width, float height) {
        return left <= px && px < left + width && top <= py && py < top + height;
    };
    const float v = MapPixelRatio(kernel);
    const Rect rect = GetRect();
    // The box, and the picture and the name's ribbon where RenderMarker draws them.
    const Placement placement = GetPlacement();
    // The picture is offset from the marker's centre, the ribbon from the box's top. A stage with
    // y = 100 and h = 40 at v = 2 has its picture's centre at 200 - 0.15 * 80 = 188 and its
    // ribbon's top at 160 + 1.2 * 80 = 256.
    const float pictureY = v * y + placement.pictureY * v * rect.h;
    const float ribbonTop = v * rect.y + placement.ribbonY * v * rect.h;
    // A sprite that is not loaded measures 0, and a box of no size holds no point, so it adds no
    // hit area.
    return inside(v * rect.x, v * rect.y, v * rect.w, v * rect.h) ||
           inside(v * x - m_picture.GetWidth() / 2, pictureY - m_picture.GetHeight() / 2, m_picture.GetWidth(),
                  m_picture.GetHeight()) ||
           inside(v * (x - placement.ribbonHalfWidth), ribbonTop, 2 * v * placement.ribbonHalfWidth,
                  m_ribbon.GetHeight());
}

void CMapMarkerFeature::Release(CKernel*)
{
    m_picture.Release();
    m_shadow.Release();
    m_ribbon.Release();
}

void CMapMarkerFeature::LoadMarker(CKernel* kernel, const std::string& picture, const std::string& nameKey)
{
    m_picture.Load(picture);
    m_shadow.Load("dm_shadow.png");
    m_ribbon.Load("dm_text_back.png");
    m_name.SetFont("font_domination");
    if (kernel)
        m_name.SetText(kernel->GetText(nameKey.c_str()));
}

void CMapMarkerFeature::RenderMarker(CKernel* kernel)
{
    const Placement placement = GetPlacement();
    const float v = MapPixelRatio(kernel);
    const Rect rect = GetRect();
    const float cx = v * x;
    const float cy = v * y;
    const float height = v * rect.h;
    // shadowX counts in box widths, the other offsets in box heights.
    m_shadow.DrawCentred(cx + placement.shadowX * v * rect.w, cy + placement.shadowY * height, 1.0f);
    m_picture.DrawCentred(cx, cy + placement.pictureY * height, 1.0f);
    const float ribbonHeight = m_ribbon.GetHeight();
    if (rkSprite* ribbon = m_ribbon.Get())
        ribbon->DrawNineSlice(kNineSliceRow, cx - v * placement.ribbonHalfWidth, v * rect.y + placement.ribbonY * height,
                              2 * v * placement.ribbonHalfWidth, ribbonHeight);
    // nameY gives a top edge like ribbonY; half the ribbon's height turns it into the centre line
    // that the centred text needs.
    m_name.Draw(kTextCentred, cx, v * rect.y + placement.nameY * height + ribbonHeight / 2);
}

void CMapStageFeature::Init(CKernel* kernel)
{
    LoadMarker(kernel, "dm_city_16.png", "stage_name_" + std::to_string(id));
}

void CMapStageFeature::Render(CKernel* kernel)
{
    RenderMarker(kernel);
}

CMapMarkerFeature::Placement CMapStageFeature::GetPlacement() const
{
    return {-0.75f, 0.2f, -0.15f, kRibbonWidth / 2, 1.2f, 1.16f};
}
