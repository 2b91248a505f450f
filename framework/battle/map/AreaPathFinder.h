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

    // Ids from first to last.
    struct IdRange {
        int first = 0;
        int last = -1;
        bool Holds(int id) const { return id >= first && id <= last; }
    };
    // What decides a search over the whole map that armies do not block: two searches with equal
    // descriptions make the same walk. Searches whose armies see the same steps share the number
    // of those steps, which stays while the map's changes leave them as they were.
    struct WalkDescription {
        int first = -1;
        uint64_t steps = 0;
        int movement = 0;
        int seaMode = 0;
        int budget = 0;
        bool operator==(const WalkDescription&) const = default;
    };
    // Describes the walk of Search(start, false, budget, startNode, avoidLeaningCamps) without
    // making it (but taking the steps it would walk over); false when that search is no walk over
    // the whole map (a budget below the number of areas) or finds nothing.
    bool DescribeSearch(int start, int budget, int startNode, bool avoidLeaningCamps, WalkDescription& walk);
    // Searches as Search(start, false, budget, startNode, avoidLeaningCamps) does a search that
    // DescribeSearch describes, and writes its walk area by area: PACKED_UNREACHED for an area it
    // did not reach, else the cost of reaching it (the budget less the movement left) times 8
    // plus the direction of the area it was reached from (PACKED_START for the start). The packed
    // walk holds the ids of packedIds, packed[0] being the first's. It is then the only answer:
    // the finder's own answers name no area. False when the walk could not be packed (a cost does
    // not fit, the walk could enter an id outside packedIds, or the search is no walk over the
    // whole map): the finder then answers that search itself.
    [[nodiscard]] bool SearchPacked(int start, int budget, int startNode, bool avoidLeaningCamps, uint16_t* packed,
                      IdRange packedIds);
    static constexpr uint16_t PACKED_UNREACHED = 0xffff;
    static constexpr int PACKED_START = 6;
    // The ids the last packed walk wrote, reached or not: the walk can enter no area outside them,
    // and what lies there in the packed walk is no answer.
    IdRange GetPackedRange() const { return m_packRange; }

    // The walk of SearchPacked made only as far as the answers asked of it: most plans ask about a
    // few areas near the army, and the walk stops once those can gain nothing more. Begins that
    // walk into packed, the start alone reached; false when it is no walk that can stop early (then
    // SearchPacked makes it whole).
    [[nodiscard]] bool BeginPackedWalk(int start, int budget, int startNode, bool avoidLeaningCamps, uint16_t* packed,
                                       IdRange packedIds);
    // Goes on with the walk begun into packed, right after DescribeSearch described that same walk
    // again; false when the last walk begun is another one.
    [[nodiscard]] bool ResumePackedWalk(const uint16_t* packed);
    // Takes the begun walk on until its packed answer for id is final: reached at a cost that no
    // later step can lower, or the walk ended. False when it cannot go on (the walk does not pack,
    // or the steps it walks over were taken anew since): the finder's own search answers then.
    [[nodiscard]] bool SettlePackedWalk(int id);
    // Takes the begun walk one breadth further; false as SettlePackedWalk.
    [[nodiscard]] bool WalkPackedFurther();
    // Packed answers of the begun walk at this cost or below are final; every answer once it ended.
    int GetPackedFinalCost() const;
    static constexpr int WALK_ENDED = 0x7fffffff;

    // Takes the room every search over the whole map needs on this map, so that none allocates.
    void Reserve();
    // The same for a finder whose searches are all blocked by armies (onlyEmpty): they take the
    // steps anew each time and keep no tables of the map's kinds of search.
    void ReserveBlockedSearches();
    // Forgets every table of steps: the next searches take them afresh and number their steps
    // anew, so that no walk described before matches a later one.
    void ForgetTables();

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

    // What a search over the whole map reads of one area, in one small record so that the walk
    // reads one place per area: the price of the step towards each direction's neighbour
    // (CLOSED_STEP where there is no neighbour or the step is out of play, avoided or closed),
    // which of those steps go between sea and land, whether the area is sea, and the parity of
    // its column (which decides its neighbours' ids).
    struct AreaSteps {
        std::array<uint8_t, NUM_ADJACENT_AREAS> price{};
        uint8_t ashore = 0;
        uint8_t sea : 1 = 0;
        uint8_t oddColumn : 1 = 0;
        bool operator==(const AreaSteps&) const = default;
    };
    // A record is eight bytes: a table of the large map takes 60 KB, and the walk reads less.
    static_assert(sizeof(AreaSteps) == 8);
    static constexpr uint8_t CLOSED_STEP = 0xff;
    // What a search over the whole map knows of every area, made for one kind of search and kept
    // as long as the map's passage revision stays.
    struct PassageTable {
        // What the prices depend on (PassageKey); -1 while unused.
        int key = -1;
        uint64_t revision = 0;
        uint64_t lastUse = 0;
        // By area id.
        std::vector<AreaSteps> areas;
        // The number of these steps: equal numbers, equal steps.
        uint64_t content = 0;
        // False when a price does not fit a record: such a map is searched area by area.
        bool fits = true;
        // The ids that some open step enters.
        IdRange entered;
        // The least price of an open step.
        int leastPrice = 0;
    };
    // The searches of a turn come in a few kinds (armies by navy and plain price, each camp
    // avoiding or not): a few tables hold them all.
    static constexpr size_t kPassageTables = 8;

    bool IsReached(int id) const { return m_nodes[size_t(id)].search == m_searchNumber; }
    void StartSearch();
    // Sizes the nodes, the open list and the neighbour ids to the map's grid.
    void SizeToMap();
    // Gives the table of blocked searches, and with keyed the tables of every kind of search
    // without blocking armies, their room on this map.
    void ReserveTables(bool keyed);
    // Starts a search and takes what it needs of its army and the map; false when there is no
    // army at the start or no area to start the walk from.
    bool Prepare(int start, bool onlyEmpty, int budget, int startNode, bool avoidLeaningCamps);
    // What the prices of a search without blocking armies depend on; -1 for a search that armies
    // block, whose prices change with every move.
    int PassageKey() const;
    static int PassageKey(bool onlyEmpty, bool avoidLeaningCamps, int camp, bool anybodysTurn, int armyType,
                          bool plainPrice);
    // The passage table of this search's army, taken again only when the map changed since.
    const PassageTable* FindPassages();
    // Takes every area's prices for this search's army into the table.
    void TakePassages(PassageTable& table);
    // Every area's steps for this search's army into areas, and what the table says of them.
    void TakeSteps(std::vector<AreaSteps>& areas, PassageTable& table);
    // The whole walk over the passage table; a short search expands area by area. Packed, it keeps
    // what it finds in the packed walk only and gives up (false) when a cost does not fit it;
    // otherwise it fills the finder's nodes.
    // packed[0] holds the answer for the id packedFirst.
    template <bool kPacked> bool WalkOverTable(uint16_t* packed, int packedFirst);
    // Whether a walk of this army and budget never runs out of movement before its costs stop
    // fitting a packed walk: the walk then compares costs alone, and can stop early.
    bool WalksByCostsAlone() const;
    // Expands the next breadth of the begun packed walk: every area as many steps from the start;
    // false when a cost does not fit the packed walk.
    bool WalkPackedBreadth();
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
    // Where the next search writes its walk packed, and the ids it holds; null for none.
    uint16_t* m_packTarget = nullptr;
    IdRange m_packIds;
    bool m_packFits = true;
    IdRange m_packRange;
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
    // What a neighbour's id adds to an area's id, by column parity and direction.
    std::array<std::array<int, NUM_ADJACENT_AREAS>, 2> m_idSteps{};
    std::array<PassageTable, kPassageTables> m_passageTables;
    uint64_t m_passageUses = 0;
    // The table of searches that armies block, taken for each of them.
    PassageTable m_blockedPassages;
    // What entering each area costs from each side, while a table is taken.
    std::vector<MovePrices> m_entryPrices;
    // The steps a table is taken into, before they are compared with the kept ones.
    std::vector<AreaSteps> m_takenSteps;
    // Step contents numbered so far.
    uint64_t m_contents = 0;
    // The table the current search walks over the whole map with; null for a short search.
    const PassageTable* m_passages = nullptr;

    // The packed walk begun last, where it stands. It expands breadth by breadth: the areas one
    // step farther than the last breadth are queued as it is expanded, in the order the whole walk
    // reaches them.
    struct PackedWalk {
        const PassageTable* passages = nullptr;
        // The number of the steps walked over, so that steps taken anew since are noticed.
        uint64_t content = 0;
        // Null while no walk can go on.
        uint16_t* packed = nullptr;
        IdRange range;
        int packedFirst = 0;
        int movement = 0;
        bool seaClosed = false;
        bool landClosed = false;
        // What any step costs at least.
        int leastStep = 0;
        int cursor = 0;
        int openCount = 0;
        // Where the breadth being expanded ends in the open list.
        int breadthEnd = 0;
        int breadthsWalked = 0;
        bool ended = false;
    };
    PackedWalk m_walk;
    // The begun walk's own open list: the finder's other searches come between its steps.
    std::vector<int> m_walkOpenList;
};
