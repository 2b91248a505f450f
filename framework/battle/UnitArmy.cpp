/*
 * Keeps an army's area and its id in step, and answers feature questions from one of two buff
 * lists.
 */
#include "framework/battle/UnitArmy.h"

#include "framework/battle/UnitArea.h"

#include <algorithm>

void CUnitArmy::SetArea(CUnitArea* area)
{
    m_area = area;
    m_areaId = area ? area->GetID() : -1;
}

bool CUnitArmy::IsAtSea() const
{
    return m_area && m_area->IsSea();
}

void CUnitArmy::SetFeatureBuffTypes(std::vector<int> own, std::vector<int> transport)
{
    m_featureBuffTypes = std::move(own);
    m_transportBuffTypes = std::move(transport);
}

bool CUnitArmy::HasFeature(int buffType, bool seaAware) const
{
    // Asked sea aware, a land army at sea reads the transport's list even when it is empty: its
    // own is no fallback.
    const bool useTransport = seaAware && IsLandType() && IsAtSea();
    const std::vector<int>& types = useTransport ? m_transportBuffTypes : m_featureBuffTypes;
    return std::find(types.begin(), types.end(), buffType) != types.end();
}
