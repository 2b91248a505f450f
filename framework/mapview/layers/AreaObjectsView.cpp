/*
 * Draws what stands or lies on the map's cells in passes: flat marks first, then upright objects,
 * then the boards and armies that must not be hidden. Objects of the main pass are queued by Put
 * and sorted by m_order so that neighbouring cells overlap properly while draws from one picture
 * sheet stay together; outside that pass Put draws at once. Drawing an army may also add its icon
 * and ring to lists that DrawObjects empties at the start and draws near the end. Ground things
 * use the main view and upright ones the rotated view, so each change of view has to be undone
 * before the next pass.
 */
#include "framework/mapview/layers/AreaObjectsView.h"

#include "framework/mapview/figures/ArmyFigureSet.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "element/rkElement.h"
#include "element/rkElementRes.h"
#include "element/rkLibrary.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/CountryRecords.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/layers/HexCorners.h"
#include "framework/mapview/figures/MapAuras.h"

#include <string>

namespace {

// Below this zoom DrawObjects draws nothing at all.
constexpr float kObjectZoom = 0.5f;
// Below this zoom the info boards shrink along with the map; from here up they keep their full
// size.
constexpr float kShrinkBoardZoom = 0.383f;
// The army's icon stands a little above the cell's centre, its ring beside it.
constexpr float kArmyLift = 6;
// The soldiers of a formation stand this far below the cell's centre, their feet on the ground.
constexpr float kFigureGround = 6;
constexpr float kRingX = 14;
constexpr float kRingLift = 24;
// The unit icon stands on the ring, clear of the soldiers and of the cells beside.
constexpr float kIconX = kRingX;
constexpr float kIconLift = 34;
// A destroyed army's markers go with it at once; its figures fall on alone.
constexpr float kMarkerSeconds = 0.16f;
constexpr float kMarkerScale = 0.9f;
constexpr float kReadyScale = 0.8f;
// Flames of a burning cell and those behind a burning army; the fainter value below is for the
// flames in front, so that the army shows through.
constexpr float kFireAlpha = 0.8f;
constexpr float kBurningAlpha = 0.3f;
// A city whose garrison is down to this share of its hit points smokes.
constexpr int kSmokingPercent = 49;
// Where the garrison stands and the fortification's mark shows, from the cell's centre.
constexpr float kGarrisonX = 12, kGarrisonY = 19;
constexpr float kFortificationX = 16, kFortificationY = 26;
constexpr float kGarrisonScale = 0.5f;
// The move range grows outward one step every 1/24 s; its reveal runs 72 frames a second.
constexpr float kRevealStepSeconds = 1.0f / 24;
constexpr float kRevealFrames = 72;
constexpr float kFixedMarkScaleX = 0.3913f, kFixedMarkScaleY = 0.4f;
// The soldier library of each army kind, for the garrison's figure.
constexpr const char* kUnitLibraries[] = {nullptr,          "unit_infantry", "unit_cavalry",
                                          "unit_artillery", "unit_navy",     "unit_defense"};

} // namespace

CAreaObjectsView::CAreaObjectsView(CBattleMapView& view) : m_view(view)
{
}

