#pragma once

#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/MovePrices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CEntityMap;
class CUnitArea;
class CUnitCountry;

// What the search knows of one area it reached.
struct PathNode {
    // Area the node was reached from; -1 for the start.
    int previous = -1;
    // Movement points left on arrival; negative after a first step dearer than the points left.
    int remaining = 0;
    // Steps from the start.
    int depth = 0;
};

// Finds the areas an army can reach from its area with its movement points, and the path to one
// of them. One finder is kept and reused for many searches: its tables are sized to the map once
// and a search touches only the areas it reaches.
//
// The walk is the game's own rule, not a textbook shortest-path search: areas are expanded in the
// order they were first reached, and an area that is later reached with more movement left takes
// the better values without being expanded again, so the areas beyond it keep what the first
// visit gave them. The reachable sets and the movement left that players see (and that two
// devices of a two-player battle must agree on) are those of this walk: keep it as it is.
class CAreaPathFinder {
public:
    explicit CAreaPathFinder(const CEntityMap& map);

    // Searches from the army standing in the start area (nothing when there is none). A budget
    // below 1 means the army's movement left; a larger one plans moves over several turns. The
    // walk starts at startNode (the start area when negative). With onlyEmpty, armies of other
    // sides and garrisons of other countries block and occupied areas are not listed; with
    // avoidLeaningCamps, areas of countries not yet at war that will join the other side are
    // avoided.
    void Search(int start, bool onlyEmpty, int budget, int startNode = -1, bool avoidLeaningCamps = false);

    // What decides a search over the whole map that armies do not block: two searches with equal
    // descriptions make the same walk while the map's passages stay.
    struct WalkDescription {
        int first = -1;
        int passageKey = -1;
        uint64_t revision = 0;
        int movement = 0;
        int seaMode = 0;
        int budget = 0;
        bool operator==(const WalkDescription&) const = default;
    };
    // Describes the walk of Search(start, false, budget, startNode, avoidLeaningCamps) without
    // making it; false when that search is no walk over the whole map (a budget below the number
    // of areas) or finds nothing.
    bool DescribeSearch(int start, int budget, int startNode, bool avoidLeaningCamps, WalkDescription& walk) const;
    // Searches as Search(start, false, budget, startNode, avoidLeaningCamps) does a search that
    // DescribeSearch describes, and writes its walk area by area: PACKED_UNREACHED for an area it
    // did not reach, else the cost of reaching it (the budget less the movement left) times 8
    // plus the direction of the area it was reached from (PACKED_START for the start). False when
    // a cost does not fit.
    bool SearchPacked(int start, int budget, int startNode, bool avoidLeaningCamps, uint16_t* packed);
    static constexpr uint16_t PACKED_UNREACHED = 0xffff;
    static constexpr int PACKED_START = 6;

    // Appends the reached areas but the start, in the order reached.
    void GetReachableAreas(std::vector<int>& ids) const;
    // Appends the path from the start to the end, start first; nothing when the end was not
    // reached.
    void GetPath(int end, std::vector<int>& ids) const;
    // Of a search with a budget beyond the army's movement: the part of the path towards the end
    // that this turn's movement covers. An occupied end that was not reached is replaced by its
    // neighbour reached with the most movement left.
    void GetPathThisTurn(int end, std::vector<int>& ids) const;
    // Null for an id the last search did not reach.
    const PathNode* GetNode(int id) const;

    int GetStart() const { return m_start; }
    int GetBudget() const { return m_budget; }
    int GetMovement() const { return m_movement; }

private:
    struct Node : PathNode {
        // The node belongs to the search of this number; older numbers mean not reached.
        uint32_t search = 0;
    };

    // One step a search over the whole map may take: to the area, at the price; ashore steps go
    // between sea and land.
    struct Passage {
        int to = -1;
        int price = 0;
        bool ashore = false;
        // The direction from "to" back to the area the step starts from.
        uint8_t back = 0;
    };
    // What a search over the whole map knows of every step: each area's open steps (no neighbour,
    // out of play, avoided or closed left out) in the order of their directions, and which areas
    // are sea. Made for one kind of search and kept as long as the map's passage revision stays.
    struct PassageTable {
        // What the prices depend on (PassageKey); -1 while unused.
        int key = -1;
        uint64_t revision = 0;
        uint64_t lastUse = 0;
        // The steps of area id are passages[firstPassage[id]] up to passages[firstPassage[id + 1]].
        std::vector<Passage> passages;
        std::vector<int> firstPassage;
        // By area id: 1 for sea.
        std::vector<uint8_t> sea;
    };
    // The searches of a turn come in a few kinds (armies by navy and plain price, each camp
    // avoiding or not): a few tables hold them all.
    static constexpr size_t kPassageTables = 8;

    bool IsReached(int id) const { return m_nodes[size_t(id)].search == m_searchNumber; }
    void StartSearch();
    // What the prices of a search without blocking armies depend on; -1 for a search that armies
    // block, whose prices change with every move.
    int PassageKey() const;
    static int PassageKey(bool onlyEmpty, bool avoidLeaningCamps, int camp, bool anybodysTurn, int armyType,
                          bool plainPrice);
    // The passage table of this search's army, taken again only when the map changed since.
    const PassageTable* FindPassages();
    // Gives a table room for every step of the map, so that taking it never allocates.
    void ReserveTable(PassageTable& table) const;
    // Takes every area's prices for this search's army into the table.
    void TakePassages(PassageTable& table);
    // The whole walk over the passage table, writing it packed when asked; a short search expands
    // area by area.
    template <bool kPacked> void WalkOverTable(uint16_t* packed);
    void Expand(int cursor);
    // The step from the area at the cursor to the area "to" at the price, when the movement left
    // pays for it.
    void Step(int cursor, int to, int price);
    // Sea mode: whether a step that goes ashore (from land: to sea) is closed to the army.
    bool IsShoreClosed(bool fromSea) const;
    bool LeansToOtherSide(const CUnitArea& area) const;

    const CEntityMap& m_map;
    int m_start = -1;
    int m_armyType = 0;
    int m_budget = 0;
    int m_movement = 0;
    // Where the next search writes its walk packed; null for none.
    uint16_t* m_packTarget = nullptr;
    bool m_packFits = true;
    std::vector<int> m_openList;
    std::vector<Node> m_nodes;
    int m_openCount = 0;
    uint32_t m_searchNumber = 0;
    bool m_onlyEmpty = false;
    bool m_avoidLeaningCamps = false;
    bool m_plainPrice = false;
    int m_seaMode = 0;
    int m_camp = -1;
    // The country whose turn it is, taken once a search.
    const CUnitCountry* m_current = nullptr;
    // The grid's neighbour ids by area (-1 off the grid), made with the tables, for the column
    // count they were made for.
    std::vector<std::array<int, NUM_ADJACENT_AREAS>> m_neighbourIds;
    int m_columns = 0;
    std::array<PassageTable, kPassageTables> m_passageTables;
    uint64_t m_passageUses = 0;
    // The table of searches that armies block, taken for each of them.
    PassageTable m_blockedPassages;
    // What entering each area costs from each side, while a table is taken.
    std::vector<MovePrices> m_entryPrices;
    // The table the current search walks over the whole map with; null for a short search.
    const PassageTable* m_passages = nullptr;
};
