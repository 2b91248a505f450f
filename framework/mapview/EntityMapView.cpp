/*
 * Drives one battle map per frame and translates between areas of the map and the camera. Update
 * advances the map, then the presentation if there is one, then the view, so later steps work on
 * the state of the current frame. Commands reach the camera through the focus methods, which start
 * glides that IsCameraMoving lets them wait for.
 */
#include "framework/mapview/EntityMapView.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/mapview/EntityCamera.h"

CEntityMapView::CEntityMapView(CEntityMap& map, CEntityCamera& camera, CCommonRes& resources,
                               CEntityMapText* mapText)
    : m_view(map, camera, resources, mapText)
{
}

CEntityMapView::~CEntityMapView() = default;

void CEntityMapView::Present(CEntityBattle& battle, CEntityAnimation& animations, IFightNumbers* numbers)
{
    // The old one takes its views out of the map view as it goes, so it goes before the new one
    // puts its own in.
    m_presentation.reset();
    m_presentation = std::make_unique<CBattlePresentation>(m_view, battle, animations, numbers);
}

void CEntityMapView::Update(CKernel*, float dt)
{
    m_view.GetMap().Update(dt);
    if (m_presentation)
        m_presentation->Update(dt);
    m_view.Update(dt);
}

void CEntityMapView::Render(CKernel*)
{
    m_view.Render();
}

int CEntityMapView::GetAreaAtScreen(float x, float y) const
{
    GetCamera().ScreenToWorld(x, y);
    int column = 0;
    int row = 0;
    const CEntityMap& map = GetMap();
    map.GetGrid().PixelToCell(x, y, column, row);
    const CUnitArea* area = map.GetAreaByCell(column, row);
    // An area that exists but is not in play gives -1, just like a point with no area.
    return area && area->IsInPlay() ? area->GetID() : -1;
}

bool CEntityMapView::ScrollBy(float dx, float dy)
{
    return GetCamera().MoveBy(false, dx, dy);
}

// An unknown id starts no glide, so no end event follows either.
void CEntityMapView::FocusArea(int areaId)
{
    if (const CUnitArea* area = GetMap().GetArea(areaId))
        GetCamera().MoveTo(false, static_cast<float>(area->GetCenterX()), static_cast<float>(area->GetCenterY()));
}

void CEntityMapView::FocusAreas(int firstAreaId, int secondAreaId)
{
    const CUnitArea* first = GetMap().GetArea(firstAreaId);
    const CUnitArea* second = GetMap().GetArea(secondAreaId);
    if (!first || !second) {
        // With one area missing the other is centred alone; with both missing FocusArea finds
        // nothing and the camera stays.
        FocusArea(first ? firstAreaId : secondAreaId);
        return;
    }
    // The midpoint of the two centres: 300 and 700 give 500. The zoom is not changed, so areas far
    // apart may not both fit.
    GetCamera().MoveTo(false, 0.5f * static_cast<float>(first->GetCenterX() + second->GetCenterX()),
                       0.5f * static_cast<float>(first->GetCenterY() + second->GetCenterY()));
}

bool CEntityMapView::IsCameraMoving() const
{
    return GetCamera().IsMoving();
}