// Expects a range from the view; a negative last column means there are no cells to draw. The
// rotated view is in force when it returns normally from the full run.
void CAreaObjectsView::DrawObjects(const CellRange& cells)
{
    CEntityCamera& camera = m_view.GetCamera();
    if (cells.lastColumn < 0 || camera.GetZoom() < kObjectZoom)
        return;
    // The move range lies flat on the ground under everything upright: one pass in the main view
    // rather than a change of view for every marked cell.
    camera.ApplyMainView();
    ForEachCell(m_view.GetMap(), cells, [this](const CUnitArea& area) { DrawMoveMark(area); });
    // The dust of marches lies on the ground too.
    if (const CArmyFigureSet* figures = m_view.GetArmyFigures())
        figures->DrawDust();
    camera.ApplyRotatedView();
    // The rings of markers lie on the ground too; drawn before what stands on them, they share one
    // picture sheet instead of breaking the boards' run in every cell.
    ForEachCell(m_view.GetMap(), cells, [this](const CUnitArea& area) { DrawGroundMarkers(area); });
    // These lists are filled while armies are drawn below, so they must be empty before
    // DrawCellObjects or the last frame's armies would show again.
    m_walking.clear();
    m_rings.clear();
    m_icons.clear();
    m_fightBoards.clear();
    DrawCellObjects(cells);
    // The boards of the armies in a fight lie flat over the cells, so that no figure hides their
    // hit points as they drop.
    if (!m_fightBoards.empty()) {
        camera.ApplyMainView();
        for (const Ring& board : m_fightBoards)
            DrawFightBoard(board);
        camera.ApplyRotatedView();
    }
    // Walking armies pass over the cells around them.
    for (const CUnitArea* area : m_walking) {
        // The walk offset is added to the centre of the cell being entered, so the army glides
        // there while it already belongs to that cell's drawing. The queue is closed by now, and
        // Put draws it immediately, over the cells drawn before.
        PutArmy(*area, *area->GetIncomingArmy(),
                {static_cast<float>(area->GetCenterX()) + area->GetWalkOffsetX(),
                 static_cast<float>(area->GetCenterY()) + area->GetWalkOffsetY(), kArmyLift, 1, false, false});
    }
    // The chosen army is never hidden behind the cells in front of it.
    const CUnitArea* selected = m_view.GetMap().GetSelectedArea();
    // The chosen army was already drawn in its cell; this second draw puts it on top. It has to be
    // checked against the range by hand, as it isn't reached through the cell loop.
    if (selected && selected->GetArmy() && selected->GetColumn() >= cells.firstColumn &&
        selected->GetColumn() <= cells.lastColumn && selected->GetRow() >= cells.firstRow &&
        selected->GetRow() <= cells.lastRow)
        DrawStandingArmy(*selected);
    // The garrisons stand at their cities' near corners, clear of the cells around, and the
    // smoke of a battered city rises over everything: drawn after the rest, the figures share one
    // sheet and the puffs another.
    ForEachCellUpright(m_view.GetMap(), cells, [this](const CUnitArea& area) {
        if (const CUnitArmy* garrison = area.GetLiveCityGarrison())
            DrawGarrison(area, *garrison);
    });
    // Icons come before rings because an icon stands on its ring, and the ring's edge has to cover
    // it. Both lists also hold what the walking and the chosen army added.
    for (const UnitIcon& icon : m_icons)
        m_view.GetResources().DrawUnitIcon(icon.army->GetType(), icon.quality, icon.x, icon.y, icon.depth, icon.alpha);
    for (const Ring& ring : m_rings)
        DrawRing(ring);
    ForEachCellUpright(m_view.GetMap(), cells, [this](const CUnitArea& area) { DrawCitySmoke(area); });
}

// Returns the building's picture, from the cache after the first request. Null means that the
// building has no setting or that none of the names below has a picture.
rkSprite* CAreaObjectsView::GetBuildingImage(const CUnitBuilding& building)
{
    if (!building.GetSetting())
        return nullptr;
    int style = building.GetStyle();
    // The style is replaced before the key is made, so both the cache and the file names use the
    // final one. A building of type 1 with style 2 is stored and looked up under style 3.
    if ((building.GetType() == 1 || building.GetType() == 2) && style == 2)
        style = 3;
    else if (building.GetType() == 5 && style == 3)
        style = 2;
    // Setting 7 with style 3 gives 7 * 16 + 3 = 115. The keys stay distinct as long as a style
    // lies within 0 to 15.
    const int key = building.GetSetting()->id * 16 + style;
    const auto found = m_buildingImages.find(key);
    if (found != m_buildingImages.end())
        return found->second;
    const std::string id = std::to_string(building.GetSetting()->id);
    CCommonRes& resources = m_view.GetResources();
    rkSprite* image = nullptr;
    // Goes from the most exact name to the most general: for setting 7 and style 3,
    // "building_7_3.png", then "building_7.png", then "building_7_1.png". The first one found is
    // kept.
    for (const std::string& name : {"building_" + id + "_" + std::to_string(style) + ".png", "building_" + id + ".png",
                                    "building_" + id + "_1.png"}) {
        if (!image)
            image = resources.GetSprite(name);
    }
    // A failed search is stored too, as null, so a missing picture is not searched for again in
    // each frame.
    return m_buildingImages[key] = image;
}

