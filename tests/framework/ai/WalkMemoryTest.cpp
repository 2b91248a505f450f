// The planner's walk memory takes room for the areas in play only, and answers as the path finder
// does (the whole battles of SharedSearchTest hold it to that), however little of a walk the
// questions asked so far needed.
#include "framework/ai/WalkMemory.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain map of the given cells.
std::string PlainMap(int columns, int rows)
{
    std::string description = "size " + std::to_string(columns) + " " + std::to_string(rows) + "\ngrid\n";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            description += column ? " ." : ".";
        description += "\n";
    }
    return description + "end\n";
}

size_t BytesOnMap(int columns, int rows, const PlayableRegion& region)
{
    BattleFixture f(PlainMap(columns, rows), region);
    CAreaPathFinder finder(f.map);
    CWalkMemory memory(f.map, finder);
    memory.Reserve();
    return memory.GetBytes();
}

TEST(WalkMemory, GrowsWithTheAreasInPlaySoThatASmallMapCostsLittle)
{
    // The large map's size, wholly in play, then a region of it, then a map of the region's size.
    const size_t whole = BytesOnMap(120, 64, {0, 0, 120, 64});
    const size_t region = BytesOnMap(120, 64, {0, 0, 40, 32});
    const size_t small = BytesOnMap(40, 32, {0, 0, 40, 32});
    EXPECT_GT(small, 0u);
    EXPECT_LE(whole, size_t(1) << 20) << "the large map's walks take at most a megabyte";
    EXPECT_LT(region * 4, whole) << "a region of the map takes room for its own areas";
    EXPECT_LT(small * 16, whole) << "a map a sixth the size";
    EXPECT_LE(small, region);
}

// A budget that plans far beyond the turn, as the planner's.
constexpr int kWalkBudget = 1000000;

struct Answer {
    // Movement left on arrival; -99 unreached.
    int remaining = -99;
    std::vector<int> path;
    bool operator==(const Answer&) const = default;
};

// What the finder's own search answers for every area.
std::vector<Answer> WholeWalk(const CEntityMap& map, int start, bool avoidLeaningCamps)
{
    CAreaPathFinder finder(map);
    finder.Search(start, false, kWalkBudget, -1, avoidLeaningCamps);
    const int areas = map.GetNumAreas();
    std::vector<Answer> answers(static_cast<size_t>(areas));
    for (int id = 0; id < areas; ++id) {
        Answer& answer = answers[static_cast<size_t>(id)];
        if (const PathNode* node = finder.GetNode(id))
            answer.remaining = node->remaining;
        finder.GetPath(id, answer.path);
    }
    return answers;
}

// The path first or the movement left first: either may be the question that walks further.
Answer Ask(CWalkMemory& memory, int id, bool pathFirst)
{
    Answer answer;
    if (pathFirst)
        memory.GetPath(id, answer.path);
    if (!memory.GetRemaining(id, answer.remaining))
        answer.remaining = -99;
    if (!pathFirst)
        memory.GetPath(id, answer.path);
    return answer;
}

struct WalkCase {
    const char* what = nullptr;
    const char* map = nullptr;
    int column = 0, row = 0, type = 0, seaMode = 0;
    bool avoidLeaningCamps = false;
};

// Routes that turn out cheaper after a dearer one was found, equal routes, shores with each sea
// mode, navies, rivers (dearer one way than the other), cliffs and an area avoided for its
// country.
const WalkCase kWalks[] = {
    {"late better routes",
     "size 9 6\ngrid\n"
     ". ^ ^ ^ . f . . .\n"
     ". X X ^ . ^ X X .\n"
     ". . X s s ^ . X .\n"
     "f . X . . ^ . . .\n"
     ". . ^ X . s s X f\n"
     "^ . . . . . . . .\nend\n",
     0, 0, CUnitArmy::INFANTRY, 0},
    {"equal routes", "size 7 5\ngrid\n. . . . . . .\n. . . . . . .\n. . . . . . .\n. . . . . . .\n. . . . . . .\nend\n",
     3, 2, CUnitArmy::INFANTRY, 0},
    {"shores", "size 6 4\ngrid\n~ ~ ~ . . .\n~ ~ . . f .\n~ ~ . ^ . .\n~ ~ ~ ~ . .\nend\n", 3, 1, CUnitArmy::INFANTRY,
     0},
    {"keeping to the land", "size 6 4\ngrid\n~ ~ ~ . . .\n~ ~ . . f .\n~ ~ . ^ . .\n~ ~ ~ ~ . .\nend\n", 3, 1,
     CUnitArmy::INFANTRY, 2},
    {"keeping to the sea", "size 6 4\ngrid\n~ ~ ~ . . .\n~ ~ . . f .\n~ ~ . ^ . .\n~ ~ ~ ~ . .\nend\n", 1, 2,
     CUnitArmy::INFANTRY, 1},
    {"a navy", "size 6 4\ngrid\n~ ~ ~ . . .\n~ ~ . . f .\n~ ~ . ^ . .\n~ ~ ~ ~ . .\nend\n", 1, 1, CUnitArmy::NAVY, 0},
    {"rivers", "size 6 3\ngrid\n. . . . . .\n. ^ X . f .\n. . . ^ . .\nend\nriver 1 0 1\nriver 3 1 2\n", 0, 0,
     CUnitArmy::INFANTRY, 0},
    {"an avoided area", "size 6 3\ngrid\n. . . . . .\n. f X . . .\n. . . ^ . .\nend\n", 0, 0, CUnitArmy::INFANTRY, 0,
     true},
};

