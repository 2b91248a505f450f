/*
 * Draws names, portraits and city boards in screen space from two id lists. Update fills the lists
 * from the given cells and has to run before Render, which uses its own cell range just for the
 * info boards shown below zoom 0.5. Positions start in map units, go through WorldToScreen and,
 * for boards, are divided by the board scale, because DrawBoards scales the whole view. Render
 * sets the view back to unscaled at the end.
 */
#include "framework/mapview/layers/LayerTopInfo.h"

#include "core/graphics/rkGraphics.h"
#include "core/text/rkText.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/layers/HexCorners.h"

#include <algorithm>

namespace {

constexpr float kCityBoardZoom = 0.5f;
constexpr float kSmallZoom = 0.383f;
constexpr float kLift = 15;
constexpr int kCentredBoth = 0x22;
constexpr int kDown = 3;

bool HasGeneral(const CUnitArmy* army)
{
    return army && army->GetGeneral();
}

} // namespace

CLayerTopInfo::CLayerTopInfo(CBattleMapView& view) : m_view(view), m_objects(view)
{
}

// Falls from 1 at zoom 1 to 0.75 at zoom 0.5, then holds until zoom / 0.383 is the smaller value,
// below about 0.287; zoom 0.2 gives 0.52.
float CLayerTopInfo::BoardScale(float zoom)
{
    const float scale = 1 - (1 - std::max(zoom, kCityBoardZoom)) * 0.5f;
    return zoom < kSmallZoom ? std::min(scale, zoom / kSmallZoom) : scale;
}

// Measured in scaled board units: 15 at zoom 1, 11.25 at 0.5 and about 4.1 at 0.2.
float CLayerTopInfo::BoardLift(float zoom)
{
    const float f = zoom < kSmallZoom ? zoom / kSmallZoom : 1;
    return f * BoardScale(zoom) * kLift;
}

bool CLayerTopInfo::HasBoard(const CUnitArea& area)
{
    // An army walking in is under way as long as the area holds it.
    return area.GetBuildingType() == CUnitBuilding::TYPE_CITY || HasGeneral(area.GetArmy()) ||
           HasGeneral(area.GetIncomingArmy());
}

void CLayerTopInfo::Update(const CellRange& cells, float)
{
    m_labels.clear();
    m_boards.clear();
    ForEachCell(m_view.GetMap(), cells, [this](const CUnitArea& area) {
        if (area.GetCityNameIndex() > 0)
            m_labels.push_back(area.GetID());
        if (HasBoard(area))
            m_boards.push_back(area.GetID());
    });
}

void CLayerTopInfo::Render(const CellRange& cells)
{
    // Complements the test in DrawBoards: zoom 0.5 itself belongs there.
    if (m_view.GetCamera().GetZoom() < kCityBoardZoom)
        m_objects.DrawInfoBoards(cells);
    DrawLabels();
    if (!m_view.IsOverview())
        DrawBoards();
    rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
}

void CLayerTopInfo::DrawLabels()
{
    rkGraphics::GetInstance().SetViewTransform(0, 0, 1, 1);
    const CEntityMap& map = m_view.GetMap();
    for (const int id : m_labels) {
        const CUnitArea* area = map.GetArea(id);
        rkText* text = m_view.GetAreaNameText(*area);
        if (!text)
            continue;
        float x = static_cast<float>(area->GetCenterX());
        // Half a cell's height below the centre puts the name at the cell's lower edge.
        float y = static_cast<float>(area->GetCenterY() + 32);
        m_view.WorldToScreen(x, y);
        text->SetColor(0xFFFFFFFFu);
        text->Draw(kCentredBoth, x, y);
    }
}

void CLayerTopInfo::DrawBoards()
{
    const float zoom = m_view.GetCamera().GetZoom();
    const float scale = BoardScale(zoom);
    const float lift = BoardLift(zoom);
    rkGraphics::GetInstance().SetViewTransform(0, 0, scale, scale);
    const CEntityMap& map = m_view.GetMap();
    const CUnitArea* selected = map.GetSelectedArea();
    const CUnitArea* underSelection = selected ? selected->GetNeighbour(kDown) : nullptr;
    for (const int id : m_boards) {
        const CUnitArea* area = map.GetArea(id);
        // Portraits are lifted towards the cell above, so the one just below the selected cell is
        // drawn half transparent. The city board takes no alpha.
        const float alpha = area == underSelection ? 0.5f : 1.0f;
        if (zoom >= kCityBoardZoom && area->GetBuildingType() == CUnitBuilding::TYPE_CITY) {
            float x = static_cast<float>(area->GetCenterX());
            float y = static_cast<float>(area->GetCenterY());
            m_view.WorldToScreen(x, y);
            // The portrait goes first so that the board lies over it.
            DrawPortrait(area, false, alpha, scale, lift);
            // Dividing by the scale undoes the view's: at 0.75, screen x 300 is passed as 400 and
            // lands on 300.
            m_objects.DrawCityInfoBoard(*area->GetBuilding(), x / scale, y / scale - lift);
        } else if (area->GetArmy()) {
            DrawPortrait(area, false, alpha, scale, lift);
        }
        DrawPortrait(area, true, alpha, scale, lift);
    }
}

void CLayerTopInfo::DrawPortrait(const CUnitArea* area, bool incoming, float alpha, float scale, float lift)
{
    const CUnitArmy* army = incoming ? area->GetIncomingArmy() : area->GetArmy();
    if (!HasGeneral(army))
        return;
    float x = static_cast<float>(area->GetCenterX());
    float y = static_cast<float>(area->GetCenterY());
    // Both offsets are in map units, so they are applied before WorldToScreen.
    if (incoming) {
        x += area->GetWalkOffsetX();
        y += area->GetWalkOffsetY();
    } else if (area->GetDraftedArmy()) {
        y -= area->GetDraftOffset();
    }
    m_view.WorldToScreen(x, y);
    m_view.GetResources().DrawNamedImage(army->GetGeneral()->GetPhoto(), x / scale, y / scale - lift, alpha, 1);
}