// Gives 0 for no owner, 1 for the player's own side, allies included, and 2 for other owners.
// Without a player country an owned cell or army counts as 2.
int CAreaObjectsView::GetBoardSide(const CUnitCountry* owner) const
{
    const CUnitCountry* player = m_view.GetPlayerCountry();
    if (!owner)
        return 0;
    return player && owner->GetSide() == player->GetSide() ? 1 : 2;
}

int CAreaObjectsView::GetMarkerKind(const CUnitArea& area) const
{
    const CUnitArmy* army = area.GetArmy();
    // The cell's own marker goes before the role of the army on it; the role counts just when the
    // cell has none.
    const int code = area.GetMarker() != 0 ? area.GetMarker() : (army ? army->GetRoleCode() : 0);
    if (code == 0)
        return -1;
    if (code == CUnitArea::MARKER_OBJECTIVE)
        return 2;
    // The colour follows the owner of the cell, not of the army. An unowned cell gets 0, the same
    // as an opposing one.
    return GetBoardSide(area.GetOwner()) == 1 ? 1 : 0;
}

int CAreaObjectsView::GetReadyMarkerKind(const CUnitArea& area) const
{
    // The chosen cell gets no ready ring. The army can be used unchecked below because CanActNow
    // is false for a cell without one.
    if (area.IsSelected() || !CanActNow(area))
        return -1;
    return area.GetArmy()->HasCorpsGeneral() ? 4 : 3;
}

bool CAreaObjectsView::CanActNow(const CUnitArea& area) const
{
    const CUnitArmy* army = area.GetArmy();
    return army && army->GetOwner() && army->GetOwner()->IsPlayerControlled() && area.HasArmyReadyToAct();
}

void CAreaObjectsView::DrawCellObjects(const CellRange& cells)
{
    CEntityMap& map = m_view.GetMap();
    // The sorter gets the number of areas because entries are filed under their area id. Its
    // entries and m_uprights must be emptied together, as the sorted result is a list of positions
    // in m_uprights.
    m_order.Begin(map.GetNumAreas());
    m_uprights.clear();
    // While this is set, Put stores objects instead of drawing them. It has to be cleared before
    // the later passes, which count on Put drawing at once.
    m_queueing = true;
    ForEachCellUpright(map, cells, [this](const CUnitArea& area) { DrawArea(area); });
    m_queueing = false;
    // Writes the ids of the existing neighbours without gaps and returns how many there are. At
    // the map's edge that is fewer than six, and an unknown cell gives 0; the receiver needs room
    // for six.
    const auto neighbours = [&map](int cell, int* out) {
        int found = 0;
        if (const CUnitArea* area = map.GetArea(cell)) {
            for (int side = 0; side < 6; ++side) {
                if (const CUnitArea* next = area->GetNeighbour(side))
                    out[found++] = next->GetID();
            }
        }
        return found;
    };
    for (const int index : m_order.Arrange(neighbours))
        DrawUpright(m_uprights[static_cast<size_t>(index)]);
}

void CAreaObjectsView::Put(const Upright& object, Sheet sheet)
{
    if (!m_queueing) {
        DrawUpright(object);
        return;
    }
    // Both lists grow by one together, so the number that the sorter gives back for an entry is
    // its place in m_uprights. Adding to one alone would draw the wrong objects.
    m_order.Add(object.area->GetID(), sheet);
    m_uprights.push_back(object);
}

