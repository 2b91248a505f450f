#include "framework/battle/map/AreaPathFinder.h"

#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

std::vector<int> Reachable(CAreaPathFinder& finder)
{
    std::vector<int> ids;
    finder.GetReachableAreas(ids);
    return ids;
}

std::vector<int> Path(CAreaPathFinder& finder, int end)
{
    std::vector<int> ids;
    finder.GetPath(end, ids);
    return ids;
}

int Remaining(CAreaPathFinder& finder, int id)
{
    const PathNode* node = finder.GetNode(id);
    return node ? node->remaining : -99;
}

TEST(AreaPathFinder, TheFirstStepIsAllowedWhileAnyMovementIsLeft)
{
    BattleFixture f("size 5 3\n"
                    "grid\n"
                    ". . . . .\n"
                    ". . ^ . .\n"
                    ". . . . .\n"
                    "end\n");
    f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue, 1);
    CAreaPathFinder& finder = f.map.GetPathFinder();
    finder.Search(f.Id(1, 1), false, 0);
    // The six neighbours in direction order; the mountain costs 3 but is the first step.
    EXPECT_EQ(Reachable(finder),
              (std::vector<int>{f.Id(1, 0), f.Id(2, 1), f.Id(2, 2), f.Id(1, 2), f.Id(0, 2), f.Id(0, 1)}));
    EXPECT_EQ(Remaining(finder, f.Id(2, 1)), -2);
    EXPECT_EQ(Remaining(finder, f.Id(1, 0)), 0);
    EXPECT_EQ(finder.GetNode(f.Id(3, 1)), nullptr) << "nothing lies beyond the first step";
    EXPECT_EQ(finder.GetNode(f.Id(1, 1))->previous, -1);
    EXPECT_EQ(finder.GetNode(f.Id(2, 1))->depth, 1);
}

TEST(AreaPathFinder, AnAreaExpandedBeforeABetterRouteArrivesKeepsItsFirstSuccessors)
{
    // From (0, 1) with 4 points: the mountain (1, 1) reaches (2, 2) first with 0 left, and (2, 2)
    // is expanded before the plain route (0, 2), (1, 2) improves it to 1 left. Its successor
    // (3, 2) was priced from the first visit, so it stays out of reach although a 4-point route
    // to it exists. This is the game's rule; a shortest-path search would list (3, 2).
    BattleFixture f("size 5 3\n"
                    "grid\n"
                    "X . X . ^\n"
                    ". ^ X ^ .\n"
                    ". . . . X\n"
                    "end\n");
    f.AddArmy(0, 1, CUnitArmy::INFANTRY, f.blue, 4);
    CAreaPathFinder& finder = f.map.GetPathFinder();
    finder.Search(f.Id(0, 1), false, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0), f.Id(1, 1), f.Id(0, 2), f.Id(2, 2), f.Id(1, 2)}));
    EXPECT_EQ(finder.GetNode(f.Id(3, 2)), nullptr);
    EXPECT_EQ(Remaining(finder, f.Id(2, 2)), 1) << "the better route still updates the node";
    EXPECT_EQ(finder.GetNode(f.Id(2, 2))->depth, 3);
    EXPECT_EQ(Path(finder, f.Id(2, 2)), (std::vector<int>{f.Id(0, 1), f.Id(0, 2), f.Id(1, 2), f.Id(2, 2)}));
}

TEST(AreaPathFinder, OfTwoEqualRoutesTheFirstFoundStays)
{
    // (3, 0) can be reached from (2, 0) and from (2, 1) with the same points left: (2, 0), the
    // start's neighbour in the lower direction, is expanded first and its route stays.
    BattleFixture f("size 4 3\n"
                    "grid\n"
                    ". . . .\n"
                    ". . . .\n"
                    ". . . .\n"
                    "end\n");
    f.AddArmy(1, 0, CUnitArmy::INFANTRY, f.blue, 2);
    CAreaPathFinder& finder = f.map.GetPathFinder();
    finder.Search(f.Id(1, 0), false, 0);
    EXPECT_EQ(finder.GetNode(f.Id(3, 0))->previous, f.Id(2, 0));
    EXPECT_EQ(Path(finder, f.Id(2, 2)), (std::vector<int>{f.Id(1, 0), f.Id(2, 1), f.Id(2, 2)}));
    EXPECT_EQ(Path(finder, f.Id(1, 2)), (std::vector<int>{f.Id(1, 0), f.Id(1, 1), f.Id(1, 2)}));
}

