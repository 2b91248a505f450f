/*
 * Times how the planner lists an army's possible actions and picks the best of them, over one
 * battle that is built on first use and shared by both benchmarks. The setup runs in a fixed
 * order, countries, then cities, then armies, because a city takes its owner from the countries
 * and an army takes its owner from its city. Each benchmark first asks whether the setup
 * succeeded, then hands the planner areas that hold armies. GenerateCandidates fills the list that
 * the later calls read, so it comes first for each army. No chosen action is carried out.
 */
#include "framework/ai/EntityActionAssist.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"

#include "bench/SampleData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kCountries = 8;
constexpr int kArmies = 200;

// The large sample map crowded for the computer players: eight countries, four on each side, hold
// its 62 cities by region (four columns of regions in two rows), each with a garrison, and 200
// armies of every land kind stand around the cities, in every AI mode, over the sample settings.
class CrowdedBattle {
public:
    // Every failure returns early and leaves m_ready false, so a half-built battle is reported as
    // an error and never timed.
    CrowdedBattle()
    {
        if (!LoadLargeSampleMap(m_map))
            return;
        const CSettingsTables& settings = m_context.GetSettings();
        for (int i = 0; i < kCountries; ++i) {
            CUnitCountry* country = m_countries.CreateCountry();
            // For i = 6 and 7 the second argument wraps round to 1 and 2, while the third, i + 1,
            // stays different for each country.
            if (!country->Init(&m_map, 1 + i % 6, i + 1))
                return;
            country->SetSide(i % 2 == 0 ? 1 : 2);
            country->SetCamp(i % 2 == 0 ? 1 : 3);
        }
        m_countries.SetCurrentIndex(0);

        const CHexGrid& grid = m_map.GetGrid();
        std::vector<CUnitArea*> cities;
        for (int id = 0; id < m_map.GetNumAreas(); ++id) {
            CUnitArea* area = m_map.GetArea(id);
            // Only an area that is its own city link gets a building; areas linked elsewhere or to
            // nothing are passed over.
            if (area->GetCityLink() != area || area->IsSea())
                continue;
            auto city = std::make_unique<CUnitBuilding>(m_context);
            if (!city->Init(1, area))
                continue;
            area->SetBuilding(std::move(city));
            // Integer division gives a column band 0 to 3 and a row band 0 or 1, so the index runs
            // from 0 to 7 and must stay below kCountries. On a 40 x 20 grid, column 25 and row 12
            // give 100 / 40 = 2 and 4 * (24 / 20) = 4, region 6. Bands above each other differ by
            // 4, so they fall to the same side.
            const int region = area->GetColumn() * 4 / grid.GetColumns() + 4 * (area->GetRow() * 2 / grid.GetRows());
            Own(*area, m_countries.GetCountry(region));
            cities.push_back(area);
        }

        std::vector<int> kinds;
        for (int type : {CUnitArmy::INFANTRY, CUnitArmy::CAVALRY, CUnitArmy::ARTILLERY}) {
            std::vector<int> ids;
            settings.GetArmyIdsOfType(type, ids);
            if (!ids.empty())
                kinds.push_back(ids.front());
        }
        if (cities.empty() || kinds.empty())
            return;
        std::vector<CUnitArea*> ring;
        // The distance is the outer loop, so every city gets its nearest armies before any gets
        // farther ones. With 62 cities and two armies each, distance 1 yields at most 124, and the
        // rest must come from distances 2 and 3.
        for (int distance = 1; distance <= 3 && int(m_armyAreas.size()) < kArmies; ++distance) {
            for (size_t c = 0; c < cities.size() && int(m_armyAreas.size()) < kArmies; ++c) {
                m_map.GetAreasAtDistance(cities[c], distance, ring);
                // A few armies a city at each distance, so that they spread over the whole map.
                int placed = 0;
                for (CUnitArea* area : ring) {
                    if (placed == 2 || int(m_armyAreas.size()) == kArmies)
                        break;
                    // Rings of neighbouring cities can overlap, so an area may already hold an
                    // army from an earlier city.
                    if (area->IsSea() || area->GetMoveCost() < 0 || area->GetArmy() || area->GetBuilding())
                        continue;
                    // The running number varies the armies without randomness: with three kinds, n
                    // = 7 gives kinds[1], movement 4 and AI mode 3. Kind and movement then repeat
                    // together every three armies.
                    const int n = int(m_armyAreas.size());
                    const ArmySetting* setting = settings.GetArmySetting(kinds[size_t(n) % kinds.size()]);
                    auto army = std::make_unique<CUnitArmy>(m_context);
                    CUnitCountry* owner = cities[c]->GetOwner();
                    if (!setting || !army->Init(*setting, owner, 1))
                        return;
                    army->SetMovement(3 + n % 3);
                    army->SetActed(false);
                    army->SetAIMode(n % 4);
                    army->SetAIRange(4);
                    if (!area->PlaceArmy(army))
                        return;
                    Own(*area, owner);
                    m_armyAreas.push_back(area);
                    ++placed;
                }
            }
        }
        // Falling short of kArmies counts as failure, so timings always refer to the same number
        // of armies.
        m_ready = int(m_armyAreas.size()) == kArmies;
    }

