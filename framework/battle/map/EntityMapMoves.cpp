// CEntityMap: the path of a move, ranges, facing, the armies' neighbourhood states and the undo of
// the player's last move.
#include "framework/battle/map/EntityMap.h"

#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "utility/Assert.h"

#include <algorithm>

namespace {

constexpr int kFaceLeft = 0;
constexpr int kFaceRight = 1;
// The two further facings of ships.
constexpr int kFaceLeftUp = 2;
constexpr int kFaceRightUp = 3;
constexpr int kShipFacings = 4;

} // namespace

int CEntityMap::ComputePath(int start, int end)
{
    m_path.clear();
    // A move is this turn's: the army's movement left, no plan over several turns, and blocking
    // on, so that armies of other sides and foreign garrisons cannot be walked through.
    m_pathFinder->Search(start, true, 0);
    m_pathFinder->GetPath(end, m_path);
    return int(m_path.size());
}

int CEntityMap::GetPathArea(int i) const
{
    RK_ASSERT(i >= 0 && i < GetPathNumAreas());
    return m_path[size_t(i)];
}

int CEntityMap::GetFacingTowards(const CUnitArea& from, const CUnitArea& to, bool seaAware) const
{
    const int x1 = from.GetCenterX();
    const int y1 = from.GetCenterY();
    const int x2 = to.GetCenterX();
    const int y2 = to.GetCenterY();
    if (!from.IsSea() || !seaAware) {
        if (x1 != x2)
            return x1 < x2 ? kFaceRight : kFaceLeft;
        return y1 >= y2 ? kFaceRight : kFaceLeft;
    }
    const CUnitArmy* army = from.GetArmy();
    if (!army)
        return kFaceRight;
    const int facing = army->GetDirection();
    if (y1 == y2 || x1 == x2) {
        // Ships on one line face each other.
        const CUnitArmy* other = to.IsSea() ? to.GetArmy() : nullptr;
        if (other && other->GetDirection() < kShipFacings)
            return kFaceRightUp - other->GetDirection();
        return facing;
    }
    if ((x1 <= x2 && y1 <= y2) || (x1 > x2 && y1 > y2)) {
        if (facing == kFaceLeftUp)
            return kFaceLeft;
        return facing == kFaceRight ? kFaceRightUp : facing;
    }
    if (facing == kFaceLeft)
        return kFaceRight;
    return facing == kFaceRightUp ? kFaceLeftUp : facing;
}

int CEntityMap::GetFacingAfterMove(int facing, const CUnitArea& from, const CUnitArea& to)
{
    const int x1 = from.GetCenterX();
    const int y1 = from.GetCenterY();
    const int x2 = to.GetCenterX();
    const int y2 = to.GetCenterY();
    if (to.IsSea()) {
        if (y1 <= y2) {
            if (x1 != x2)
                return x1 < x2 ? kFaceRight : kFaceLeft;
            return facing == kFaceRightUp ? kFaceRight : facing == kFaceLeftUp ? kFaceLeft : facing;
        }
        if (x1 != x2)
            return x1 < x2 ? kFaceRightUp : kFaceLeftUp;
        return facing == kFaceRight ? kFaceRightUp : facing == kFaceLeft ? kFaceLeftUp : facing;
    }
    if (x1 != x2)
        return x1 < x2 ? kFaceRight : kFaceLeft;
    return facing == kFaceRight || facing == kFaceRightUp ? kFaceRight : kFaceLeft;
}

void CEntityMap::RefreshAllArmyStates()
{
    for (int id = 0; id < GetNumAreas(); ++id)
        GetArea(id)->RefreshEncirclement();
}

bool CEntityMap::RefreshArmyStates(int id)
{
    RK_ASSERT(id >= 0 && id < GetNumAreas());
    bool changed = GetArea(id)->RefreshEncirclement();
    for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
        if (CUnitArea* neighbour = GetAdjacentArea(id, d))
            changed = neighbour->RefreshEncirclement() || changed;
    }
    return changed;
}

void CEntityMap::MarkAreaAndNeighbours(int id)
{
    CUnitArea* area = GetArea(id);
    if (!area)
        return;
    area->Ignite(1);
    for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
        if (CUnitArea* neighbour = GetAdjacentArea(id, d))
            neighbour->Ignite(1);
    }
}

void CEntityMap::RecordUndoMove(int startId)
{
    const CUnitArea* area = GetArea(startId);
    const CUnitArmy* army = area ? area->GetArmy() : nullptr;
    if (army)
        m_undo.Begin(startId, army->GetBurning(), army->GetBurningCountry(), army->GetBurningRounds());
}

void CEntityMap::RecordUndoOwner(int id, const CUnitCountry* previousOwner)
{
    m_undo.AddOwnerChange(id, previousOwner && m_pCountries ? m_pCountries->GetCountryIndex(previousOwner) : -1);
}

bool CEntityMap::UndoMove()
{
    if (!m_undo.IsComplete())
        return false;
    CUnitArea* end = GetArea(m_undo.GetEnd());
    CUnitArea* start = GetArea(m_undo.GetStart());
    // Something else stands where the army set out: taking the move back would lose an army.
    if (!end || !start || (end->GetArmy() && start->GetArmy()))
        return false;
    if (end->GetArmy()) {
        std::unique_ptr<CUnitArmy> army = end->ClearArmy();
        CUnitArmy& moved = *army;
        const bool stands = start->PlaceArmy(army);
        RK_ASSERT(stands);
        if (start->GetOwner() != moved.GetOwner())
            start->SetListedOwner(moved.GetOwner());
        moved.RefreshMovement();
        moved.SetActed(false);
        moved.SetPathLength(0);
        if (m_undo.GetBurning() > 0)
            moved.SetBurning(m_undo.GetBurning(), m_undo.GetBurningCountry(), m_undo.GetBurningRounds());
    }
    for (const CMoveUndo::OwnerChange& change : m_undo.GetOwnerChanges()) {
        if (CUnitArea* area = GetArea(change.areaId))
            area->SetListedOwner(m_pCountries ? m_pCountries->GetCountry(change.previousOwner) : nullptr);
    }
    m_undo.Clear();
    RefreshArmyStates(end->GetID());
    RefreshArmyStates(start->GetID());
    return true;
}

void CEntityMap::Update(float dt)
{
    UpdateReveal(dt);
    // The areas busy now, taken before any of them runs: a walking army that passes into the next
    // area this frame starts its step there in the next frame, whatever the order of the ids.
    std::sort(m_animatingIds.begin(), m_animatingIds.end());
    m_animatingIds.erase(std::unique(m_animatingIds.begin(), m_animatingIds.end()), m_animatingIds.end());
    m_busyAreas.clear();
    size_t kept = 0;
    for (int id : m_animatingIds) {
        CUnitArea* area = GetArea(id);
        if (area && area->IsAnimating()) {
            m_busyAreas.push_back(area);
            m_animatingIds[kept++] = id;
        }
    }
    m_animatingIds.resize(kept);
    for (CUnitArea* area : m_busyAreas)
        area->Update(dt);
}