// The order of the calls is the order from back to front within one cell: building, defence, fire,
// the falling army, the standing army, then the drafted one and the marks in front.
void CAreaObjectsView::DrawArea(const CUnitArea& area)
{
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    const CUnitArmy* army = area.GetArmy();
    if (const CUnitBuilding* building = area.GetBuilding(); building && !building->IsUnderConstruction())
        PutBuilding(area, *building);
    // A defence stands behind the cell's fire, while other armies are put after it, further down,
    // and so stand before it.
    if (army && army->IsDefenseType())
        DrawStandingArmy(area);
    if (area.GetFireLevel() > 0)
        Put({Upright::FIRE, 0, &area, nullptr, cx, cy, 0, kFireAlpha}, FIRE_SHEET);
    // The falling army fades by its own value. Its markers are shown up to 0.16 s into the fall;
    // at 0.2 s just the body is left.
    if (const CUnitArmy* dying = area.GetDyingArmy())
        PutArmy(area, *dying,
                {cx, cy, kArmyLift, area.GetDyingFade(), false, false, area.GetDyingTime() <= kMarkerSeconds});
    if (army && !army->IsDefenseType())
        DrawStandingArmy(area);
    // The draft offset is taken off the lift: an offset of 20 gives 6 - 20 = -14. As upright
    // heights are the negative of the lift, the army is drawn 20 lower than its final place and
    // comes up as the offset shrinks.
    if (const CUnitArmy* drafted = area.GetDraftedArmy())
        PutArmy(area, *drafted, {cx, cy, kArmyLift - area.GetDraftOffset(), 1, false, false});
    if (area.GetFortificationId() > 0)
        Put({Upright::ARROW, 0, &area, nullptr, cx + kFortificationX, cy + kFortificationY, 0, 1}, ATLAS_SHEET);
    if (army && army->GetBurning() > 0)
        Put({Upright::FIRE, 0, &area, nullptr, cx, cy, 0, kBurningAlpha}, FIRE_SHEET);
    // Walking armies are put off until all cells are done, since they cross cell borders and would
    // be covered by cells drawn later.
    if (area.GetIncomingArmy())
        m_walking.push_back(&area);
}

void CAreaObjectsView::PutBuilding(const CUnitArea& area, const CUnitBuilding& building)
{
    const float bx = static_cast<float>(area.GetCenterX() + area.GetBuildingOffsetX());
    // Just the offset, without the cell's centre: in the rotated view the height is measured from
    // the ground line, and DrawUpright brings the centre in through the depth.
    const float by = static_cast<float>(area.GetBuildingOffsetY());
    const bool aura = m_view.GetAuras() && m_view.GetAuras()->FindBuilding(building);
    // The aura is queued on both sides of the building, one layer behind and one in front, so the
    // building appears to stand inside it.
    if (aura)
        Put({Upright::BUILDING_AURA, CMapAuras::UNDER, &area, nullptr, bx, by, 0, 1}, FIGURE_SHEET);
    Put({Upright::BUILDING, 0, &area, nullptr, bx, by, 0, 1}, ATLAS_SHEET);
    if (aura)
        Put({Upright::BUILDING_AURA, CMapAuras::OVER, &area, nullptr, bx, by, 0, 1}, FIGURE_SHEET);
    const CUnitCountry* owner = area.GetOwner();
    // The flag is for cells without an army, whose ring would show the country otherwise. The
    // linked city must belong to the same owner, and the overview shows no flags.
    if (!area.GetArmy() && !m_view.IsOverview() && owner && area.GetCityLink() &&
        area.GetCityLink()->GetOwner() == owner)
        Put({Upright::FLAG, 0, &area, nullptr, bx - 13 + 10, by - 22 + 10, 0, 1}, ATLAS_SHEET);
}

// Draws one entry, from the queue or straight from Put. It relies on what was checked when the
// entry was made: building kinds have a building, aura kinds an aura set, a flag an owner and army
// kinds an army.
void CAreaObjectsView::DrawUpright(const Upright& object)
{
    CCommonRes& resources = m_view.GetResources();
    const CUnitArea& area = *object.area;
    const float cy = static_cast<float>(area.GetCenterY());
    switch (object.kind) {
    case Upright::BUILDING:
        if (rkSprite* picture = GetBuildingImage(*area.GetBuilding())) {
            // For a centre at 200 and an offset of -8 the depth is -200 + 8 = -192, the negative
            // of the building's real place on the ground.
            picture->SetDepth(-cy - object.y);
            picture->Draw(object.x, object.y);
        }
        break;
    case Upright::BUILDING_AURA:
        m_view.GetAuras()->DrawBuilding(*area.GetBuilding(), object.x, object.y, -cy - object.y,
                                        static_cast<CMapAuras::Layer>(object.layer));
        break;
    case Upright::FLAG:
        resources.DrawCountryFlag(area.GetOwner()->GetCountryId(), object.x, object.y, -cy);
        break;
    case Upright::FIRE:
        resources.DrawFire(object.x, object.y, object.alpha);
        break;
    case Upright::ARROW:
        resources.DrawArrow(area.GetFortificationId(), object.x, object.y);
        break;
    case Upright::ARMY_AURA:
        // Turns the lift back into a shift from the normal standing height: 0 for a standing army,
        // and 20 for one drafted with a lift of -14.
        m_view.GetAuras()->DrawArmy(*object.army, object.x, kArmyLift - object.lift, -object.y,
                                    static_cast<CMapAuras::Layer>(object.layer));
        break;
    case Upright::ARMY:
        DrawArmyBody(object);
        break;
    }
}

