/*
 * Draws the selection ring and the attack marks straight from the map's current state, so Update
 * has nothing to prepare. Both are placed for the rotated view, which Render expects to be set
 * already: x goes into the transform and the map row is passed negated as the second argument.
 * Without a selected area in the drawn columns, neither is drawn.
 */
#include "framework/mapview/layers/LayerSelectUpper.h"

#include "element/rkElement.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"

namespace {

bool InColumns(const CUnitArea& area, const CellRange& cells)
{
    return area.GetColumn() >= cells.firstColumn && area.GetColumn() <= cells.lastColumn;
}

} // namespace

CLayerSelectUpper::CLayerSelectUpper(CBattleMapView& view) : m_view(view)
{
}

void CLayerSelectUpper::Update(const CellRange&, float)
{
}

// An unowned area, or a missing player country, counts as not hostile and gets the yellow ring.
bool CLayerSelectUpper::IsHostileSelection() const
{
    const CUnitArea* selected = m_view.GetMap().GetSelectedArea();
    const CUnitCountry* player = m_view.GetPlayerCountry();
    return selected && selected->GetOwner() && player && selected->GetOwner()->GetSide() != player->GetSide();
}

void CLayerSelectUpper::Render(const CellRange& cells)
{
    const CEntityMap& map = m_view.GetMap();
    const CUnitArea* selected = map.GetSelectedArea();
    if (!selected || !InColumns(*selected, cells))
        return;
    CCommonRes& resources = m_view.GetResources();
    rkElement* ring = resources.GetInstance(IsHostileSelection() ? CCommonRes::CHOOSE_RED : CCommonRes::CHOOSE_YELLOW);
    const float cx = static_cast<float>(selected->GetCenterX());
    const float cy = static_cast<float>(selected->GetCenterY());
    if (ring)
        ring->Draw({0.5f, 0, 0, 0.5f, cx, 0}, -cy);
    rkElement* attack = resources.GetStatusAnimation(CCommonRes::ATTACK_MARK);
    if (!attack)
        return;
    for (const int id : map.GetAttackList()) {
        const CUnitArea* area = map.GetArea(id);
        // Marks are checked by column on their own, because a target can lie outside the range
        // that holds the selected area.
        if (area && InColumns(*area, cells))
            attack->Draw({0.5f, 0, 0, 0.35f, static_cast<float>(area->GetCenterX()), 0},
                         -static_cast<float>(area->GetCenterY()));
    }
}