TEST(AreaPathFinder, GoingAshoreOrToSeaTakesTheWholeTurn)
{
    BattleFixture f("size 5 3\n"
                    "grid\n"
                    "~ ~ ~ . .\n"
                    "~ ~ . . .\n"
                    "~ ~ . . .\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();

    // A land army on the coast with 3 points: the sea costs all 3 (a crossing uses up the turn).
    CUnitArmy& army = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue, 3);
    finder.Search(f.Id(2, 1), false, 0);
    EXPECT_EQ(Remaining(finder, f.Id(1, 1)), 0);
    EXPECT_EQ(finder.GetNode(f.Id(0, 1)), nullptr);
    EXPECT_EQ(Remaining(finder, f.Id(4, 1)), 1);

    // With a larger budget the crossing still costs the movement, not the budget.
    finder.Search(f.Id(2, 1), false, 10);
    EXPECT_EQ(Remaining(finder, f.Id(1, 1)), 7);
    EXPECT_EQ(Remaining(finder, f.Id(0, 1)), 6);

    // Keeping to the land, it never puts to sea.
    army.SetAISeaMode(2);
    finder.Search(f.Id(2, 1), false, 0);
    for (int id : Reachable(finder))
        EXPECT_FALSE(f.map.GetArea(id)->IsSea()) << id;
}

