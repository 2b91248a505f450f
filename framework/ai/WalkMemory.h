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
// the large one. The answers are those of the path finder's own search.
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
    bool GetRemaining(int id, int& remaining) const;
    // Appends the path from the start to the end, start first; nothing when the end was not
    // reached.
    void GetPath(int end, std::vector<int>& ids) const;

    // Walks found remembered and walks made, since the memory was made.
    long GetRecalled() const { return m_recalled; }
    long GetWalked() const { return m_walked; }

private:
    struct Place {
        CAreaPathFinder::WalkDescription walk;
        // The ids the packed walk holds answers for.
        CAreaPathFinder::IdRange range;
        uint64_t lastUse = 0;
        bool used = false;
    };
    // Places are looked up in sets of this many: wide sets keep the walks an army comes back to
    // after other armies walked.
    static constexpr size_t kWays = 16;

    // The packed walk of a place.
    uint16_t* PackedOf(const Place& place);
    const uint16_t* PackedOf(const Place& place) const;
    // The place of the walk in its set: the one holding it, or the one to give way.
    Place& FindPlace(const CAreaPathFinder::WalkDescription& walk);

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
    const Place* m_current = nullptr;
    long m_recalled = 0;
    long m_walked = 0;
};