void CAreaObjectsView::DrawCitySmoke(const CUnitArea& area)
{
    const CUnitBuilding* building = area.GetBuilding();
    const CUnitArmy* garrison = building ? building->GetGarrison() : nullptr;
    // A garrison implies a building, so the building needs no check of its own after the first
    // test. The limit is included: a city at 49 percent smokes and one at 50 does not.
    if (!garrison || building->IsUnderConstruction() || building->GetType() != CUnitBuilding::TYPE_CITY ||
        garrison->GetHPPercent() > kSmokingPercent)
        return;
    m_view.GetResources().DrawSmoke(static_cast<float>(area.GetCenterX() + area.GetBuildingOffsetX()),
                                    static_cast<float>(area.GetCenterY() + area.GetBuildingOffsetY()), 1);
}

void CAreaObjectsView::DrawMoveMark(const CUnitArea& area)
{
    const int mark = area.GetMark();
    if (mark != 1 && mark != 3)
        return;
    CEntityMap& map = m_view.GetMap();
    CCommonRes& resources = m_view.GetResources();
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    rkElement* reveal = resources.GetStatusAnimation(CCommonRes::MOVE_REVEAL);
    rkElement* fixed = resources.GetStatusAnimation(CCommonRes::MOVE_FIXED);
    if (mark == 3) {
        // Cells with mark 3 show the fixed picture at a smaller scale and take no part in the
        // outward reveal.
        if (fixed)
            fixed->Draw({kFixedMarkScaleX, 0, 0, kFixedMarkScaleY, cx, cy}, 0);
    } else if (const PathNode* node = map.GetPathFinder().GetNode(area.GetID())) {
        if (map.GetRevealState() == 1) {
            // A cell starts later the more steps away it is. At depth 3 the start is at 3/24 =
            // 0.125 s, so a timer of 0.25 gives 0.125 * 72 = frame 9, while a timer of 0.1 gives a
            // negative frame and the cell is still left out.
            const int frame = static_cast<int>(
                (map.GetRevealTimer() - static_cast<float>(node->depth) * kRevealStepSeconds) * kRevealFrames);
            if (frame >= 0 && reveal) {
                // One element serves all the marked cells, so its frame has to be set again before
                // each draw.
                reveal->GotoFrame(frame);
                reveal->Draw({0.5f, 0, 0, 0.5f, cx, cy}, 0);
            }
        } else if (fixed) {
            fixed->Draw({0.5f, 0, 0, 0.5f, cx, cy}, 0);
        }
    }
}

void CAreaObjectsView::DrawGroundMarkers(const CUnitArea& area)
{
    CCommonRes& resources = m_view.GetResources();
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    // The two markers are independent and a cell can have both; the ready ring is then drawn
    // second, at the smaller scale.
    if (const int kind = GetMarkerKind(area); kind >= 0)
        resources.DrawTargetMarker(kind, cx, cy, kMarkerScale);
    if (const int kind = GetReadyMarkerKind(area); kind >= 0)
        resources.DrawTargetMarker(kind, cx, cy, kReadyScale);
}

// The cell must have an army, which the callers check first. In the main pass this queues the
// army; for the chosen one it draws it at once.
void CAreaObjectsView::DrawStandingArmy(const CUnitArea& area)
{
    const float cx = static_cast<float>(area.GetCenterX());
    const float cy = static_cast<float>(area.GetCenterY());
    PutArmy(area, *area.GetArmy(), {cx, cy, kArmyLift, 1, CanActNow(area), m_view.IsFighting(area)});
}

