#include "framework/battle/map/AreaPathFinder.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"

#include <algorithm>

namespace {

// Feature buff that prices every land area like the plain.
constexpr int kPlainPriceBuff = 2;

// Sea modes of an army: 0 goes anywhere, 1 keeps to the sea, 2 keeps to the land.
constexpr int kSeaModeSeaOnly = 1;
constexpr int kSeaModeLandOnly = 2;

// The highest cost a packed walk holds.
constexpr int kMostPackedCost = (CAreaPathFinder::PACKED_UNREACHED >> 3) - 1;

} // namespace

CAreaPathFinder::CAreaPathFinder(const CEntityMap& map) : m_map(map)
{
}

void CAreaPathFinder::Reserve()
{
    SizeToMap();
    ReserveTables(true);
}

void CAreaPathFinder::ReserveBlockedSearches()
{
    SizeToMap();
    ReserveTables(false);
}

void CAreaPathFinder::StartSearch()
{
    SizeToMap();
    // A new number forgets the last search without touching the tables; when the counter wraps,
    // the tables are cleared once so that no stale node can match.
    if (++m_searchNumber == 0) {
        std::fill(m_nodes.begin(), m_nodes.end(), Node());
        m_searchNumber = 1;
    }
    m_openCount = 0;
}

void CAreaPathFinder::SizeToMap()
{
    const CHexGrid& grid = m_map.GetGrid();
    const size_t cells = size_t(grid.GetNumAreas());
    if (m_nodes.size() != cells || m_columns != grid.GetColumns()) {
        m_nodes.assign(cells, Node());
        m_openList.assign(cells, 0);
        m_walkOpenList.assign(cells, 0);
        m_walk.packed = nullptr;
        m_searchNumber = 0;
        m_columns = grid.GetColumns();
        m_neighbourIds.resize(cells);
        for (size_t id = 0; id < cells; ++id) {
            for (int d = 0; d < NUM_ADJACENT_AREAS; ++d)
                m_neighbourIds[id][size_t(d)] = grid.GetAdjacentAreaID(int(id), d);
        }
        for (int parity = 0; parity < 2; ++parity) {
            for (int d = 0; d < NUM_ADJACENT_AREAS; ++d)
                m_idSteps[size_t(parity)][size_t(d)] = grid.GetAdjacentIdStep(parity, d);
        }
        // Steps taken on another grid lead elsewhere, even where they read the same.
        for (PassageTable& table : m_passageTables)
            table.content = 0;
    }
}

bool CAreaPathFinder::Prepare(int start, bool onlyEmpty, int budget, int startNode, bool avoidLeaningCamps)
{
    StartSearch();
    m_start = start;
    m_onlyEmpty = onlyEmpty;
    m_avoidLeaningCamps = avoidLeaningCamps;
    m_passages = nullptr;

    const CUnitArea* startArea = m_map.GetArea(start);
    const CUnitArmy* army = startArea ? startArea->GetArmy() : nullptr;
    if (!army || !m_map.GetArea(startNode < 0 ? start : startNode))
        return false;
    m_current = m_map.GetCurrentCountry();
    m_camp = army->GetOwner() ? army->GetOwner()->GetCamp() : -1;
    m_plainPrice = army->HasFeature(kPlainPriceBuff, true);
    m_seaMode = army->GetAISeaMode();
    m_armyType = army->GetType();
    m_movement = army->GetMovement();
    m_budget = budget >= 1 ? budget : m_movement;
    // A budget that could cross every area reaches most of the map: the prices of every step are
    // taken in one pass first, or found in the table of an earlier search of the same kind while
    // the map has not changed, and the walk reads only the finder's own tables.
    m_passages = m_budget >= int(m_nodes.size()) ? FindPassages() : nullptr;
    return true;
}

