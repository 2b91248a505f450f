/*
 * Owns the map's layers and drives them each frame. Render computes the visible cells from the
 * camera, lets the layers draw them, then adds the animations, card marks and pointer in the
 * rotated view and the weather on top. Update hands the layers the range of the last Render, so
 * they tick over the cells last shown. Objects given through the setters are borrowed, and those
 * used here are tested for null first.
 */
#include "framework/mapview/BattleMapView.h"

#include "framework/mapview/WeatherView.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityAnimation.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/layers/LayerBackground.h"
#include "framework/mapview/layers/LayerHexFrame.h"
#include "framework/mapview/layers/LayerObject.h"
#include "framework/mapview/layers/LayerOutline.h"
#include "framework/mapview/layers/LayerSelectLower.h"
#include "framework/mapview/layers/LayerSelectUpper.h"
#include "framework/mapview/layers/LayerTopInfo.h"

namespace {

// The room the camera keeps around the playing region: x, y, width and height widening.
struct CameraRoom {
    float x = 0, y = 0, width = 0, height = 0, minZoom = 0, maxZoom = 0;
};
// The width grows by twice x, so the room is equal on both sides. The height grows by 87, 15 more
// than twice y, which leaves more room at the high end of y. The phone's values follow the same
// pattern with 10 more.
constexpr CameraRoom kTabletRoom = {111, 36, 222, 87, 0.34f, 2.6f};
constexpr CameraRoom kPhoneRoom = {74, 24, 148, 58, 0.27f, 1.3f};
constexpr float kMapTilt = 30;
constexpr float kMapMargin = 12;
// Glide speed by the game speed setting 1..3.
constexpr float kGlideSpeeds[] = {12, 15, 20};
constexpr const char* kPointerSprite = "pointer.png";

} // namespace

CBattleMapView::CBattleMapView(CEntityMap& map, CEntityCamera& camera, CCommonRes& resources, CEntityMapText* mapText)
    : m_map(map), m_camera(camera), m_resources(resources), m_mapText(mapText)
{
}

CBattleMapView::~CBattleMapView() = default;

void CBattleMapView::SetUpCamera(bool tablet, int gameSpeed)
{
    const MapRect bounds = m_map.GetMapBounds();
    const CameraRoom& room = tablet ? kTabletRoom : kPhoneRoom;
    m_camera.SetBounds(bounds.x - room.x, bounds.y - room.y, bounds.width + room.width, bounds.height + room.height,
                       kMapTilt);
    m_camera.SetMargins(kMapMargin, kMapMargin);
    m_camera.SetZoomRange(room.minZoom, room.maxZoom);
    m_camera.SetZoomDependentTilt(true);
    // Speeds 2 and 3 pick their own entry, so 3 gives 20; any other value falls back to the first,
    // 12.
    m_camera.SetMoveSpeed(kGlideSpeeds[gameSpeed >= 2 && gameSpeed <= 3 ? gameSpeed - 1 : 0]);
}

bool CBattleMapView::Create(const Options& options)
{
    // Drops the layers of an earlier map, so Create can be called again for a new one.
    Destroy();
    m_options = options;
    // The layers read the options as they are made.
    auto background = std::make_unique<CLayerBackground>(*this);
    const MapRect bounds = m_map.GetMapBounds();
    const bool loaded = background->Initialize(m_map.GetMapID(), bounds.x, bounds.y, bounds.width, bounds.height,
                                               options.lowResolution);
    // The layer is kept even when loading failed; the result only goes back to the caller. Drawing
    // follows the slot numbers of the enum, not the order of creation here: SELECT_LOWER is made
    // fourth but draws second.
    m_layers[BACKGROUND] = std::move(background);
    m_layers[OUTLINE] = std::make_unique<CLayerOutline>(*this);
    m_layers[HEX_FRAME] = std::make_unique<CLayerHexFrame>(*this);
    m_layers[SELECT_LOWER] = std::make_unique<CLayerSelectLower>(*this);
    m_layers[OBJECT] = std::make_unique<CLayerObject>(*this);
    m_layers[SELECT_UPPER] = std::make_unique<CLayerSelectUpper>(*this);
    m_layers[TOP_INFO] = std::make_unique<CLayerTopInfo>(*this);
    // The layers stay untouched by Update until Render has found the cells of the new map.
    m_visible = CellRange{};
    return loaded;
}

