/*
 * Times two country commands, a move and a fortification, from the call of ExecuteCommand to its
 * return. Each benchmark builds its own small world before the timed loop, so neither sees what
 * the other changed. Each pass first resets the state that the command alters, so that the same
 * kind of order can be given again. The loops do not look at the results; one check after each
 * loop does.
 */
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tools/maptool/MapDescription.h"

#include <benchmark/benchmark.h>

namespace {

// A plain 12 x 8 map with blue's infantry in the middle and red's army nearby, over the rules
// fixture's settings.
struct CommandWorld {
    CommandWorld()
    {
        for (int type = 0; type < 7; ++type) {
            terrain.SetMapTerrainType(type, type);
            CTerrainTable::TypeCosts costs;
            costs.movementCost = 1;
            terrain.SetTypeCosts(type, costs);
        }
        std::string text = "size 12 8\nterrain . base=0\ngrid\n";
        for (int row = 0; row < 8; ++row)
            text += ". . . . . . . . . . . .\n";
        text += "end\n";
        // The parsed map is dereferenced at once, so the text must stay valid: its eight rows of
        // twelve cells have to match the size line.
        map.LoadMap(*CMapDescription::Parse(text, "bench"));
        blue = countries.CreateCountry();
        ready = blue->Init(&map, 1, 1);
        blue->SetSide(1);
        blue->SetAIControlled(false);
        blue->SetMaterial(9999);
        blue->SetIndustry(9999);
        red = countries.CreateCountry();
        // Init stands before ready in the condition, so it runs even after an earlier refusal, and
        // one refusal keeps ready false.
        ready = red->Init(&map, 2, 2) && ready;
        red->SetSide(2);
        countries.SetCurrentIndex(0);
        Stand(4, 4, blue);
        Stand(7, 4, red);
    }

    CUnitArmy& Stand(int column, int row, CUnitCountry* owner)
    {
        auto army = std::make_unique<CUnitArmy>(context);
        ready = army->Init(*context.GetSettings().GetArmySetting(1), owner, 1) && ready;
        // The reference is taken while the pointer still holds the army, because PlaceArmy is
        // handed the pointer itself.
        CUnitArmy& placed = *army;
        CUnitArea& area = *map.GetAreaByCell(column, row);
        ready = area.PlaceArmy(army) && ready;
        area.SetOwner(owner);
        owner->AddArea(&area);
        return placed;
    }

    int Id(int column, int row) const { return map.GetGrid().GetAreaID(column, row); }

    // The order of declaration matters: countries is built from context, and map from areas,
    // countries and terrain.
    CTestGameContext context{StandardTables()};
    // Whether every country and army took its settings.
    bool ready = false;
    CTerrainTable terrain;
    CEntityArea areas;
    CEntityCountry countries{context};
    CEntityMap map{areas, countries, terrain};
    CUnitCountry* blue = nullptr;
    CUnitCountry* red = nullptr;
};

// A move of three areas and back, each checked, carried out directly (no animation) and finished.
void BM_MoveCommandRoundTrip(benchmark::State& state)
{
    CommandWorld world;
    if (!world.ready) {
        state.SkipWithError("the fixture's countries or armies were refused");
        return;
    }
    int from = world.Id(4, 4);
    int to = world.Id(4, 1);
    for (auto _ : state) {
        // Gives the army movement for the three rows between (4, 4) and (4, 1) again before each
        // move.
        world.map.GetArea(from)->GetArmy()->SetMovement(3);
        const bool done = world.blue->ExecuteCommand({BattleCommand::MOVE, from, to, 0, 0, 0}, true, false);
        benchmark::DoNotOptimize(done);
        // The target becomes the next start, so each pass relies on the move before it having
        // arrived. After the first pass, from is the area at (4, 1).
        std::swap(from, to);
    }
    // After the last swap, from names the area the army was sent to, so an army must stand there.
    if (!world.blue->IsCommandDone() || !world.map.GetArea(from)->GetArmy())
        state.SkipWithError("the move did not finish");
}
BENCHMARK(BM_MoveCommandRoundTrip);

// A fortification: the check with its cost, the payment and the finish.
void BM_FortifyCommandRoundTrip(benchmark::State& state)
{
    CommandWorld world;
    if (!world.ready) {
        state.SkipWithError("the fixture's countries or armies were refused");
        return;
    }
    const int area = world.Id(4, 4);
    for (auto _ : state) {
        // Back to 0 before each order, so every pass builds from the same start and an id of 1
        // after the loop proves that the last pass built.
        world.map.GetArea(area)->SetFortification(0);
        const bool done = world.blue->ExecuteCommand({BattleCommand::FORTIFICATION, area, area, 1, 0, 0}, true, false);
        benchmark::DoNotOptimize(done);
    }
    if (world.map.GetArea(area)->GetFortificationId() != 1)
        state.SkipWithError("the fortification was not built");
}
BENCHMARK(BM_FortifyCommandRoundTrip);

} // namespace