void CAreaPathFinder::Search(int start, bool onlyEmpty, int budget, int startNode, bool avoidLeaningCamps)
{
    if (!Prepare(start, onlyEmpty, budget, startNode, avoidLeaningCamps))
        return;
    const int first = startNode < 0 ? start : startNode;
    Node& node = m_nodes[size_t(first)];
    node.previous = -1;
    node.remaining = m_budget;
    node.depth = 0;
    node.search = m_searchNumber;
    m_openList[0] = first;
    m_openCount = 1;
    // The open list grows while it is walked: a breadth-first walk in the order areas were
    // first reached.
    if (m_passages && m_packTarget) {
        // Only the areas a step enters and the start can be reached: the rest of the packed walk
        // is left as it was, and the range tells where it holds answers. A walk that could leave
        // the packed ids is not packed (SearchPacked then searches again).
        m_packRange = {std::min(first, m_passages->entered.first), std::max(first, m_passages->entered.last)};
        if (!m_packIds.Holds(m_packRange.first) || !m_packIds.Holds(m_packRange.last))
            return;
        uint16_t* const packed = m_packTarget;
        const int offset = m_packIds.first;
        std::fill(packed + (m_packRange.first - offset), packed + (m_packRange.last - offset + 1), PACKED_UNREACHED);
        packed[first - offset] = PACKED_START;
        m_packFits = WalkOverTable<true>(packed, offset);
    } else if (m_passages) {
        WalkOverTable<false>(nullptr, 0);
    } else {
        for (int cursor = 0; cursor < m_openCount; ++cursor)
            Expand(cursor);
    }
}

bool CAreaPathFinder::LeansToOtherSide(const CUnitArea& area) const
{
    const CUnitCountry* owner = area.GetOwner();
    if (!owner && area.GetCityLink())
        owner = area.GetCityLink()->GetOwner();
    if (!owner)
        return false;
    return (owner->GetCamp() == CUnitCountry::CAMP_JOINS_ONE && m_camp == CUnitCountry::CAMP_WAR_TWO) ||
           (owner->GetCamp() == CUnitCountry::CAMP_JOINS_TWO && m_camp == CUnitCountry::CAMP_WAR_ONE);
}

int CAreaPathFinder::PassageKey() const
{
    return PassageKey(m_onlyEmpty, m_avoidLeaningCamps, m_camp, m_current != nullptr, m_armyType, m_plainPrice);
}

int CAreaPathFinder::PassageKey(bool onlyEmpty, bool avoidLeaningCamps, int camp, bool anybodysTurn, int armyType,
                                bool plainPrice)
{
    if (onlyEmpty)
        return -1;
    // Without blocking armies the prices ask only whether it is anybody's turn and whether the
    // army is a navy, and the avoided areas depend on the army's camp.
    const int avoided = avoidLeaningCamps ? camp : -1;
    return (avoided + 1) << 3 | (anybodysTurn ? 4 : 0) | (armyType == CUnitArmy::NAVY ? 2 : 0) | (plainPrice ? 1 : 0);
}

bool CAreaPathFinder::DescribeSearch(int start, int budget, int startNode, bool avoidLeaningCamps,
                                     WalkDescription& walk)
{
    if (budget < m_map.GetNumAreas() || !Prepare(start, false, budget, startNode, avoidLeaningCamps) || !m_passages)
        return false;
    walk.first = startNode < 0 ? start : startNode;
    walk.steps = m_passages->content;
    walk.movement = m_movement;
    walk.seaMode = m_seaMode;
    walk.budget = m_budget;
    return true;
}

bool CAreaPathFinder::SearchPacked(int start, int budget, int startNode, bool avoidLeaningCamps, uint16_t* packed,
                                   IdRange packedIds)
{
    if (BeginPackedWalk(start, budget, startNode, avoidLeaningCamps, packed, packedIds)) {
        while (!m_walk.ended) {
            if (!WalkPackedBreadth()) {
                m_walk.packed = nullptr;
                Search(start, false, budget, startNode, avoidLeaningCamps);
                return false;
            }
        }
        return true;
    }
    m_packTarget = packed;
    m_packIds = packedIds;
    m_packFits = false;
    Search(start, false, budget, startNode, avoidLeaningCamps);
    m_packTarget = nullptr;
    // A search that did not walk over the whole map wrote nothing and answers itself.
    if (!m_passages || m_openCount == 0)
        return false;
    if (!m_packFits) {
        Search(start, false, budget, startNode, avoidLeaningCamps);
        return false;
    }
    // The nodes hold only the start: forget them, so that nothing reads them as this walk's.
    StartSearch();
    return true;
}

bool CAreaPathFinder::WalksByCostsAlone() const
{
    return m_movement >= 0 && m_movement < CLOSED_STEP && m_budget - kMostPackedCost > CLOSED_STEP;
}

