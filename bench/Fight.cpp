/*
 * Times a single NormalAttack between two neighbouring armies, for five pairings of attacker and
 * defender settings. A Battlefield builds the whole scene in its constructor: it loads a small
 * map, sets up two countries and places the armies. RunAttack builds one field per run, outside
 * the timed loop, seeds the random numbers and repeats the attack on it. The field must be asked
 * IsReady before its fight or its area ids are used.
 */
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/combat/EntityFight.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/MapDefRecords.h"
#include "tests/framework/fixture/CombatTables.h"
#include "tools/maptool/MapDescription.h"
#include "utility/Utility.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace CombatIds;

namespace {

// A plain field of 12 x 9 cells over the combat settings: the attacker in the middle with the
// target to its right, enemy armies on every other cell around both and on the line behind the
// target, so that every kind of extra strike finds targets.
class Battlefield {
public:
    // A failed step returns early and leaves m_ready false and both area ids at -1, so the failure
    // shows through IsReady rather than through an exception.
    explicit Battlefield(int attackerSetting, int defenderSetting)
    {
        CTerrainTable::TypeCosts plain;
        plain.movementCost = 1;
        m_terrain.SetMapTerrainType(0, 0);
        m_terrain.SetTypeCosts(0, plain);
        const std::optional<CMapFile> file = CMapDescription::Parse("size 12 9\n"
                                                                    "terrain . base=0\n"
                                                                    "grid\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    ". . . . . . . . . . . .\n"
                                                                    "end\n",
                                                                    "battlefield");
        // The map goes through a file because Init is given its setting as a path. The file is
        // needed only for that call and is removed whether or not the loading worked, which is why
        // the result is kept in a variable first.
        const std::string path = (std::filesystem::temp_directory_path() / "hexmarch_bench_fight.map").string();
        if (!file || !file->Save(path))
            return;
        MapDef setting;
        setting.file = path;
        // The setting's size is the cell count times the grid's step, while the playable region
        // below is counted in cells and covers the whole 12 by 9 field.
        setting.width = file->columns * CHexGrid::COLUMN_STEP;
        setting.height = file->rows * CHexGrid::ROW_STEP;
        const bool loaded = m_map.Init(1, &setting, PlayableRegion{0, 0, file->columns, file->rows});
        std::remove(path.c_str());
        if (!loaded)
            return;
        CUnitCountry* blue = m_countries.CreateCountry();
        CUnitCountry* red = m_countries.CreateCountry();
        if (!blue->Init(&m_map, 1, 1) || !red->Init(&m_map, 2, 2))
            return;
        blue->SetSide(1);
        red->SetSide(2);
        m_countries.SetCurrentIndex(0);

        m_attacker = m_map.GetAreaByCell(4, 4)->GetID();
        m_target = m_map.GetAreaByCell(5, 4)->GetID();
        // These two are placed before the surroundings are filled: the loop below skips areas that
        // already have an army, so it cannot replace the settings under test.
        Place(m_attacker, attackerSetting, blue);
        Place(m_target, defenderSetting, red);
        std::vector<CUnitArea*> near;
        m_map.GetAreasInRadius(m_map.GetArea(m_attacker), 3, near);
        // The radius is taken around the attacker, so the filled cells reach two columns past the
        // target. The column decides the owner: in row 4, cell 3 becomes blue, cells 6 and 7 red.
        for (CUnitArea* area : near) {
            if (!area->GetArmy())
                Place(area->GetID(), Army(1), area->GetColumn() < 4 ? blue : red);
        }
        m_ready = true;
    }

    bool IsReady() const { return m_ready; }
    CEntityFight& Fight() { return m_fight; }
    int Attacker() const { return m_attacker; }
    int Target() const { return m_target; }

private:
    // An unknown setting, a failed Init or a refused placement leaves the area's owner as it was.
    // The owner is set last, once the army stands there.
    void Place(int areaId, int settingId, CUnitCountry* owner)
    {
        auto army = std::make_unique<CUnitArmy>(m_context);
        const ArmySetting* setting = m_context.GetSettings().GetArmySetting(settingId);
        if (!setting || !army->Init(*setting, owner, 1))
            return;
        CUnitArea* area = m_map.GetArea(areaId);
        if (!area->PlaceArmy(army))
            return;
        area->SetOwner(owner);
    }

    // The order of the members matters: they are constructed from top to bottom and the later ones
    // take references to the earlier, the countries to the context, the map to the areas,
    // countries and terrain, the fight to the map. Destruction runs the other way, so the fight
    // goes before its map.
    CTestGameContext m_context{CombatTables()};
    CTerrainTable m_terrain;
    CEntityArea m_areas;
    CEntityCountry m_countries{m_context};
    CEntityMap m_map{m_areas, m_countries, m_terrain};
    CEntityFight m_fight{m_map};
    int m_attacker = -1;
    int m_target = -1;
    bool m_ready = false;
};

// NormalAttack works the whole attack out without changing the map, so it runs again and again on
// the same field.
void RunAttack(benchmark::State& state, int attackerSetting, int defenderSetting)
{
    Battlefield field(attackerSetting, defenderSetting);
    if (!field.IsReady()) {
        state.SkipWithError("the battlefield did not load");
        return;
    }
    // Seeded once per run and not per attack: runs start from the same random sequence, while
    // successive attacks within a run carry on along it.
    SetGameSeed(1);
    size_t strikes = 0;
    for (auto _ : state) {
        field.Fight().NormalAttack(field.Attacker(), field.Target());
        // Overwritten by each attack, so the counter tells the extra strikes of the last one, both
        // sides together.
        strikes = field.Fight().GetExtraStrikes().size() + field.Fight().GetCounterSideStrikes().size();
        benchmark::DoNotOptimize(field.Fight().GetTargetResult().armyDamage);
    }
    state.counters["extra_strikes"] = double(strikes);
}

// The attacker carries every feature that adds strikes (the flank strikes take precedence over the
// other kinds) and a second exchange; the defender strikes back on both flanks and a second time.
void BM_AttackWithEveryExtraStrike(benchmark::State& state)
{
    RunAttack(state, EVERY_EXTRA_STRIKE, Army(1, FLANK));
}
BENCHMARK(BM_AttackWithEveryExtraStrike);

void BM_PlainAttack(benchmark::State& state)
{
    // No features on either side: the baseline against which the cost of the other attacks can be
    // read.
    RunAttack(state, Army(1), Army(1));
}
BENCHMARK(BM_PlainAttack);

void BM_AttackAround(benchmark::State& state)
{
    RunAttack(state, Army(1, AROUND), Army(1));
}
BENCHMARK(BM_AttackAround);

void BM_AttackAlongALine(benchmark::State& state)
{
    // The line behind the target is occupied, since the filling put red armies on cells 6 and 7 of
    // its row.
    RunAttack(state, Army(1, LINE), Army(1));
}
BENCHMARK(BM_AttackAlongALine);

void BM_AttackOnRandomTargets(benchmark::State& state)
{
    // The fixed seed matters most here, as the choice of targets is random: it keeps the figures
    // comparable between runs.
    RunAttack(state, Army(3, RANDOM_TARGETS), Army(1));
}
BENCHMARK(BM_AttackOnRandomTargets);

} // namespace