TEST(AreaPathFinder, NaviesStayAtSeaAndSeaOnlyArmiesNeverLand)
{
    BattleFixture f("size 5 3\n"
                    "grid\n"
                    "~ ~ ~ . .\n"
                    "~ ~ . . .\n"
                    "~ ~ . . .\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(1, 1, CUnitArmy::NAVY, f.blue, 6);
    finder.Search(f.Id(1, 1), false, 0);
    const std::vector<int> reached = Reachable(finder);
    EXPECT_EQ(reached.size(), 6u) << "the seven sea cells but the start";
    for (int id : reached)
        EXPECT_TRUE(f.map.GetArea(id)->IsSea()) << id;

    // An army carried at sea, next to the coast at (2, 2).
    CUnitArmy& transported = f.AddArmy(1, 2, CUnitArmy::INFANTRY, f.blue, 6);
    transported.SetAISeaMode(1);
    finder.Search(f.Id(1, 2), false, 0);
    for (int id : Reachable(finder))
        EXPECT_TRUE(f.map.GetArea(id)->IsSea()) << id;
    transported.SetAISeaMode(0);
    finder.Search(f.Id(1, 2), false, 0);
    EXPECT_NE(finder.GetNode(f.Id(2, 2)), nullptr) << "without a sea mode it may land";
}

TEST(AreaPathFinder, RiversCostTheCrossingPriceUnlessBridged)
{
    // A corridor along row 0 with a river between (1, 0) and (2, 0) (side 1 of (1, 0)).
    BattleFixture f("size 5 2\n"
                    "grid\n"
                    ". . . . .\n"
                    "X X X X X\n"
                    "end\n"
                    "river 1 0 1\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(1, 0, CUnitArmy::INFANTRY, f.blue, 4);
    finder.Search(f.Id(1, 0), false, 0);
    EXPECT_EQ(Remaining(finder, f.Id(2, 0)), 1) << "the crossing costs 3";
    EXPECT_EQ(Remaining(finder, f.Id(3, 0)), 0);
    EXPECT_EQ(Remaining(finder, f.Id(0, 0)), 3) << "the other side has no river";

    // An army that prices land like the plain still pays the crossing.
    f.Area(1, 0).RemoveArmy();
    f.AddArmyOfSetting(1, 0, 2, f.blue, 4);
    finder.Search(f.Id(1, 0), false, 0);
    EXPECT_EQ(Remaining(finder, f.Id(2, 0)), 1);

    // The river holds both ways.
    f.AddArmy(3, 0, CUnitArmy::INFANTRY, f.blue, 4);
    finder.Search(f.Id(3, 0), false, 0);
    EXPECT_EQ(Remaining(finder, f.Id(2, 0)), 3);
    EXPECT_EQ(Remaining(finder, f.Id(1, 0)), 0);

    // A bridge lifts the crossing on that side of (2, 0).
    f.Area(2, 0).SetBridgeMask(1 << CHexGrid::OppositeDirection(1));
    finder.Search(f.Id(1, 0), false, 0);
    EXPECT_EQ(Remaining(finder, f.Id(2, 0)), 3);
}

TEST(AreaPathFinder, ClosedSeaSidesKeepShipsOut)
{
    BattleFixture f("size 3 3\n"
                    "grid\n"
                    "~ ~ ~\n"
                    "~ ~ ~\n"
                    "~ ~ ~\n"
                    "end\n"
                    "closed 1 0 3\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(1, 1, CUnitArmy::NAVY, f.blue, 1);
    finder.Search(f.Id(1, 1), false, 0);
    EXPECT_EQ(finder.GetNode(f.Id(1, 0)), nullptr) << "its bottom side is closed";
    EXPECT_EQ(Remaining(finder, f.Id(0, 1)), 0);
}

TEST(AreaPathFinder, ArmiesBlockOnlyWhenOnlyEmptyAreasAreWanted)
{
    // A corridor along row 0 (row 1 is cliffs): blue's army at (0, 0), an ally at (1, 0), an
    // enemy at (3, 0).
    BattleFixture f("size 6 2\n"
                    "grid\n"
                    ". . . . . .\n"
                    "X X X X X X\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 5);
    f.AddArmy(1, 0, CUnitArmy::CAVALRY, f.blue);
    f.AddArmy(3, 0, CUnitArmy::INFANTRY, f.red);

    finder.Search(f.Id(0, 0), true, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(2, 0)})) << "the ally is passed, not listed; the enemy blocks";
    EXPECT_NE(finder.GetNode(f.Id(1, 0)), nullptr);
    EXPECT_EQ(finder.GetNode(f.Id(3, 0)), nullptr);

    finder.Search(f.Id(0, 0), false, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0), f.Id(2, 0), f.Id(3, 0), f.Id(4, 0), f.Id(5, 0)}));
}

TEST(AreaPathFinder, GarrisonsOfOtherCountriesAndBlockingBuildingsStopTheWay)
{
    BattleFixture f("size 5 2\n"
                    "grid\n"
                    ". . . . .\n"
                    "X X X X X\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 5);
    f.Area(2, 0).SetBuilding(f.MakeBuilding(1, 2, 0));
    f.Area(2, 0).SetOwner(f.red);

    finder.Search(f.Id(0, 0), true, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0)}));
    CUnitArmy* garrison = f.Area(2, 0).GetCityGarrison();
    garrison->Damage(garrison->GetHP());
    finder.Search(f.Id(0, 0), true, 0);
    EXPECT_EQ(Reachable(finder).size(), 4u) << "a fallen garrison no longer blocks";

    f.Area(3, 0).SetBuilding(f.MakeBuilding(5, 3, 0));
    finder.Search(f.Id(0, 0), false, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0), f.Id(2, 0)}));
}

TEST(AreaPathFinder, AvoidsCountriesAboutToJoinTheOtherSide)
{
    BattleFixture f("size 5 2\n"
                    "grid\n"
                    ". . . . .\n"
                    "X X X X X\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 5);
    CUnitCountry* leaning = f.countries.CreateCountry();
    leaning->SetCamp(4); // not yet at war, joins side 2
    // (2, 0) belongs to no one but to a city of the leaning country.
    f.Area(3, 0).SetOwner(leaning);
    f.Area(2, 0).SetCityLink(&f.Area(3, 0));

    finder.Search(f.Id(0, 0), false, 0, -1, true);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0)}));
    finder.Search(f.Id(0, 0), false, 0, -1, false);
    EXPECT_EQ(Reachable(finder).size(), 4u);
    leaning->SetCamp(2); // joins blue's side
    finder.Search(f.Id(0, 0), false, 0, -1, true);
    EXPECT_EQ(Reachable(finder).size(), 4u);
}