bool CAreaPathFinder::BeginPackedWalk(int start, int budget, int startNode, bool avoidLeaningCamps, uint16_t* packed,
                                      IdRange packedIds)
{
    m_walk.packed = nullptr;
    if (!Prepare(start, false, budget, startNode, avoidLeaningCamps) || !m_passages || !WalksByCostsAlone())
        return false;
    // As the whole walk: only the areas a step enters and the start can be reached.
    const int first = startNode < 0 ? start : startNode;
    const IdRange range{std::min(first, m_passages->entered.first), std::max(first, m_passages->entered.last)};
    if (!packedIds.Holds(range.first) || !packedIds.Holds(range.last))
        return false;
    m_packRange = range;
    std::fill(packed + (range.first - packedIds.first), packed + (range.last - packedIds.first + 1), PACKED_UNREACHED);
    packed[first - packedIds.first] = PACKED_START;
    m_walk = PackedWalk();
    m_walk.passages = m_passages;
    m_walk.content = m_passages->content;
    m_walk.packed = packed;
    m_walk.range = range;
    m_walk.packedFirst = packedIds.first;
    m_walk.movement = m_movement;
    m_walk.seaClosed = IsShoreClosed(true);
    m_walk.landClosed = IsShoreClosed(false);
    // Going ashore or putting to sea costs the army's movement whatever the step's price.
    m_walk.leastStep = std::min(m_passages->leastPrice, m_movement);
    m_walkOpenList[0] = first;
    m_walk.openCount = 1;
    m_walk.breadthEnd = 1;
    return true;
}

bool CAreaPathFinder::ResumePackedWalk(const uint16_t* packed)
{
    // Equal step numbers mean equal steps, whichever table holds them now.
    if (!m_walk.packed || m_walk.packed != packed || !m_passages || m_passages->content != m_walk.content)
        return false;
    m_walk.passages = m_passages;
    return true;
}

int CAreaPathFinder::GetPackedFinalCost() const
{
    // Every area of a later breadth is at least that many steps away, each costing at least the
    // least step: one more step from any of them costs more than this, so answers at this cost or
    // below can no longer gain.
    return m_walk.ended ? WALK_ENDED : (m_walk.breadthsWalked + 1) * m_walk.leastStep;
}

bool CAreaPathFinder::WalkPackedFurther()
{
    if (!m_walk.packed || m_walk.passages->content != m_walk.content || !WalkPackedBreadth()) {
        m_walk.packed = nullptr;
        return false;
    }
    return true;
}

bool CAreaPathFinder::SettlePackedWalk(int id)
{
    if (!m_walk.packed)
        return false;
    if (!m_walk.range.Holds(id))
        return true;
    const uint16_t& answer = m_walk.packed[id - m_walk.packedFirst];
    while (!m_walk.ended && (answer == PACKED_UNREACHED || (answer >> 3) > GetPackedFinalCost())) {
        if (!WalkPackedFurther())
            return false;
    }
    return true;
}

void CAreaPathFinder::ReserveTables(bool keyed)
{
    const size_t cells = m_nodes.size();
    if (m_entryPrices.size() != cells) {
        m_entryPrices.resize(cells);
        m_blockedPassages.areas.resize(cells);
    }
    if (keyed && m_takenSteps.size() != cells) {
        m_takenSteps.resize(cells);
        for (PassageTable& table : m_passageTables) {
            table = PassageTable();
            table.areas.resize(cells);
        }
    }
}

const CAreaPathFinder::PassageTable* CAreaPathFinder::FindPassages()
{
    // Every table of a kind takes its room at the first search of its kind over the whole map,
    // so that a kind of search that turns up later in the battle allocates nothing.
    const int key = PassageKey();
    ReserveTables(key >= 0);
    if (key < 0) {
        TakeSteps(m_blockedPassages.areas, m_blockedPassages);
        return m_blockedPassages.fits ? &m_blockedPassages : nullptr;
    }
    const uint64_t revision = CEntityMap::GetPassageRevision();
    ++m_passageUses;
    PassageTable* oldest = &m_passageTables[0];
    for (PassageTable& table : m_passageTables) {
        if (table.key == key && table.revision == revision) {
            table.lastUse = m_passageUses;
            return table.fits ? &table : nullptr;
        }
        if (table.lastUse < oldest->lastUse)
            oldest = &table;
    }
    oldest->key = key;
    oldest->revision = revision;
    oldest->lastUse = m_passageUses;
    TakePassages(*oldest);
    return oldest->fits ? oldest : nullptr;
}