    bool IsReady() const { return m_ready; }
    const std::vector<CUnitArea*>& GetArmyAreas() const { return m_armyAreas; }
    CEntityActionAssist& GetPlanner() { return m_assist; }

private:
    // Records ownership on both sides. The setup calls it at most once per area, since army
    // placement skips areas with a building or an army.
    void Own(CUnitArea& area, CUnitCountry* country)
    {
        area.SetOwner(country);
        country->AddArea(&area);
    }

    // Members are constructed in this order, and later ones take earlier ones as arguments: the
    // map needs the areas, countries and settings, and the planner needs the map and the fight.
    SampleDataContext m_context;
    CEntityArea m_areas;
    CEntityCountry m_countries{m_context};
    CEntityMap m_map{m_areas, m_countries, CTerrainTable::FromSettings(m_context.GetSettings())};
    CEntityFight m_fight{m_map};
    CEntityActionAssist m_assist{m_map, m_countries, m_fight};
    std::vector<CUnitArea*> m_armyAreas;
    bool m_ready = false;
};

CrowdedBattle& Battle()
{
    static CrowdedBattle battle;
    return battle;
}

// The candidates of one army, the armies taken in turn: the planner's work for one decision.
void BM_GenerateCandidates(benchmark::State& state)
{
    CrowdedBattle& battle = Battle();
    if (!battle.IsReady()) {
        state.SkipWithError("the crowded large map did not set up");
        return;
    }
    CEntityActionAssist& planner = battle.GetPlanner();
    const std::vector<CUnitArea*>& areas = battle.GetArmyAreas();
    size_t next = 0;
    size_t candidates = 0;
    for (auto _ : state) {
        planner.GenerateCandidates(areas[next], true);
        candidates += planner.GetCandidates().size();
        // Wraps to the first army after the last, so long runs weigh the armies almost equally.
        next = (next + 1) % areas.size();
    }
    // kAvgIterations divides the sum by the iterations: 6000 candidates over 400 iterations show
    // as 15.
    state.counters["candidates"] = benchmark::Counter(double(candidates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GenerateCandidates);

// Every army's candidates and the best of them, as a round of all eight computer players asks.
void BM_PickForEveryArmy(benchmark::State& state)
{
    CrowdedBattle& battle = Battle();
    if (!battle.IsReady()) {
        state.SkipWithError("the crowded large map did not set up");
        return;
    }
    CEntityActionAssist& planner = battle.GetPlanner();
    for (auto _ : state) {
        int picked = 0;
        for (CUnitArea* area : battle.GetArmyAreas()) {
            // The empty check comes before the pick, whose result is used as an index into the
            // list.
            if (planner.GenerateCandidates(area, true) && !planner.GetCandidates().empty())
                picked += planner.GetCandidates()[size_t(planner.PickBestCandidate())].destination;
        }
        // The sum serves only to keep the compiler from dropping the picks.
        benchmark::DoNotOptimize(picked);
    }
    state.counters["armies"] = double(battle.GetArmyAreas().size());
}
BENCHMARK(BM_PickForEveryArmy)->Unit(benchmark::kMillisecond);

} // namespace
