/*
 * Checks how the planner starts, ends and is wired up: leaving it must clear the planned action,
 * and the one a battle world's computer players own must work on that world's objects.
 */
#include "framework/ai/EntityActionAssist.h"

#include "framework/ai/ComputerPlayers.h"
#include "framework/battle/flow/BattleWorld.h"
#include "tests/framework/ai/PlannerFixture.h"

#include <gtest/gtest.h>

namespace {

// Open land without cities, as neither test plans a move.
const char* const kAssistField = "size 4 3\n"
                           "grid\n"
                           ". . . .\n"
                           ". . . .\n"
                           ". . . .\n"
                           "end\n";

TEST(EntityActionAssistTest, ExitLeavesTheActionInItsResetStateAndInitRestoresThePathFinder)
{
    PlannerFixture world(kAssistField);
    AIAction& action = world.assist.GetAction();
    // The action is held by reference, so the checks below read the planner's own object after
    // Exit.
    action = AIAction{7, 1, 2, 3, AIAction::MOVE_ATTACK, 0, 2};

    EXPECT_TRUE(world.assist.Exit(nullptr));
    EXPECT_EQ(action.id, -1);
    EXPECT_EQ(action.area, -1);
    EXPECT_EQ(action.target, -1);
    EXPECT_EQ(action.second, -1);
    EXPECT_EQ(action.code, AIAction::NONE);
    EXPECT_EQ(action.mode, 0);
    EXPECT_TRUE(world.assist.Init(nullptr));
}

TEST(EntityActionAssistTest, TheComputerPlayersOfABattleWorldPlanOverItsOwnMap)
{
    CTestGameContext context{StandardTables()};
    CBattleWorld world(context, FixtureTerrain());
    CComputerPlayers players(world);
    // Comparing addresses proves that the planner shares these objects instead of copying them.
    EXPECT_EQ(&players.actionAssist.GetMap(), &world.map);
    EXPECT_EQ(&players.actionAssist.GetCountries(), &world.countries);
    EXPECT_EQ(&players.actionAssist.GetActionAI(), &players.actionAI);
    EXPECT_EQ(players.actionAssist.GetAction().code, AIAction::NONE);
}

} // namespace