void CAreaPathFinder::TakePassages(PassageTable& table)
{
    // The ids entered follow from the steps: equal steps enter the same ids.
    TakeSteps(m_takenSteps, table);
    // A table with the steps it had before the map changed, or with those of another kind of
    // search, keeps their number, so that walks over equal steps are known to be equal.
    if (table.content != 0 && m_takenSteps == table.areas)
        return;
    const auto equal = std::find_if(m_passageTables.begin(), m_passageTables.end(), [this](const PassageTable& other) {
        return other.content != 0 && other.areas == m_takenSteps;
    });
    table.content = equal != m_passageTables.end() ? equal->content : ++m_contents;
    table.areas.swap(m_takenSteps);
}

void CAreaPathFinder::TakeSteps(std::vector<AreaSteps>& areas, PassageTable& table)
{
    const size_t cells = m_nodes.size();
    // First what entering each area costs from each side, then the steps towards it.
    for (size_t id = 0; id < cells; ++id) {
        const CUnitArea* area = m_map.GetArea(int(id));
        MovePrices& prices = m_entryPrices[id];
        prices = MovePrices();
        AreaSteps& steps = areas[id];
        steps.sea = area && area->IsSea() ? 1 : 0;
        steps.oddColumn = uint8_t(m_map.GetGrid().GetColumn(int(id)) % 2);
        if (area && area->IsInPlay() && !(m_avoidLeaningCamps && m_camp != -1 && LeansToOtherSide(*area)))
            prices = area->GetMovePrices(m_current, m_armyType, m_onlyEmpty, 0, m_plainPrice);
    }
    bool fits = true;
    IdRange entered{int(cells), -1};
    int leastPrice = CLOSED_STEP;
    for (size_t id = 0; id < cells; ++id) {
        AreaSteps& steps = areas[id];
        steps.ashore = 0;
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
            const int to = m_neighbourIds[id][size_t(d)];
            const int price = to < 0 ? -1 : m_entryPrices[size_t(to)].Across(CHexGrid::OppositeDirection(d));
            fits = fits && price < CLOSED_STEP;
            if (price >= 0) {
                entered = {std::min(entered.first, to), std::max(entered.last, to)};
                leastPrice = std::min(leastPrice, price);
            }
            steps.price[size_t(d)] = price < 0 ? CLOSED_STEP : uint8_t(std::min<int>(price, CLOSED_STEP));
            if (price >= 0 && steps.sea != areas[size_t(to)].sea)
                steps.ashore |= uint8_t(1 << d);
        }
    }
    table.fits = fits;
    table.entered = entered;
    table.leastPrice = leastPrice;
}

void CAreaPathFinder::ForgetTables()
{
    for (PassageTable& table : m_passageTables) {
        table.key = -1;
        table.content = 0;
    }
}

bool CAreaPathFinder::IsShoreClosed(bool fromSea) const
{
    return (fromSea && m_seaMode == kSeaModeSeaOnly) || (!fromSea && m_seaMode == kSeaModeLandOnly);
}

void CAreaPathFinder::Step(int cursor, int to, int price)
{
    const int from = m_openList[size_t(cursor)];
    const Node& fromNode = m_nodes[size_t(from)];
    // The first step is always allowed while any movement is left.
    if (fromNode.remaining < price && !(cursor == 0 && fromNode.remaining >= 1))
        return;
    const int remaining = fromNode.remaining - price;
    Node& toNode = m_nodes[size_t(to)];
    if (!IsReached(to)) {
        toNode.search = m_searchNumber;
        m_openList[size_t(m_openCount++)] = to;
    } else if (remaining <= toNode.remaining) {
        return;
    }
    toNode.previous = from;
    toNode.remaining = remaining;
    toNode.depth = fromNode.depth + 1;
}

