#include "framework/ai/WalkMemory.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "utility/ResidentMemory.h"

#include <algorithm>

namespace {

// A place for every so many areas in play, in whole sets. Most walks the memory answers come back
// within one army's turn, which decides action after action from the same place; the walks that
// come back rounds later would need room for every army's, some thirty times as much, for a tenth
// of the time. On the large map fully in play: 64 places, under a megabyte.
constexpr size_t kAreasPerPlace = 120;

size_t HashOf(const CAreaPathFinder::WalkDescription& walk)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint64_t word :
         {uint64_t(walk.first), walk.steps, uint64_t(walk.movement), uint64_t(walk.seaMode), uint64_t(walk.budget)})
        hash = (hash ^ word) * 0x100000001b3ull;
    return size_t(hash ^ (hash >> 29));
}

} // namespace

CWalkMemory::CWalkMemory(const CEntityMap& map, CAreaPathFinder& finder) : m_map(map), m_finder(finder) {}

uint16_t* CWalkMemory::PackedOf(const Place& place)
{
    return m_packed.get() + size_t(&place - m_places.data()) * m_placeIds;
}


void CWalkMemory::Reserve()
{
    m_finder.Reserve();
    m_mapAreas = m_map.GetNumAreas();
    // A walk enters only areas in play.
    CAreaPathFinder::IdRange ids{m_mapAreas, -1};
    size_t inPlay = 0;
    for (int id = 0; id < m_mapAreas; ++id) {
        const CUnitArea* area = m_map.GetArea(id);
        if (!area || !area->IsInPlay())
            continue;
        ids = {std::min(ids.first, id), id};
        ++inPlay;
    }
    const size_t places = std::max(inPlay / kAreasPerPlace / kWays, size_t(1)) * kWays;
    const size_t placeIds = inPlay > 0 ? size_t(ids.last - ids.first + 1) : 0;
    if (ids.first == m_ids.first && ids.last == m_ids.last && places == m_places.size() && m_packed)
        return;
    m_ids = ids;
    m_placeIds = placeIds;
    m_places.assign(places, Place());
    m_current = nullptr;
    // Taken whole now, while the map is prepared: a page first written by a walk would fault in the
    // middle of a decision.
    m_packed = std::make_unique_for_overwrite<uint16_t[]>(std::max(places * placeIds, size_t(1)));
    // Best effort: where the system refuses, the pages fault in during the first decisions instead.
    (void)MakeResident(m_packed.get(), places * placeIds * sizeof(uint16_t));
}

CWalkMemory::Place& CWalkMemory::FindPlace(const CAreaPathFinder::WalkDescription& walk)
{
    const size_t sets = m_places.size() / kWays;
    Place* set = m_places.data() + HashOf(walk) % sets * kWays;
    Place* oldest = set;
    for (Place* place = set; place != set + kWays; ++place) {
        if (place->used && place->walk == walk)
            return *place;
        if (!place->used || (oldest->used && place->lastUse < oldest->lastUse))
            oldest = place;
    }
    return *oldest;
}

void CWalkMemory::Search(int start, int budget, int startNode, bool avoidLeaningCamps)
{
    m_current = nullptr;
    m_question = {start, budget, startNode, avoidLeaningCamps};
    CAreaPathFinder::WalkDescription walk;
    if (!m_finder.DescribeSearch(start, budget, startNode, avoidLeaningCamps, walk)) {
        m_finder.Search(start, false, budget, startNode, avoidLeaningCamps);
        return;
    }
    if (m_mapAreas != m_map.GetNumAreas() || !m_packed)
        Reserve();
    Place& place = FindPlace(walk);
    place.lastUse = ++m_uses;
    if (place.used && place.walk == walk) {
        ++m_recalled;
        m_current = &place;
        // A walk left unfinished goes on where it stopped, or begins again when the finder has
        // walked another since.
        if (place.finalCost == CAreaPathFinder::WALK_ENDED || m_finder.ResumePackedWalk(PackedOf(place)))
            return;
        if (m_finder.BeginPackedWalk(start, budget, startNode, avoidLeaningCamps, PackedOf(place), m_ids)) {
            place.finalCost = m_finder.GetPackedFinalCost();
            return;
        }
        place.used = false;
    }
    ++m_walked;
    place.walk = walk;
    place.finalCost = CAreaPathFinder::WALK_ENDED;
    if (m_finder.BeginPackedWalk(start, budget, startNode, avoidLeaningCamps, PackedOf(place), m_ids)) {
        place.used = true;
        place.finalCost = m_finder.GetPackedFinalCost();
    } else {
        place.used = m_finder.SearchPacked(start, budget, startNode, avoidLeaningCamps, PackedOf(place), m_ids);
    }
    place.range = m_finder.GetPackedRange();
    if (place.used)
        m_current = &place;
}

void CWalkMemory::Settle(int id)
{
    Place& place = *m_current;
    const uint16_t packed = PackedOf(place)[size_t(id - m_ids.first)];
    if (place.finalCost == CAreaPathFinder::WALK_ENDED ||
        (packed != CAreaPathFinder::PACKED_UNREACHED && (packed >> 3) <= place.finalCost))
        return;
    if (m_finder.SettlePackedWalk(id)) {
        place.finalCost = m_finder.GetPackedFinalCost();
        return;
    }
    GiveUp();
}

void CWalkMemory::GiveUp()
{
    // The walk cannot go on: the finder's own search answers, and the place is given up.
    m_current->used = false;
    m_current = nullptr;
    m_finder.Search(m_question.start, false, m_question.budget, m_question.startNode, m_question.avoidLeaningCamps);
}

bool CWalkMemory::WalkFurther()
{
    if (!m_current || m_current->finalCost == CAreaPathFinder::WALK_ENDED)
        return false;
    if (!m_finder.WalkPackedFurther()) {
        GiveUp();
        return false;
    }
    m_current->finalCost = m_finder.GetPackedFinalCost();
    return true;
}


bool CWalkMemory::GetRemaining(int id, int& remaining)
{
    if (m_current && m_current->range.Holds(id))
        Settle(id);
    if (!m_current) {
        const PathNode* node = m_finder.GetNode(id);
        if (node)
            remaining = node->remaining;
        return node != nullptr;
    }
    if (!m_current->range.Holds(id))
        return false;
    const uint16_t packed = PackedOf(*m_current)[size_t(id - m_ids.first)];
    if (packed == CAreaPathFinder::PACKED_UNREACHED)
        return false;
    remaining = m_current->walk.budget - (packed >> 3);
    return true;
}

void CWalkMemory::GetPath(int end, std::vector<int>& ids)
{
    if (m_current && m_current->range.Holds(end))
        Settle(end);
    if (!m_current) {
        m_finder.GetPath(end, ids);
        return;
    }
    if (!m_current->range.Holds(end))
        return;
    const uint16_t* packed = PackedOf(*m_current);
    if (packed[size_t(end - m_ids.first)] == CAreaPathFinder::PACKED_UNREACHED)
        return;
    const CHexGrid& grid = m_map.GetGrid();
    const size_t first = ids.size();
    // As the finder's own path: the chain from the end back to the start, bounded by the map. The
    // areas on it cost less than the end, so their answers are final as well.
    for (int id = end; id != -1 && ids.size() - first < size_t(m_mapAreas);) {
        ids.push_back(id);
        const int direction = packed[size_t(id - m_ids.first)] & 7;
        id = direction == CAreaPathFinder::PACKED_START ? -1 : grid.GetAdjacentAreaID(id, direction);
    }
    std::reverse(ids.begin() + std::ptrdiff_t(first), ids.end());
}
