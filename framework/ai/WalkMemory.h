#pragma once

#include "framework/battle/map/AreaPathFinder.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEntityMap;

// The planner's walks over the whole map, remembered while the steps they walked over stay the
// same: an army that has not moved since its last turn plans from the walk it made then instead of
// walking the map again, and so does an army that stepped where its last plan looked from, when
// the steps that plan and this one walk over are equal. A walk is kept packed, two bytes for each
// id from the first area in play to the last, in places whose number follows the areas in play,
// the least recently used giving way: the memory grows with the playable map, under a megabyte on
// the large one. A walk is made only as far as the answers asked of it, and taken further when a
// later question needs it. The answers are those of the path finder's own search.
class CWalkMemory {
public:
    CWalkMemory(const CEntityMap& map, CAreaPathFinder& finder);

    // Takes the room of the memory and of the finder's walks on the map, so that no decision
    // allocates; the first walk over the whole map takes it otherwise. A map of another size or
    // playable region starts the memory afresh.
    void Reserve();
    // The bytes the memory takes on this map.
    size_t GetBytes() const { return m_places.size() * m_placeIds * sizeof(uint16_t); }
    // What finder.Search(start, false, budget, startNode, avoidLeaningCamps) finds.
    void Search(int start, int budget, int startNode, bool avoidLeaningCamps);
    // Movement left on arrival at the area; false when the last search did not reach it.
    bool GetRemaining(int id, int& remaining);
    // Appends the path from the start to the end, start first; nothing when the end was not
    // reached.
    void GetPath(int end, std::vector<int>& ids);

    // What the walk made so far tells of the cost of reaching the area (the budget less the
    // movement left), without walking further. Final: reached or not, at the cost least (equal to
    // most). Else the cost is least or more, and when the area is reached already, most or less.
    struct CostBounds {
        bool final = true;
        bool reached = false;
        int least = 0;
        int most = 0;
    };
    CostBounds GetCostBounds(int id) const;
    // Takes the last search's walk one step farther from its start; false once it has ended.
    bool WalkFurther();

    // Walks found remembered and walks made, since the memory was made.
    long GetRecalled() const { return m_recalled; }
    long GetWalked() const { return m_walked; }

private:
    struct Place {
        CAreaPathFinder::WalkDescription walk;
        // The ids the packed walk holds answers for.
        CAreaPathFinder::IdRange range;
        // Answers at this cost or below are final (all of them once the walk ended).
        int finalCost = CAreaPathFinder::WALK_ENDED;
        uint64_t lastUse = 0;
        bool used = false;
    };
    // What the last search asked.
    struct Question {
        int start = -1;
        int budget = 0;
        int startNode = -1;
        bool avoidLeaningCamps = false;
    };
    // Places are looked up in sets of this many: wide sets keep the walks an army comes back to
    // after other armies walked.
    static constexpr size_t kWays = 16;

    // The packed walk of a place.
    uint16_t* PackedOf(const Place& place);
    const uint16_t* PackedOf(const Place& place) const
    {
        return m_packed.get() + size_t(&place - m_places.data()) * m_placeIds;
    }
    // The place of the walk in its set: the one holding it, or the one to give way.
    Place& FindPlace(const CAreaPathFinder::WalkDescription& walk);
    // Makes the walk of the current place, begun or remembered, as far as the answer for id needs.
    // A walk that cannot go on is given up, and the finder's own search answers instead.
    void Settle(int id);
    // Gives the current place up: the finder's own search answers.
    void GiveUp();

    const CEntityMap& m_map;
    CAreaPathFinder& m_finder;
    std::vector<Place> m_places;
    // Every place's walk, id by id over m_ids; taken whole, and resident, when the memory is
    // reserved.
    std::unique_ptr<uint16_t[]> m_packed;
    // The ids a place holds: from the first area in play to the last.
    CAreaPathFinder::IdRange m_ids;
    size_t m_placeIds = 0;
    // The map's areas when the memory was reserved.
    int m_mapAreas = 0;
    uint64_t m_uses = 0;
    // The place the last search was found in or kept in; null while the finder answers.
    Place* m_current = nullptr;
    Question m_question;
    long m_recalled = 0;
    long m_walked = 0;
};

// Inline: the strategic march asks it of every goal, again and again as its walk goes further.
inline CWalkMemory::CostBounds CWalkMemory::GetCostBounds(int id) const
{
    CostBounds bounds;
    if (!m_current) {
        if (const PathNode* node = m_finder.GetNode(id)) {
            bounds.reached = true;
            bounds.least = bounds.most = m_finder.GetBudget() - node->remaining;
        }
        return bounds;
    }
    if (!m_current->range.Holds(id))
        return bounds;
    const uint16_t packed = PackedOf(*m_current)[size_t(id - m_ids.first)];
    bounds.reached = packed != CAreaPathFinder::PACKED_UNREACHED;
    const int cost = packed >> 3;
    if (m_current->finalCost == CAreaPathFinder::WALK_ENDED || (bounds.reached && cost <= m_current->finalCost)) {
        bounds.least = bounds.most = bounds.reached ? cost : 0;
        return bounds;
    }
    // Only a cost above what is final yet can still change, and never below it.
    bounds.final = false;
    bounds.least = m_current->finalCost;
    bounds.most = bounds.reached ? cost : 0;
    return bounds;
}