template <bool kPacked> bool CAreaPathFinder::WalkOverTable(uint16_t* packed, int packedFirst)
{
    // The walk of Expand and Step over the table, with everything it reads held in locals: the
    // same steps in the same order, done for most of the map by every search that plans. Packed,
    // what it knows of an area is the packed walk itself, two bytes an area.
    const AreaSteps* const areas = m_passages->areas.data();
    Node* const nodes = m_nodes.data();
    int* const openList = m_openList.data();
    const uint32_t search = m_searchNumber;
    const int movement = m_movement;
    const bool seaClosed = IsShoreClosed(true);
    const bool landClosed = IsShoreClosed(false);
    const int budget = m_budget;
    int openCount = m_openCount;
    for (int cursor = 0; cursor < openCount; ++cursor) {
        const int from = openList[cursor];
        const AreaSteps& steps = areas[from];
        const std::array<int, NUM_ADJACENT_AREAS>& idSteps = m_idSteps[steps.oddColumn];
        int fromRemaining = 0;
        int depth = 0;
        if constexpr (kPacked) {
            fromRemaining = budget - (packed[from - packedFirst] >> 3);
        } else {
            fromRemaining = nodes[from].remaining;
            depth = nodes[from].depth + 1;
        }
        const bool shoreClosed = steps.sea ? seaClosed : landClosed;
        // The first step is always allowed while any movement is left.
        const bool firstStep = cursor == 0 && fromRemaining >= 1;
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
            int price = steps.price[size_t(d)];
            if (price == CLOSED_STEP)
                continue;
            const int to = from + idSteps[size_t(d)];
            bool reached = false;
            int toRemaining = 0;
            if constexpr (kPacked) {
                reached = packed[to - packedFirst] != PACKED_UNREACHED;
                toRemaining = budget - (packed[to - packedFirst] >> 3);
            } else {
                reached = nodes[to].search == search;
                toRemaining = nodes[to].remaining;
            }
            // No price is negative, so an area reached with at least this much left cannot gain.
            if (reached && toRemaining >= fromRemaining && movement >= 0)
                continue;
            // Going ashore or putting to sea uses up the turn; sea modes forbid one of the two.
            if ((steps.ashore >> d) & 1) {
                if (shoreClosed)
                    continue;
                price = movement;
            }
            if (fromRemaining < price && !firstStep)
                continue;
            const int remaining = fromRemaining - price;
            if (!reached)
                openList[openCount++] = to;
            else if (remaining <= toRemaining)
                continue;
            if constexpr (kPacked) {
                const int cost = budget - remaining;
                if (cost < 0 || cost > kMostPackedCost)
                    return false;
                packed[to - packedFirst] = uint16_t(cost << 3 | CHexGrid::OppositeDirection(d));
            } else {
                Node& toNode = nodes[to];
                toNode.search = search;
                toNode.previous = from;
                toNode.remaining = remaining;
                toNode.depth = depth;
            }
        }
    }
    m_openCount = openCount;
    return true;
}

bool CAreaPathFinder::WalkPackedBreadth()
{
    // The walk of WalkOverTable<true> when no step can cost more than the movement left: an area
    // takes a step only when the step makes it cheaper, and an area not yet reached reads as
    // costing kUnreachedCost, more than any cost that packs.
    constexpr int kUnreachedCost = PACKED_UNREACHED >> 3;
    constexpr std::array<uint16_t, NUM_ADJACENT_AREAS> kOpposite = {3, 4, 5, 0, 1, 2};
    const AreaSteps* const areas = m_walk.passages->areas.data();
    uint16_t* const packed = m_walk.packed;
    const int packedFirst = m_walk.packedFirst;
    int* const openList = m_walkOpenList.data();
    const int movement = m_walk.movement;
    const bool seaClosed = m_walk.seaClosed;
    const bool landClosed = m_walk.landClosed;
    int openCount = m_walk.openCount;
    for (int cursor = m_walk.cursor; cursor < m_walk.breadthEnd; ++cursor) {
        const int from = openList[cursor];
        const AreaSteps& steps = areas[from];
        const std::array<int, NUM_ADJACENT_AREAS>& idSteps = m_idSteps[steps.oddColumn];
        const int fromCost = packed[from - packedFirst] >> 3;
        const bool shoreClosed = steps.sea ? seaClosed : landClosed;
        for (size_t d = 0; d < NUM_ADJACENT_AREAS; ++d) {
            int price = steps.price[d];
            if (price == CLOSED_STEP)
                continue;
            const int to = from + idSteps[d];
            const int toCost = packed[to - packedFirst] >> 3;
            if (toCost <= fromCost)
                continue;
            if ((steps.ashore >> d) & 1) {
                if (shoreClosed)
                    continue;
                price = movement;
            }
            const int cost = fromCost + price;
            if (cost >= toCost) {
                // A cost too high to pack for an area not yet reached: the walk does not pack.
                if (toCost == kUnreachedCost)
                    return false;
                continue;
            }
            if (toCost == kUnreachedCost)
                openList[openCount++] = to;
            packed[to - packedFirst] = uint16_t(cost << 3 | kOpposite[d]);
        }
    }
    m_walk.cursor = m_walk.breadthEnd;
    m_walk.openCount = openCount;
    m_walk.breadthEnd = openCount;
    ++m_walk.breadthsWalked;
    m_walk.ended = m_walk.cursor == openCount;
    return true;
}