void CBattleMapView::Destroy()
{
    for (std::unique_ptr<ILayer>& layer : m_layers)
        layer.reset();
    m_visible = CellRange{};
}

void CBattleMapView::Update(float dt)
{
    // Advances ahead of the range test, so the pointer keeps bobbing whether or not cells are
    // visible.
    m_pointerBounce.Advance(dt);
    if (m_visible.lastColumn < 0 && m_visible.lastRow < 0)
        return;
    for (const std::unique_ptr<ILayer>& layer : m_layers) {
        if (layer)
            layer->Update(m_visible, dt);
    }
}

void CBattleMapView::ComputeVisibleRange()
{
    // Three screen corners are turned into map points in place: top left, bottom right and top
    // right. Under a tilted camera the top and bottom edges can span different widths of the map,
    // so two corners would not describe the view.
    float lx = 0, ty = 0;
    float bx = m_camera.GetDesignWidth(), by = m_camera.GetDesignHeight();
    float rx = m_camera.GetDesignWidth(), ry = 0;
    m_camera.ScreenToWorld(lx, ty);
    m_camera.ScreenToWorld(bx, by);
    m_camera.ScreenToWorld(rx, ry);
    m_visible = m_map.GetGrid().GetVisibleRange(lx, ty, bx, by, rx, ry);
}

void CBattleMapView::Render()
{
    m_camera.ApplyMainView();
    ComputeVisibleRange();
    // A map without areas skips the layers, but the rest of the frame still runs.
    if (m_map.GetNumAreas() > 0) {
        for (const std::unique_ptr<ILayer>& layer : m_layers) {
            if (layer)
                layer->Render(m_visible);
        }
    }
    // A layer can leave another view set, as CAreaObjectsView's drawing does, so the rotated view
    // is applied anew for what follows.
    m_camera.ApplyRotatedView();
    if (m_animations)
        m_animations->DrawLayer(0);
    DrawCardTargets();
    DrawPointer();
    if (m_weather)
        m_weather->Render();
}

void CBattleMapView::DrawCardTargets() const
{
    // Ids that name no area are skipped. The mark kind is 0 for the green mark and 1 for the red
    // one; DrawStatusAnim ignores others.
    for (const int id : m_map.GetCardTargetList()) {
        if (const CUnitArea* area = m_map.GetArea(id))
            m_resources.DrawStatusAnim(m_map.GetCardMarkKind(), static_cast<float>(area->GetCenterX()),
                                       static_cast<float>(area->GetCenterY()));
    }
}

void CBattleMapView::DrawPointer() const
{
    // A negative pointer area means none. Null runs down through both choices, so the one test
    // below covers no pointer, an unknown area and a missing picture.
    const CUnitArea* area = m_map.GetPointerArea() >= 0 ? m_map.GetArea(m_map.GetPointerArea()) : nullptr;
    rkSprite* pointer = area ? m_resources.GetSprite(kPointerSprite) : nullptr;
    if (!pointer)
        return;
    // Upright over the area's centre, bobbing above it.
    pointer->SetDepth(-static_cast<float>(area->GetCenterY()));
    pointer->Draw(static_cast<float>(area->GetCenterX()), m_pointerBounce.GetOffset());
}

bool CBattleMapView::IsFighting(const CUnitArea& area) const
{
    // Both the attacker's and the target's area count, but only while an army stands there.
    return m_fight && m_fight->IsPlaying() && area.GetArmy() &&
           (area.GetID() == m_fight->GetAttackerAreaId() || area.GetID() == m_fight->GetTargetAreaId());
}

uint32_t CBattleMapView::GetAreaOwnerColor(const CUnitArea& area)
{
    // The colour follows the owner of the linked city, not the area's own owner.
    const CUnitArea* city = area.GetCityLink();
    return city && city->GetOwner() ? city->GetOwner()->GetColor() : 0;
}

void CBattleMapView::WorldToScreen(float& x, float& y) const
{
    m_camera.ProjectToScreen(x, y);
}

rkText* CBattleMapView::GetAreaNameText(const CUnitArea& area) const
{
    if (!m_areaNames)
        return nullptr;
    // An empty name stops here, so no empty label enters the text cache of the shared resources.
    const std::string name = m_areaNames(area.GetCityNameIndex());
    return name.empty() ? nullptr : m_resources.GetCityNameText(name);
}
