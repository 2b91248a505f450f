#include "framework/battle/AreaPathFinder.h"
#include "framework/battle/EntityArea.h"
#include "framework/battle/EntityCountry.h"
#include "framework/battle/EntityMap.h"
#include "framework/battle/TerrainTable.h"
#include "framework/battle/UnitArea.h"
#include "tools/maptool/MapDescription.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The large sample map with an infantry army on the land cell nearest its middle.
class LargeMapBattle {
public:
    LargeMapBattle()
    {
        // Terrain numbers of the sample maps: plain, sea, forest, hills, mountains, desert, snow.
        const int costs[] = {1, 1, 2, 2, 3, 2, 2};
        for (int type = 0; type < 7; ++type) {
            m_terrain.SetMapTerrainType(type, type);
            CTerrainTable::TypeCosts typeCosts;
            typeCosts.movementCost = costs[type];
            m_terrain.SetTypeCosts(type, typeCosts);
        }
        CTerrainTable::TypeCosts crossing;
        crossing.movementCost = 3;
        m_terrain.SetTypeCosts(CTerrainTable::CROSSING_TYPE, crossing);

        const std::string source = std::string(HEXMARCH_SOURCE_DIR) + "/data/map/greatlands.txt";
        std::ifstream input(source);
        std::stringstream text;
        text << input.rdbuf();
        const std::optional<CMapFile> file = CMapDescription::Parse(text.str(), source);
        const std::string path = (std::filesystem::temp_directory_path() / "hexmarch_bench_greatlands.map").string();
        if (!file || !file->Save(path))
            return;
        const BattleMapSetting setting{path, file->columns * CHexGrid::COLUMN_STEP, file->rows * CHexGrid::ROW_STEP};
        m_map.Init(2, &setting, PlayableRegion{0, 0, file->columns, file->rows});
        std::remove(path.c_str());

        CUnitCountry* country = m_countries.AddCountry();
        country->SetSide(1);
        country->SetCamp(1);
        m_countries.SetCurrentIndex(0);
        const CHexGrid& grid = m_map.GetGrid();
        for (int reach = 0; reach < grid.GetColumns() && m_start < 0; ++reach) {
            CUnitArea* area = m_map.GetAreaByCell(grid.GetColumns() / 2 + reach, grid.GetRows() / 2);
            if (area && !area->IsSea())
                m_start = area->GetID();
        }
        auto army = std::make_unique<CUnitArmy>(CUnitArmy::INFANTRY);
        army->SetOwner(country);
        army->SetMovement(6);
        if (m_start >= 0)
            m_map.GetArea(m_start)->PlaceArmy(army);
    }

    bool IsReady() const { return m_start >= 0; }
    int GetStart() const { return m_start; }
    CAreaPathFinder& GetPathFinder() { return m_map.GetPathFinder(); }

private:
    CTerrainTable m_terrain;
    CEntityArea m_areas;
    CEntityCountry m_countries;
    CEntityMap m_map{m_areas, m_countries, m_terrain};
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
