#include "framework/battle/map/AreaPathFinder.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"

#include "bench/SampleData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The large sample map with an infantry army on the land cell nearest its middle.
class LargeMapBattle {
public:
    LargeMapBattle()
    {
        if (!LoadLargeSampleMap(m_map))
            return;

        CUnitCountry* country = m_countries.CreateCountry();
        country->SetSide(1);
        country->SetCamp(1);
        m_countries.SetCurrentIndex(0);
        const CHexGrid& grid = m_map.GetGrid();
        // Land without a price would mean the terrain settings did not load: the search would
        // measure another walk.
        for (int reach = 0; reach < grid.GetColumns() && m_start < 0; ++reach) {
            CUnitArea* area = m_map.GetAreaByCell(grid.GetColumns() / 2 + reach, grid.GetRows() / 2);
            if (area && !area->IsSea() && area->GetMoveCost() > 0)
                m_start = area->GetID();
        }
        // The first infantry army of the sample data.
        std::vector<int> infantry;
        m_context.GetSettings().GetArmyIdsOfType(CUnitArmy::INFANTRY, infantry);
        const ArmySetting* armySetting =
            infantry.empty() ? nullptr : m_context.GetSettings().GetArmySettingByCountry(infantry.front(), 0);
        auto army = std::make_unique<CUnitArmy>(m_context);
        if (!armySetting || !army->Init(*armySetting, country, 1))
            m_start = -1;
        army->SetMovement(6);
        if (m_start >= 0 && !m_map.GetArea(m_start)->PlaceArmy(army))
            m_start = -1;
    }

    bool IsReady() const { return m_start >= 0; }
    int GetStart() const { return m_start; }
    CAreaPathFinder& GetPathFinder() { return m_map.GetPathFinder(); }
    int GetNumAreas() const { return m_map.GetNumAreas(); }

private:
    SampleDataContext m_context;
    CEntityArea m_areas;
    CEntityCountry m_countries{m_context};
    // Priced by the sample terrain settings, as a battle on this map is.
    CEntityMap m_map{m_areas, m_countries, CTerrainTable::FromSettings(m_context.GetSettings())};
    int m_start = -1;
};

LargeMapBattle& Battle()
{
    static LargeMapBattle battle;
    return battle;
}

// A search whose budget covers the whole map, as the computer players plan moves over many turns.
void BM_UnlimitedPathSearch(benchmark::State& state)
{
    LargeMapBattle& battle = Battle();
    if (!battle.IsReady()) {
        state.SkipWithError("the large sample map did not load");
        return;
    }
    CAreaPathFinder& finder = battle.GetPathFinder();
    std::vector<int> reached;
    for (auto _ : state) {
        finder.Search(battle.GetStart(), false, 100000);
        reached.clear();
        finder.GetReachableAreas(reached);
        benchmark::DoNotOptimize(reached.data());
    }
    state.counters["reached"] = double(reached.size());
}
BENCHMARK(BM_UnlimitedPathSearch);

// The same walk kept packed, two bytes an area, as the computer players remember their walks.
void BM_PackedWalk(benchmark::State& state)
{
    LargeMapBattle& battle = Battle();
    if (!battle.IsReady()) {
        state.SkipWithError("the large sample map did not load");
        return;
    }
    CAreaPathFinder& finder = battle.GetPathFinder();
    std::vector<uint16_t> packed(size_t(battle.GetNumAreas()));
    for (auto _ : state) {
        if (!finder.SearchPacked(battle.GetStart(), 100000, -1, false, packed.data(), {0, battle.GetNumAreas() - 1})) {
            state.SkipWithError("the walk did not pack");
            break;
        }
        benchmark::DoNotOptimize(packed.data());
    }
    const CAreaPathFinder::IdRange range = finder.GetPackedRange();
    const auto reached = std::count_if(packed.begin() + range.first, packed.begin() + range.last + 1,
                                       [](uint16_t walk) { return walk != CAreaPathFinder::PACKED_UNREACHED; });
    state.counters["reached"] = double(reached);
}
BENCHMARK(BM_PackedWalk);

// The move range of one army with its own movement, as the move marks and the move list need.
void BM_MovementRangeSearch(benchmark::State& state)
{
    LargeMapBattle& battle = Battle();
    if (!battle.IsReady()) {
        state.SkipWithError("the large sample map did not load");
        return;
    }
    CAreaPathFinder& finder = battle.GetPathFinder();
    std::vector<int> reached;
    for (auto _ : state) {
        finder.Search(battle.GetStart(), true, 0);
        reached.clear();
        finder.GetReachableAreas(reached);
        benchmark::DoNotOptimize(reached.data());
    }
    state.counters["reached"] = double(reached.size());
}
BENCHMARK(BM_MovementRangeSearch);

} // namespace