// The case's map with its army, and for the avoided area a country about to join the other side
// owning (2, 0).
struct WalkOnMap {
    explicit WalkOnMap(const WalkCase& c) : f(c.map), start(f.Id(c.column, c.row)), areas(f.map.GetNumAreas())
    {
        f.AddArmy(c.column, c.row, c.type, f.blue, 3).SetAISeaMode(c.seaMode);
        if (c.avoidLeaningCamps) {
            CUnitCountry* leaning = f.countries.CreateCountry();
            leaning->SetCamp(4);
            f.Area(2, 0).SetOwner(leaning);
        }
        expected = WholeWalk(f.map, start, c.avoidLeaningCamps);
    }
    BattleFixture f;
    int start = -1;
    int areas = 0;
    std::vector<Answer> expected;
};

TEST(WalkMemory, AnswersAsTheWholeWalkWhateverIsAskedAndInWhatOrder)
{
    for (const WalkCase& c : kWalks) {
        WalkOnMap m(c);
        CAreaPathFinder finder(m.f.map);
        CWalkMemory memory(m.f.map, finder);
        memory.Reserve();
        for (bool pathFirst : {false, true}) {
            // Each area the first and only question of a walk of its own: forgetting the tables
            // numbers the steps anew, so that no walk is remembered.
            for (int id = 0; id < m.areas; ++id) {
                finder.ForgetTables();
                memory.Search(m.start, kWalkBudget, -1, c.avoidLeaningCamps);
                EXPECT_EQ(Ask(memory, id, pathFirst), m.expected[size_t(id)]) << c.what << ", area " << id;
            }
            // Every area, in one walk, from the first id and from the last.
            for (bool fromLast : {false, true}) {
                finder.ForgetTables();
                memory.Search(m.start, kWalkBudget, -1, c.avoidLeaningCamps);
                for (int i = 0; i < m.areas; ++i) {
                    const int id = fromLast ? m.areas - 1 - i : i;
                    EXPECT_EQ(Ask(memory, id, pathFirst), m.expected[size_t(id)]) << c.what << ", area " << id;
                }
            }
        }
    }
}

TEST(WalkMemory, AWalkLeftUnfinishedGoesOnAfterOtherSearches)
{
    // A walk asked about its start only, then another army's walk and a short search of the
    // finder's own; the first walk, remembered, then answers for every area as the whole walk.
    WalkOnMap m(kWalks[0]);
    const int other = m.f.Id(8, 5);
    m.f.AddArmy(8, 5, CUnitArmy::INFANTRY, m.f.red, 3);
    m.expected = WholeWalk(m.f.map, m.start, false);
    const std::vector<Answer> otherExpected = WholeWalk(m.f.map, other, false);

    CAreaPathFinder finder(m.f.map);
    CWalkMemory memory(m.f.map, finder);
    memory.Reserve();
    memory.Search(m.start, kWalkBudget, -1, false);
    EXPECT_EQ(Ask(memory, m.start, false), m.expected[size_t(m.start)]);
    memory.Search(other, kWalkBudget, -1, false);
    EXPECT_EQ(Ask(memory, other - 1, false), otherExpected[size_t(other - 1)]);
    finder.Search(m.start, true, 3);
    for (int pass = 0; pass < 2; ++pass) {
        memory.Search(m.start, kWalkBudget, -1, false);
        for (int id = m.areas; id-- > 0;)
            EXPECT_EQ(Ask(memory, id, true), m.expected[size_t(id)]) << "pass " << pass << ", area " << id;
        // Between the walks, a short search of the finder's own.
        memory.Search(other, kWalkBudget, -1, false);
        finder.Search(other, true, 3);
        for (int id = 0; id < m.areas; ++id)
            EXPECT_EQ(Ask(memory, id, false), otherExpected[size_t(id)]) << "pass " << pass << ", area " << id;
    }
    EXPECT_EQ(memory.GetRecalled(), 4);
    EXPECT_EQ(memory.GetWalked(), 2);
}

} // namespace
