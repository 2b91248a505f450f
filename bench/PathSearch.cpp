#include "framework/battle/AreaPathFinder.h"
#include "framework/battle/EntityArea.h"
#include "framework/battle/EntityCountry.h"
#include "framework/battle/EntityMap.h"
#include "framework/battle/IGameContext.h"
#include "framework/battle/TerrainTable.h"
#include "framework/battle/UnitArea.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/MapDefRecords.h"
#include "framework/data/SettingsTables.h"
#include "tools/maptool/MapDescription.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadSource(const std::string& path)
{
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// The rules' outside world of the benchmark: the sample settings from the data sources, and no
// kernel behind the properties.
class SampleDataContext : public IGameContext {
public:
    SampleDataContext()
    {
        CSettingsReport report;
        m_settings.LoadTables(
            [](const char* name) -> std::unique_ptr<char[]> {
                const std::string text = ReadSource(std::string(HEXMARCH_SOURCE_DIR) + "/data/" + name);
                if (text.empty())
                    return nullptr;
                auto plaintext = std::make_unique<char[]>(text.size() + 1);
                std::memcpy(plaintext.get(), text.c_str(), text.size() + 1);
                return plaintext;
            },
            report);
    }

    const CSettingsTables& GetSettings() const override { return m_settings; }
    int QueryInt(const char*) const override { return 0; }
    void SetInt(const char*, int) override {}
    void SetString(const char*, const char*) override {}
    CCorps* GetCorps() override { return nullptr; }
    bool IsStageUnlocked(int) const override { return false; }
    bool IsStageAreaResFinished(int, int) const override { return false; }
    bool IsCampaignUnlocked(int) const override { return false; }
    int GetStationaryHitPointPercent() const override { return 100; }
    void PlaySound(const char*) override {}

private:
    CSettingsTables m_settings;
};

// The large sample map with an infantry army on the land cell nearest its middle.
class LargeMapBattle {
public:
    LargeMapBattle()
    {
        const std::string source = std::string(HEXMARCH_SOURCE_DIR) + "/data/map/greatlands.txt";
        const std::optional<CMapFile> file = CMapDescription::Parse(ReadSource(source), source);
        const std::string path = (std::filesystem::temp_directory_path() / "hexmarch_bench_greatlands.map").string();
        if (!file || !file->Save(path))
            return;
        MapDef setting;
        setting.file = path;
        setting.width = file->columns * CHexGrid::COLUMN_STEP;
        setting.height = file->rows * CHexGrid::ROW_STEP;
        m_map.Init(2, &setting, PlayableRegion{0, 0, file->columns, file->rows});
        std::remove(path.c_str());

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
        if (m_start >= 0)
            m_map.GetArea(m_start)->PlaceArmy(army);
    }

    bool IsReady() const { return m_start >= 0; }
    int GetStart() const { return m_start; }
    CAreaPathFinder& GetPathFinder() { return m_map.GetPathFinder(); }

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