// What a search found of every area: the movement left and where it came from; -99 unreached.
std::vector<std::pair<int, int>> Nodes(const CAreaPathFinder& finder, int areas)
{
    std::vector<std::pair<int, int>> nodes;
    for (int id = 0; id < areas; ++id) {
        const PathNode* node = finder.GetNode(id);
        nodes.emplace_back(node ? node->remaining : -99, node ? node->previous : -99);
    }
    return nodes;
}

// A corridor along row 0 with a river between (1, 0) and (2, 0), row 1 cliffs, blue's army of 4
// points at its start, and a country not yet at war that will join side 2.
struct LeaningCorridor {
    LeaningCorridor()
    {
        f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 4);
        leaning = f.countries.CreateCountry();
        leaning->SetCamp(4);
    }
    BattleFixture f{"size 6 2\n"
                    "grid\n"
                    ". . . . . .\n"
                    "X X X X X X\n"
                    "end\n"
                    "river 1 0 1\n"};
    CUnitCountry* leaning = nullptr;
};

TEST(AreaPathFinder, SearchesOverTheWholeMapSeeEveryChangeOfWhatTheAreasCost)
{
    // Such searches keep what they took of the areas while nothing changed it: after each change
    // the map's finder must find what a new finder finds, and the change must matter.
    constexpr int kWholeMap = 1000000;
    struct Case {
        const char* what = nullptr;
        std::function<void(BattleFixture&, CUnitCountry&)> prepare;
        std::function<void(BattleFixture&, CUnitCountry&)> change;
    };
    const auto nothing = [](BattleFixture&, CUnitCountry&) {};
    const Case cases[] = {
        {"a blocking building", nothing, [](BattleFixture& f, CUnitCountry&) {
             f.Area(4, 0).SetBuilding(f.MakeBuilding(5, 4, 0));
         }},
        {"a bridge", nothing,
         [](BattleFixture& f, CUnitCountry&) { f.Area(2, 0).SetBridgeMask(1 << CHexGrid::OppositeDirection(1)); }},
        {"an area out of play", nothing, [](BattleFixture& f, CUnitCountry&) { f.Area(3, 0).SetInPlay(false); }},
        {"new terrain", nothing,
         [](BattleFixture& f, CUnitCountry&) { f.Area(3, 0).SetCellRecord(f.Area(0, 1).GetCellRecord()); }},
        {"a country about to join the other side takes an area", nothing,
         [](BattleFixture& f, CUnitCountry& leaning) { f.Area(3, 0).SetOwner(&leaning); }},
        {"that country joins the army's side",
         [](BattleFixture& f, CUnitCountry& leaning) { f.Area(3, 0).SetOwner(&leaning); },
         [](BattleFixture&, CUnitCountry& leaning) { leaning.SetCamp(2); }},
        {"that country enters the war",
         [](BattleFixture& f, CUnitCountry& leaning) { f.Area(3, 0).SetOwner(&leaning); },
         [](BattleFixture&, CUnitCountry& leaning) { leaning.EnterWar(); }},
        {"an area linked to its city",
         [](BattleFixture& f, CUnitCountry& leaning) { f.Area(5, 0).SetOwner(&leaning); },
         [](BattleFixture& f, CUnitCountry&) { f.Area(2, 0).SetCityLink(&f.Area(5, 0)); }},
    };
    for (const Case& c : cases) {
        LeaningCorridor corridor;
        BattleFixture& f = corridor.f;
        CUnitCountry& leaning = *corridor.leaning;
        c.prepare(f, leaning);
        const int areas = f.map.GetNumAreas();
        CAreaPathFinder& finder = f.map.GetPathFinder();
        finder.Search(f.Id(0, 0), false, kWholeMap, -1, true);
        const std::vector<std::pair<int, int>> before = Nodes(finder, areas);

        c.change(f, leaning);
        finder.Search(f.Id(0, 0), false, kWholeMap, -1, true);
        CAreaPathFinder fresh(f.map);
        fresh.Search(f.Id(0, 0), false, kWholeMap, -1, true);
        EXPECT_EQ(Nodes(finder, areas), Nodes(fresh, areas)) << c.what;
        EXPECT_NE(Nodes(finder, areas), before) << c.what;
    }
}