void CAreaObjectsView::PutArmy(const CUnitArea& area, const CUnitArmy& army, const ArmyPlace& place)
{
    // A burning army stands in its flames; more flicker over it once it is drawn.
    if (place.markers && army.GetBurning() > 0)
        Put({Upright::FIRE, 0, &area, nullptr, place.x, place.groundY, 0, kFireAlpha}, FIRE_SHEET);
    const CMapAuras* auras = m_view.GetAuras();
    // Without markers there is no aura either, so it disappears from a falling army together with
    // the ring.
    const bool aura = place.markers && auras && (auras->FindBuff(army) || auras->FindMorale(army));
    // One entry is used three times, as the aura's lower layer, the body and the aura's upper
    // layer, with just the kind and layer changed. Place, lift and fade therefore agree among the
    // three.
    Upright object{Upright::ARMY_AURA, CMapAuras::UNDER, &area,       &army,          place.x,
                   place.groundY,      place.lift,       place.alpha, place.blink,    place.fighting,
                   place.markers};
    if (aura)
        Put(object, FIGURE_SHEET);
    // The sheet named here has to match what DrawArmyBody will use, which makes the same search:
    // soldiers when the army has figures, else an icon from the atlas. A wrong sheet would spoil
    // the grouping of draws.
    const bool figures = m_view.GetArmyFigures() && m_view.GetArmyFigures()->Find(army);
    object.kind = Upright::ARMY;
    Put(object, figures ? FIGURE_SHEET : ATLAS_SHEET);
    object.kind = Upright::ARMY_AURA;
    object.layer = CMapAuras::OVER;
    if (aura)
        Put(object, FIGURE_SHEET);
}

void CAreaObjectsView::DrawArmyBody(const Upright& object)
{
    const CUnitArmy& army = *object.army;
    const float x = object.x;
    const float groundY = object.y;
    const float lift = object.lift;
    const int quality = army.GetSetting() ? army.GetSetting()->quality : 0;
    // Figures take a ground position and a shift from the normal height, the icon an upright
    // height and a depth. Both place the army on the same spot, with the soldiers' feet 6 further
    // down.
    CArmyFigures* figures = m_view.GetArmyFigures() ? m_view.GetArmyFigures()->Find(army) : nullptr;
    if (figures)
        figures->Draw(x, groundY + kFigureGround, kArmyLift - lift, object.alpha);
    else
        m_view.GetResources().DrawUnitIcon(army.GetType(), quality, x, -lift, -groundY, object.alpha);
    if (!object.markers)
        return;
    // The rings and icons of armies shown by their soldiers come after all of them, so that the
    // soldiers' sheet is not broken by the boards' in every cell. Soldiers do not tell a land
    // army's quality: its icon beside them does.
    if (figures && army.GetType() >= CUnitArmy::INFANTRY && army.GetType() <= CUnitArmy::ARTILLERY)
        m_icons.push_back({&army, x + kIconX, -lift - kIconLift, -groundY, object.alpha, quality});
    // For a standing army the lift is 6, so the ring's height is -6 - 24 = -30 and its depth is
    // the negative of the ground position.
    const Ring ring{&army, x + kRingX, -lift - kRingLift, -groundY, object.alpha, object.blink};
    // This board is drawn in the main view, so it takes a map position in place of a height and
    // depth: with the ground at 300 it lies at 300 - 24 = 276. The lift plays no part in it.
    if (object.fighting)
        m_fightBoards.push_back({&army, x + kRingX, groundY - kRingLift, 0, object.alpha, object.blink});
    else if (figures)
        m_rings.push_back(ring);
    else
        DrawRing(ring);
}

void CAreaObjectsView::DrawRing(const Ring& ring)
{
    const CUnitArmy& army = *ring.army;
    const CUnitCountry* owner = army.GetOwner();
    // An army without an owner is passed as country 0 and side 0.
    m_view.GetResources().DrawHpRing(owner ? owner->GetCountryId() : 0, GetBoardSide(owner), ring.depth, army.GetHP(),
                                     army.GetMaxHP(), army.GetLevel(), ring.x, ring.y, ring.alpha, ring.blink, false);
}

void CAreaObjectsView::DrawFightBoard(const Ring& board)
{
    const CUnitArmy& army = *board.army;
    const CUnitCountry* owner = army.GetOwner();
    // Unlike DrawRing this passes 0 for the level and 1 for the alpha, so the board stays solid
    // whatever the army's own fade.
    m_view.GetResources().DrawHpRing(owner ? owner->GetCountryId() : 0, GetBoardSide(owner), 0, army.GetHP(),
                                     army.GetMaxHP(), 0, board.x, board.y, 1, board.blink, false);
}

