/*
 * Draws what stands on the visible cells in one of two spaces: DrawObjects in the camera's rotated
 * view, DrawInfoBoards in screen space under a scale of its own. Both set their view first;
 * DrawCityInfoBoard sets none and draws in whatever view is current. The map view supplies the
 * camera, the map and the shared pictures, and the one thing remembered here is which picture
 * belongs to a building. DrawInfoBoards does not test for the object zoom, so its caller chooses
 * between the two.
 */
#include "framework/mapview/AreaObjectsView.h"

#include "core/rkGraphics.h"
#include "core/rkSprite.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CountryRecords.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/HexCorners.h"

#include <string>

namespace {

constexpr float kObjectZoom = 0.5f;
// From this zoom up the boards keep their full size; below it they shrink in step with the map.
constexpr float kShrinkBoardZoom = 0.383f;
// The army's icon stands a little above the cell's centre, its ring beside it.
constexpr float kArmyLift = 6;
constexpr float kRingX = 14;
constexpr float kRingLift = 24;

} // namespace

CAreaObjectsView::CAreaObjectsView(CBattleMapView& view) : m_view(view)
{
}

void CAreaObjectsView::DrawObjects(const CellRange& cells)
{
    CEntityCamera& camera = m_view.GetCamera();
    // A negative last column means an empty range. At a zoom of exactly 0.5 the objects are still
    // drawn.
    if (cells.lastColumn < 0 || camera.GetZoom() < kObjectZoom)
        return;
    camera.ApplyRotatedView();
    ForEachCellUpright(m_view.GetMap(), cells, [this](const CUnitArea& area) { DrawArea(area); });
}

rkSprite* CAreaObjectsView::GetBuildingImage(const CUnitBuilding& building)
{
    if (!building.GetSetting())
        return nullptr;
    int style = building.GetStyle();
    // The style is changed before the key is built, so for one setting of type 1 the styles 2 and
    // 3 share a picture and a cache entry.
    if ((building.GetType() == 1 || building.GetType() == 2) && style == 2)
        style = 3;
    else if (building.GetType() == 5 && style == 3)
        style = 2;
    // Setting 3 with style 2 gives 50. Styles must stay within 0..15: setting 3 with style 16
    // would give 64, the key of setting 4 with style 0.
    const int key = building.GetSetting()->id * 16 + style;
    const auto found = m_buildingImages.find(key);
    if (found != m_buildingImages.end())
        return found->second;
    const std::string id = std::to_string(building.GetSetting()->id);
    CCommonRes& resources = m_view.GetResources();
    rkSprite* image = nullptr;
    for (const std::string& name : {"building_" + id + "_" + std::to_string(style) + ".png", "building_" + id + ".png",
                                    "building_" + id + "_1.png"}) {
        if (!image)
            image = resources.GetSprite(name);
    }
    // Null is stored too, so a missing picture is searched for once. The sprites belong to the
    // shared resources and end with UnloadBattleRes, so the entries hold for one load of the
    // battle pictures.
    return m_buildingImages[key] = image;
}

int CAreaObjectsView::GetBoardSide(const CUnitArea& area) const
{
    // 1 the player's side, 2 another side, 0 no owner.
    const CUnitCountry* owner = area.GetOwner();
    const CUnitCountry* player = m_view.GetPlayerCountry();
    if (!owner)
        return 0;
    // Sides are compared, not countries, so an ally's area counts as the player's. Without a
    // player country an owned area gives 2.
    return player && owner->GetSide() == player->GetSide() ? 1 : 2;
}