void CAreaPathFinder::Expand(int cursor)
{
    const int from = m_openList[size_t(cursor)];
    const Node& fromNode = m_nodes[size_t(from)];
    const int fromRemaining = fromNode.remaining;
    const CUnitArea* fromArea = m_map.GetArea(from);
    const bool fromSea = fromArea->IsSea();
    const std::array<int, NUM_ADJACENT_AREAS>& neighbours = m_neighbourIds[size_t(from)];
    for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
        const int to = neighbours[size_t(d)];
        if (to < 0)
            continue;
        // No price is negative, so an area reached with at least this much left cannot gain
        // from this step: its area is not even looked at.
        if (IsReached(to) && m_nodes[size_t(to)].remaining >= fromRemaining && m_movement >= 0)
            continue;
        const CUnitArea* toArea = fromArea->GetNeighbour(d);
        if (!toArea->IsInPlay())
            continue;
        int price = toArea->GetMoveCost(m_current, CHexGrid::OppositeDirection(d), m_armyType, m_onlyEmpty, 0,
                                        m_plainPrice);
        if (price < 0 || (m_avoidLeaningCamps && m_camp != -1 && LeansToOtherSide(*toArea)))
            continue;
        // Going ashore or putting to sea uses up the turn; sea modes forbid one of the two.
        if (fromSea != toArea->IsSea()) {
            if (IsShoreClosed(fromSea))
                continue;
            price = m_movement;
        }
        Step(cursor, to, price);
    }
}

void CAreaPathFinder::GetReachableAreas(std::vector<int>& ids) const
{
    for (int i = 1; i < m_openCount; ++i) {
        const int id = m_openList[size_t(i)];
        if (m_onlyEmpty && m_map.GetArea(id)->GetArmy())
            continue;
        ids.push_back(id);
    }
}

const PathNode* CAreaPathFinder::GetNode(int id) const
{
    if (id < 0 || size_t(id) >= m_nodes.size() || !IsReached(id))
        return nullptr;
    return &m_nodes[size_t(id)];
}

void CAreaPathFinder::GetPath(int end, std::vector<int>& ids) const
{
    if (!GetNode(end))
        return;
    const size_t first = ids.size();
    // Every step of a chain leads to a node reached with more movement, so chains end at the
    // start; the bound only guards the walk.
    for (int id = end; id != -1 && ids.size() - first < m_nodes.size(); id = m_nodes[size_t(id)].previous)
        ids.push_back(id);
    std::reverse(ids.begin() + std::ptrdiff_t(first), ids.end());
}

void CAreaPathFinder::GetPathThisTurn(int end, std::vector<int>& ids) const
{
    const CUnitArea* endArea = m_map.GetArea(end);
    if (!endArea || m_movement >= m_budget)
        return;
    if (!GetNode(end) && endArea->GetArmy()) {
        int best = -1;
        for (int d = 0; d < NUM_ADJACENT_AREAS; ++d) {
            const CUnitArea* n = endArea->GetNeighbour(d);
            if (!n || !n->IsInPlay() || !GetNode(n->GetID()))
                continue;
            if (best < 0 || m_nodes[size_t(n->GetID())].remaining > m_nodes[size_t(best)].remaining)
                best = n->GetID();
        }
        if (best < 0)
            return;
        end = best;
    }
    // The whole path goes in and is cut where this turn's movement ends (the computer players
    // ask this for every army that follows a path, so nothing is allocated here).
    const size_t first = ids.size();
    GetPath(end, ids);
    size_t kept = first;
    while (kept < ids.size() && m_budget - m_nodes[size_t(ids[kept])].remaining <= m_movement)
        ++kept;
    ids.resize(kept);
}
