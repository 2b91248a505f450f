#include "framework/ai/WalkMemory.h"

#include "framework/battle/map/EntityMap.h"
#include "utility/ResidentMemory.h"

#include <algorithm>

namespace {

// What the remembered walks may take: on the large map about two thousand walks.
constexpr size_t kMemoryBytes = size_t(32) << 20;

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
    return m_packed.get() + size_t(&place - m_places.data()) * m_areas;
}

const uint16_t* CWalkMemory::PackedOf(const Place& place) const
{
    return m_packed.get() + size_t(&place - m_places.data()) * m_areas;
}

void CWalkMemory::Reserve()
{
    // A map of another size starts the memory afresh.
    const size_t areas = size_t(m_map.GetNumAreas());
    if (m_areas == areas || areas == 0)
        return;
    m_areas = areas;
    const size_t places = std::max(kMemoryBytes / (areas * sizeof(uint16_t)) / kWays, size_t(1)) * kWays;
    m_places.assign(places, Place());
    // Taken whole now, while the map is prepared: a page first written by a walk would fault in the
    // middle of a decision.
    m_packed = std::make_unique_for_overwrite<uint16_t[]>(places * areas);
    // Best effort: where the system refuses, the pages fault in during the first decisions instead.
    (void)MakeResident(m_packed.get(), places * areas * sizeof(uint16_t));
    m_finder.Reserve();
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
    CAreaPathFinder::WalkDescription walk;
    if (!m_finder.DescribeSearch(start, budget, startNode, avoidLeaningCamps, walk)) {
        m_finder.Search(start, false, budget, startNode, avoidLeaningCamps);
        return;
    }
    Reserve();
    Place& place = FindPlace(walk);
    place.lastUse = ++m_uses;
    if (place.used && place.walk == walk) {
        ++m_recalled;
        m_current = &place;
        return;
    }
    ++m_walked;
    place.used = m_finder.SearchPacked(start, budget, startNode, avoidLeaningCamps, PackedOf(place));
    place.walk = walk;
    place.range = m_finder.GetPackedRange();
    if (place.used)
        m_current = &place;
}

bool CWalkMemory::GetRemaining(int id, int& remaining) const
{
    if (!m_current) {
        const PathNode* node = m_finder.GetNode(id);
        if (node)
            remaining = node->remaining;
        return node != nullptr;
    }
    if (!m_current->range.Holds(id))
        return false;
    const uint16_t packed = PackedOf(*m_current)[size_t(id)];
    if (packed == CAreaPathFinder::PACKED_UNREACHED)
        return false;
    remaining = m_current->walk.budget - (packed >> 3);
    return true;
}

void CWalkMemory::GetPath(int end, std::vector<int>& ids) const
{
    if (!m_current) {
        m_finder.GetPath(end, ids);
        return;
    }
    if (!m_current->range.Holds(end))
        return;
    const uint16_t* packed = PackedOf(*m_current);
    if (packed[size_t(end)] == CAreaPathFinder::PACKED_UNREACHED)
        return;
    const CHexGrid& grid = m_map.GetGrid();
    const size_t first = ids.size();
    // As the finder's own path: the chain from the end back to the start, bounded by the map.
    for (int id = end; id != -1 && ids.size() - first < m_areas;) {
        ids.push_back(id);
        const int direction = packed[size_t(id)] & 7;
        id = direction == CAreaPathFinder::PACKED_START ? -1 : grid.GetAdjacentAreaID(id, direction);
    }
    std::reverse(ids.begin() + std::ptrdiff_t(first), ids.end());
}