rkElement* CAreaObjectsView::GetGarrisonFigure(int armyType)
{
    // Index 0 of the table is null and must not reach the string below, so types under 1 are
    // refused along with those past the end.
    if (armyType < 1 || armyType >= static_cast<int>(std::size(kUnitLibraries)))
        return nullptr;
    const auto kind = static_cast<size_t>(armyType);
    if (!m_garrisonLooked[kind]) {
        // Set before the search, so that a kind whose animation is missing is asked for once and
        // then stays null.
        m_garrisonLooked[kind] = true;
        const std::string library = kUnitLibraries[kind];
        m_garrisonFigures[kind] = m_view.GetResources().GetAnimation(library + "_standby", library, 1);
    }
    return m_garrisonFigures[kind];
}

void CAreaObjectsView::DrawGarrison(const CUnitArea& area, const CUnitArmy& garrison)
{
    rkElement* figure = GetGarrisonFigure(garrison.GetType());
    const CUnitCountry* owner = garrison.GetOwner();
    // The colour comes from the owner, so a garrison without one is not drawn.
    if (!figure || !owner)
        return;
    const float x = static_cast<float>(area.GetCenterX()) + kGarrisonX;
    const float y = static_cast<float>(area.GetCenterY()) + kGarrisonY;
    // The height is 0 and the ground position goes into the depth, which stands the figure upright
    // on that spot. The added top byte makes the country's colour opaque. The element is shared by
    // all garrisons of its kind, so colour and place are given with each draw.
    figure->DrawWithColor({kGarrisonScale, 0, 0, kGarrisonScale, x, 0}, owner->GetColor() | 0xFF000000u, -y);
}

void CAreaObjectsView::DrawInfoBoards(const CellRange& cells)
{
    const float zoom = m_view.GetCamera().GetZoom();
    // At a zoom of 0.1915 the scale is 0.5; from 0.383 up it is 1.
    const float scale = zoom >= kShrinkBoardZoom ? 1 : zoom / kShrinkBoardZoom;
    rkGraphics::GetInstance().SetViewTransform(0, 0, scale, scale);
    CCommonRes& resources = m_view.GetResources();
    ForEachCell(m_view.GetMap(), cells, [&](const CUnitArea& area) {
        const CUnitBuilding* building = area.GetBuilding();
        if (!building)
            return;
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        // Changes x and y in place from map to screen coordinates.
        m_view.WorldToScreen(x, y);
        // An army in the cell moves the mark up and to the left to make room. The shift is taken
        // off after the division by the scale, so it shrinks with the board.
        const float shift = area.GetArmy() ? 10.0f : 0.0f;
        if (building->GetType() == CUnitBuilding::TYPE_CITY)
            resources.DrawLevelMark(building->GetLevel(), building->IsCapital(), x / scale - shift, y / scale - shift);
        else
            resources.DrawAreaIcon(building->GetType(), x / scale - shift, y / scale - shift);
    });
}

void CAreaObjectsView::DrawCityInfoBoard(const CUnitBuilding& building, float x, float y)
{
    const CUnitArmy* garrison = building.GetGarrison();
    // The board shows the garrison's hit points and takes its side from the area's owner, so
    // without either a garrison or an area there is nothing to show.
    if (!garrison || !building.GetArea())
        return;
    CCommonRes& resources = m_view.GetResources();
    resources.DrawCityBoard(GetBoardSide(building.GetArea()->GetOwner()), garrison->GetHP(), garrison->GetMaxHP(),
                            building.GetLevel(), building.IsCapital(), building.GetPrincess() != nullptr,
                            building.GetFacilityLevel(CUnitBuilding::FACILITY_CARD) > 0, x - 30, y);
    // The resource icon needs both an amount and a kind above 0; it is placed relative to the same
    // point as the board, to its right and higher up.
    if (building.GetStageResourceAmount() > 0 && building.GetStageResourceKind() > 0)
        resources.DrawStatusIcon(building.GetStageResourceKind(), x + 19, y - 11, 1);
}
