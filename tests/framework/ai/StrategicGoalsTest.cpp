// The strategic march takes its walk only as far as choosing its goal needs: it must choose what
// it chooses when every goal's cost is known, the first of equal scores included.
#include "framework/ai/StrategicGoals.h"
#include "framework/ai/WalkMemory.h"
#include "framework/battle/map/AreaPathFinder.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr int kMarchBudget = 1000000;

// The choice with every cost known, goal after goal: the first to score above the best so far.
std::pair<int, int> ChosenWithEveryCost(const std::vector<CStrategicGoals::Goal>& goals,
                                        const CStrategicGoals::Scoring& scoring, CAreaPathFinder& finder)
{
    int best = -1;
    int bestScore = CStrategicGoals::kNoScore;
    for (size_t i = 0; i < goals.size(); ++i) {
        const PathNode* node = goals[i].position >= 0 ? finder.GetNode(goals[i].position) : nullptr;
        const int score =
            CStrategicGoals::ScoreOf(goals[i], scoring, node != nullptr, node ? kMarchBudget - node->remaining : 0);
        if (score > bestScore) {
            bestScore = score;
            best = int(i);
        }
    }
    return {best, bestScore};
}

struct MarchCase {
    const char* what = nullptr;
    const char* map = nullptr;
    int column = 0, row = 0, seaMode = 0;
};

// Late better routes and dear ground; a sea an army keeping to the land never reaches.
const MarchCase kMarches[] = {
    {"dear ground",
     "size 9 6\ngrid\n"
     ". ^ ^ ^ . f . . .\n"
     ". X X ^ . ^ X X .\n"
     ". . X s s ^ . X .\n"
     "f . X . . ^ . . .\n"
     ". . ^ X . s s X f\n"
     "^ . . . . . . . .\nend\n",
     0, 0, 0},
    {"an unreached sea", "size 7 4\ngrid\n~ ~ ~ . . . .\n~ ~ . . f . ^\n~ ~ . ^ . . .\n~ ~ ~ ~ . s .\nend\n", 4, 1, 2},
};

TEST(StrategicGoals, ChoosesAsWithEveryCostKnown)
{
    // Goals at every area, and one with nowhere to strike from, of every kind and of bases that
    // repeat (ties) and go below 0, weighed outside a conquest and in conquests whose cost limits
    // fall inside the walk.
    const CStrategicGoals::Kind kinds[] = {CStrategicGoals::Kind::Land, CStrategicGoals::Kind::SeaOccupied,
                                           CStrategicGoals::Kind::SeaEmpty};
    const CStrategicGoals::Scoring scorings[] = {{false, 30}, {true, 30}, {true, 4}, {true, 0}};
    const int bases[] = {40, 90, 90, -20, 300, 7, 150, 150, 0, 61};
    for (const MarchCase& c : kMarches) {
        BattleFixture f(c.map);
        f.AddArmy(c.column, c.row, CUnitArmy::INFANTRY, f.blue, 3).SetAISeaMode(c.seaMode);
        const int start = f.Id(c.column, c.row);
        const int areas = f.map.GetNumAreas();
        CAreaPathFinder whole(f.map);
        whole.Search(start, false, kMarchBudget);
        CAreaPathFinder finder(f.map);
        CWalkMemory memory(f.map, finder);
        memory.Reserve();
        CStrategicGoals goals;
        goals.Reserve(size_t(areas) + 1);
        for (const CStrategicGoals::Kind kind : kinds) {
            for (const CStrategicGoals::Scoring& scoring : scorings) {
                // Each goal list in a few orders: the first goals far, or near.
                for (int shift = 0; shift < 10; shift += 3) {
                    std::vector<CStrategicGoals::Goal> list;
                    for (int i = 0; i <= areas; ++i) {
                        const int id = (areas - i + shift) % (areas + 1);
                        list.push_back({id, id == areas ? -1 : id, bases[size_t(i + shift) % std::size(bases)], kind});
                    }
                    goals.Clear();
                    for (const CStrategicGoals::Goal& goal : list)
                        goals.Add(goal);
                    // A walk of its own each time, so that none is made farther by the last.
                    finder.ForgetTables();
                    memory.Search(start, kMarchBudget, -1, false);
                    int score = 0;
                    const int chosen = goals.Choose(memory, scoring, score);
                    const std::pair<int, int> expected = ChosenWithEveryCost(list, scoring, whole);
                    EXPECT_EQ(std::make_pair(chosen, score), expected)
                        << c.what << ", kind " << int(kind) << ", conquest " << scoring.conquest << " limit "
                        << scoring.costLimit << ", shift " << shift;
                }
            }
        }
    }
}

TEST(StrategicGoals, NoGoalScoringAboveTheFloorIsNoChoice)
{
    BattleFixture f("size 3 1\ngrid\n. . .\nend\n");
    f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue, 3);
    CAreaPathFinder finder(f.map);
    CWalkMemory memory(f.map, finder);
    memory.Reserve();
    memory.Search(f.Id(0, 0), kMarchBudget, -1, false);
    CStrategicGoals goals;
    goals.Reserve(4);
    int score = 0;
    EXPECT_EQ(goals.Choose(memory, {}, score), -1) << "no goals";
    goals.Add({f.Id(2, 0), f.Id(2, 0), CStrategicGoals::kNoScore, CStrategicGoals::Kind::Land});
    EXPECT_EQ(goals.Choose(memory, {}, score), -1) << "the floor itself is not above the floor";
}

} // namespace