// What a search found of every area as the cost of reaching it (the budget less the movement
// left) and where it came from; -99 unreached.
std::vector<std::pair<int, int>> Costs(const CAreaPathFinder& finder, int areas, int budget)
{
    std::vector<std::pair<int, int>> nodes = Nodes(finder, areas);
    for (auto& node : nodes) {
        if (node.first != -99)
            node.first = budget - node.first;
    }
    return nodes;
}

// The same of a packed walk, whose answers lie in its range only.
std::vector<std::pair<int, int>> PackedCosts(const CHexGrid& grid, const std::vector<uint16_t>& packed,
                                             CAreaPathFinder::IdRange range)
{
    std::vector<std::pair<int, int>> nodes;
    for (int id = 0; id < int(packed.size()); ++id) {
        const uint16_t walk = packed[size_t(id)];
        const int direction = walk & 7;
        if (!range.Holds(id) || walk == CAreaPathFinder::PACKED_UNREACHED)
            nodes.emplace_back(-99, -99);
        else
            nodes.emplace_back(walk >> 3, direction == CAreaPathFinder::PACKED_START
                                              ? -1
                                              : grid.GetAdjacentAreaID(id, direction));
    }
    return nodes;
}

TEST(AreaPathFinder, WalksOverTheWholeMapFollowTheAreaByAreaWalk)
{
    // A budget of one area less than the map walks area by area; the whole map's budget walks over
    // the finder's table, plainly or packed. All three must reach the same areas at the same cost
    // from the same neighbours, late better routes, shores, sea modes and rivers included.
    struct Case {
        const char* what = nullptr;
        const char* map = nullptr;
        int column = 0, row = 0, type = 0, seaMode = 0;
    };
    const Case cases[] = {
        {"a late better route", "size 5 3\ngrid\nX . X . ^\n. ^ X ^ .\n. . . . X\nend\n", 0, 1, CUnitArmy::INFANTRY, 0},
        {"shores", "size 5 3\ngrid\n~ ~ ~ . .\n~ ~ . . .\n~ ~ . . .\nend\n", 3, 1, CUnitArmy::INFANTRY, 0},
        {"keeping to the land", "size 5 3\ngrid\n~ ~ ~ . .\n~ ~ . . .\n~ ~ . . .\nend\n", 3, 1, CUnitArmy::INFANTRY, 2},
        {"keeping to the sea", "size 5 3\ngrid\n~ ~ ~ . .\n~ ~ . . .\n~ ~ . . .\nend\n", 1, 2, CUnitArmy::INFANTRY, 1},
        {"a navy", "size 5 3\ngrid\n~ ~ ~ . .\n~ ~ . . .\n~ ~ . . .\nend\n", 1, 1, CUnitArmy::NAVY, 0},
        {"a river", "size 5 3\ngrid\n. . . . .\n. ^ X . .\n. . . ^ .\nend\nriver 1 0 1\n", 0, 0, CUnitArmy::INFANTRY, 0},
        {"an odd number of columns", "size 7 4\ngrid\n. . ^ . . . .\n. X . . ^ . .\n. . . X . . .\n^ . . . . . .\nend\n", 3, 1, CUnitArmy::INFANTRY, 0},
    };
    for (const Case& c : cases) {
        BattleFixture f(c.map);
        f.AddArmy(c.column, c.row, c.type, f.blue, 3).SetAISeaMode(c.seaMode);
        const int areas = f.map.GetNumAreas();
        const int start = f.Id(c.column, c.row);
        CAreaPathFinder& finder = f.map.GetPathFinder();

        finder.Search(start, false, areas - 1);
        const std::vector<std::pair<int, int>> byArea = Costs(finder, areas, areas - 1);
        finder.Search(start, false, areas);
        EXPECT_EQ(Costs(finder, areas, areas), byArea) << c.what;
        // Left over from an earlier walk: a cost of 0 from direction 0 everywhere.
        std::vector<uint16_t> packed(static_cast<size_t>(areas), 0);
        ASSERT_TRUE(finder.SearchPacked(start, areas, -1, false, packed.data(), {0, areas - 1})) << c.what;
        EXPECT_EQ(PackedCosts(f.map.GetGrid(), packed, finder.GetPackedRange()), byArea) << c.what;
        EXPECT_EQ(finder.GetNode(start), nullptr) << c.what << ": the packed walk is its only answer";
    }
}

