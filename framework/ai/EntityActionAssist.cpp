/*
 * Ties the planner's path finder and walk memory to its lifetime: the constructor makes both, Exit
 * drops them, a later Init makes them again, and PrepareForMap sizes the working storage ahead of
 * decisions.
 */
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/WalkMemory.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityMap.h"
#include "utility/Assert.h"
#include "utility/Utility.h"

#include <cstdlib>

CEntityActionAssist::CEntityActionAssist(CEntityMap& map, CEntityCountry& countries, CEntityFight& fight)
    : m_pEntMap(&map), m_pEntCountry(&countries), m_fight(&fight), m_pathFinder(std::make_unique<CAreaPathFinder>(map)),
      m_walks(std::make_unique<CWalkMemory>(map, *m_pathFinder))
{
}

// Defined here, where both classes held by unique_ptr are complete types; the header only
// forward-declares them.
CEntityActionAssist::~CEntityActionAssist() = default;

bool CEntityActionAssist::Init(CKernel*)
{
    // Null only after Exit, since the constructor already made the pair; both come and go
    // together, so one test covers both.
    if (!m_pathFinder) {
        m_pathFinder = std::make_unique<CAreaPathFinder>(*m_pEntMap);
        m_walks = std::make_unique<CWalkMemory>(*m_pEntMap, *m_pathFinder);
    }
    return true;
}

bool CEntityActionAssist::Exit(CKernel*)
{
    m_action.Reset();
    // The walks were built on a reference to the path finder, so they go first.
    m_walks.reset();
    m_pathFinder.reset();
    return true;
}

void CEntityActionAssist::PrepareForMap()
{
    ReserveWorkingLists();
    // The map's own searches answer the planner's reachable areas: sized now, not in a decision.
    m_pEntMap->ReserveSearches();
    if (m_walks)
        m_walks->Reserve();
}

void CEntityActionAssist::ForgetSharedSearches()
{
    if (m_pathFinder)
        m_pathFinder->ForgetTables();
}

CEntityActionAI& CEntityActionAssist::GetActionAI() const
{
    RK_ASSERT(nullptr != m_pEntAI);
    return *m_pEntAI;
}