void CAreaObjectsView::DrawArea(const CUnitArea& area)
{
    CCommonRes& resources = m_view.GetResources();
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    const float depth = -cy;
    if (const CUnitBuilding* building = area.GetBuilding(); building && !building->IsUnderConstruction()) {
        const float bx = cx + static_cast<float>(area.GetBuildingOffsetX());
        // In the upright view the cell's own y goes into the depth, so this holds the offset
        // alone; adding cy would count it twice.
        const float by = static_cast<float>(area.GetBuildingOffsetY());
        if (rkSprite* picture = GetBuildingImage(*building)) {
            // The offset moves the depth as well: a cell at y 100 with an offset of 5 draws at
            // depth -105.
            picture->SetDepth(depth - static_cast<float>(area.GetBuildingOffsetY()));
            picture->Draw(bx, by);
        }
        // The flag shows where no army covers it, and when the area and its linked city have the
        // same owner. DrawCountryFlag takes 10 off both coordinates, so the +10 here cancels that
        // and the picture lands at bx - 13, by - 22.
        const CUnitCountry* owner = area.GetOwner();
        if (!area.GetArmy() && !m_view.IsOverview() && owner && area.GetCityLink() &&
            area.GetCityLink()->GetOwner() == owner)
            resources.DrawCountryFlag(owner->GetCountryId(), bx - 13 + 10, by - 22 + 10, depth);
    }
    if (area.GetMarker() != 0) {
        // The kind indexes the marker tints in CCommonRes: 2 for an objective, 1 on the player's
        // side, 0 elsewhere.
        const int kind = area.GetMarker() == CUnitArea::MARKER_OBJECTIVE ? 2 : (GetBoardSide(area) == 1 ? 1 : 0);
        resources.DrawTargetMarker(kind, cx, cy, 0.9f);
    }
    if (area.GetFireLevel() > 0)
        resources.DrawFire(cx, cy, 1);
    if (area.GetArmy())
        DrawArmy(area, cx, -kArmyLift, depth);
}

void CAreaObjectsView::DrawArmy(const CUnitArea& area, float x, float y, float depth)
{
    const CUnitArmy& army = *area.GetArmy();
    CCommonRes& resources = m_view.GetResources();
    resources.DrawUnitIcon(army.GetType(), 1, x, y, depth);
    const CUnitCountry* owner = army.GetOwner();
    // Makes the ring pulse for armies of the country whose turn it is while they can still act.
    const bool canAct = owner && owner == m_view.GetMap().GetCurrentCountry() && area.HasArmyReadyToAct();
    // The flag comes from the army's owner, 0 without one, while the ring's colour comes from the
    // area's owner.
    resources.DrawHpRing(owner ? owner->GetCountryId() : 0, GetBoardSide(area), depth, army.GetHP(), army.GetMaxHP(),
                         army.GetLevel(), x + kRingX, y - kRingLift, 1, canAct, false);
}

void CAreaObjectsView::DrawInfoBoards(const CellRange& cells)
{
    const float zoom = m_view.GetCamera().GetZoom();
    // A zoom of 0.1915 gives a scale of 0.5.
    const float scale = zoom >= kShrinkBoardZoom ? 1 : zoom / kShrinkBoardZoom;
    rkGraphics::GetInstance().SetViewTransform(0, 0, scale, scale);
    CCommonRes& resources = m_view.GetResources();
    ForEachCell(m_view.GetMap(), cells, [&](const CUnitArea& area) {
        const CUnitBuilding* building = area.GetBuilding();
        if (!building)
            return;
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        m_view.WorldToScreen(x, y);
        // An army on the cell pushes the icon left and up so that both can be seen.
        const float shift = area.GetArmy() ? 10.0f : 0.0f;
        // The view multiplies by the scale, so the position is divided by it first. The shift is
        // not, and shrinks with the icon: at scale 0.5, screen x 200 becomes 400 - 10 = 390, which
        // shows at 195.
        if (building->GetType() == CUnitBuilding::TYPE_CITY)
            resources.DrawLevelMark(building->GetLevel(), building->IsCapital(), x / scale - shift, y / scale - shift);
        else
            resources.DrawAreaIcon(building->GetType(), x / scale - shift, y / scale - shift);
    });
}

void CAreaObjectsView::DrawCityInfoBoard(const CUnitBuilding& building, float x, float y)
{
    const CUnitArmy* garrison = building.GetGarrison();
    // The area is needed too, because the board's side is taken from its owner.
    if (!garrison || !building.GetArea())
        return;
    m_view.GetResources().DrawCityBoard(GetBoardSide(*building.GetArea()), garrison->GetHP(), garrison->GetMaxHP(),
                                        building.GetLevel(), building.IsCapital(), building.GetPrincess() != nullptr,
                                        building.GetFacilityLevel(CUnitBuilding::FACILITY_CARD) > 0, x - 30, y);
}