TEST(AreaPathFinder, APackedWalkHoldsOnlyTheIdsItIsGiven)
{
    // Areas out of play (a playable region's outside) are never entered: a walk packed into the
    // ids it can enter answers as one packed over the whole map. Given ids the walk could leave,
    // it is not packed and the finder answers the search itself.
    BattleFixture f("size 6 3\ngrid\n. . . . . .\n. . ^ . . .\n. . . . . .\nend\n");
    const int areas = f.map.GetNumAreas();
    for (int id = 0; id < areas; ++id) {
        const int column = id % 6;
        f.map.GetArea(id)->SetInPlay(column >= 2 && column <= 4);
    }
    f.AddArmy(3, 1, CUnitArmy::INFANTRY, f.blue, 3);
    const int start = f.Id(3, 1);
    CAreaPathFinder& finder = f.map.GetPathFinder();
    std::vector<uint16_t> whole(static_cast<size_t>(areas), 0);
    ASSERT_TRUE(finder.SearchPacked(start, areas, -1, false, whole.data(), {0, areas - 1}));
    const CAreaPathFinder::IdRange range = finder.GetPackedRange();
    ASSERT_GT(range.first, 0);
    ASSERT_LT(range.last, areas - 1);

    std::vector<uint16_t> window(static_cast<size_t>(range.last - range.first + 1), 0);
    ASSERT_TRUE(finder.SearchPacked(start, areas, -1, false, window.data(), range));
    EXPECT_TRUE(std::equal(window.begin(), window.end(), whole.begin() + range.first));

    std::vector<uint16_t> tooNarrow(window.size() - 1, 0);
    EXPECT_FALSE(finder.SearchPacked(start, areas, -1, false, tooNarrow.data(), {range.first + 1, range.last}));
    ASSERT_NE(finder.GetNode(start), nullptr) << "the finder answers the search itself";
    const std::vector<std::pair<int, int>> answered = Costs(finder, areas, areas);
    finder.Search(start, false, areas);
    EXPECT_EQ(answered, Costs(finder, areas, areas));
    EXPECT_EQ(answered, PackedCosts(f.map.GetGrid(), whole, range));
}

TEST(AreaPathFinder, WalksOverEqualStepsHaveEqualDescriptions)
{
    // Avoiding a country that will join the other side changes the steps only where it owns
    // something; a change of the map that leaves the steps as they were keeps the description.
    LeaningCorridor corridor;
    BattleFixture& f = corridor.f;
    CUnitCountry& leaning = *corridor.leaning;
    constexpr int kWholeMap = 1000000;
    CAreaPathFinder& finder = f.map.GetPathFinder();
    const auto describe = [&](bool avoiding) {
        CAreaPathFinder::WalkDescription walk;
        EXPECT_TRUE(finder.DescribeSearch(f.Id(0, 0), kWholeMap, -1, avoiding, walk));
        return walk;
    };
    const CAreaPathFinder::WalkDescription plain = describe(false);
    EXPECT_EQ(describe(true), plain) << "nothing to avoid yet";
    CAreaPathFinder::WalkDescription walk;
    EXPECT_FALSE(finder.DescribeSearch(f.Id(0, 0), f.map.GetNumAreas() - 1, -1, false, walk)) << "no whole-map walk";

    leaning.SetCamp(4);
    EXPECT_EQ(describe(true), plain) << "the same steps after a change that changed nothing";

    f.Area(3, 0).SetOwner(&leaning);
    EXPECT_NE(describe(true), plain) << "the leaning country's area is avoided";
    EXPECT_EQ(describe(false), plain) << "but not by a search that does not avoid";

    f.Area(3, 0).SetOwner(nullptr);
    EXPECT_EQ(describe(true), plain) << "back to the steps it had";
    f.Area(4, 0).SetBuilding(f.MakeBuilding(5, 4, 0));
    EXPECT_NE(describe(false), plain) << "a blocking building";

    const CAreaPathFinder::WalkDescription built = describe(false);
    finder.ForgetTables();
    EXPECT_NE(describe(false), built) << "forgotten tables are numbered anew";
}

TEST(AreaPathFinder, PathThisTurnCoversWhatThisTurnsMovementPays)
{
    BattleFixture f("size 8 2\n"
                    "grid\n"
                    ". . . . . . . .\n"
                    "X X X X X X X X\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 3);
    f.AddArmy(6, 0, CUnitArmy::INFANTRY, f.red);

    finder.Search(f.Id(0, 0), true, 20);
    std::vector<int> path;
    finder.GetPathThisTurn(f.Id(5, 0), path);
    EXPECT_EQ(path, (std::vector<int>{f.Id(0, 0), f.Id(1, 0), f.Id(2, 0), f.Id(3, 0)}));

    // The enemy's cell is out of reach: the way stops at its best reached neighbour.
    path.clear();
    finder.GetPathThisTurn(f.Id(6, 0), path);
    EXPECT_EQ(path, (std::vector<int>{f.Id(0, 0), f.Id(1, 0), f.Id(2, 0), f.Id(3, 0)}));

    path.clear();
    finder.Search(f.Id(0, 0), true, 0);
    finder.GetPathThisTurn(f.Id(2, 0), path);
    EXPECT_TRUE(path.empty()) << "a search within one turn's movement has no later turns";
    finder.GetPathThisTurn(-1, path);
    EXPECT_TRUE(path.empty());
}

TEST(AreaPathFinder, ASearchFromAnEmptyAreaOrABadIdFindsNothingAndForgetsTheLastOne)
{
    BattleFixture f("size 4 3\n"
                    "grid\n"
                    ". . . .\n"
                    ". . . .\n"
                    ". . . .\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue, 2);
    finder.Search(f.Id(1, 1), false, 0);
    ASSERT_FALSE(Reachable(finder).empty());

    for (int start : {f.Id(3, 2), -1, 12, 5000}) {
        finder.Search(start, false, 0);
        EXPECT_TRUE(Reachable(finder).empty()) << start;
        EXPECT_EQ(finder.GetNode(f.Id(2, 1)), nullptr) << start;
        EXPECT_TRUE(Path(finder, f.Id(2, 1)).empty()) << start;
    }
    EXPECT_EQ(finder.GetNode(-1), nullptr);
    EXPECT_EQ(finder.GetNode(9999), nullptr);
}

TEST(AreaPathFinder, AStartNodeOtherThanTheArmysAreaPlansFromThere)
{
    BattleFixture f("size 6 2\n"
                    "grid\n"
                    ". . . . . .\n"
                    "X X X X X X\n"
                    "end\n");
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 1);
    finder.Search(f.Id(0, 0), false, 0, f.Id(4, 0));
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(5, 0), f.Id(3, 0)}));
    EXPECT_EQ(Path(finder, f.Id(3, 0)), (std::vector<int>{f.Id(4, 0), f.Id(3, 0)}));
}

TEST(AreaPathFinder, AreasOutOfPlayAreNeverEntered)
{
    BattleFixture f("size 6 2\n"
                    "grid\n"
                    ". . . . . .\n"
                    "X X X X X X\n"
                    "end\n",
                    PlayableRegion{0, 0, 3, 2});
    CAreaPathFinder& finder = f.map.GetPathFinder();
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 5);
    finder.Search(f.Id(0, 0), false, 0);
    EXPECT_EQ(Reachable(finder), (std::vector<int>{f.Id(1, 0), f.Id(2, 0)}));
}

} // namespace
