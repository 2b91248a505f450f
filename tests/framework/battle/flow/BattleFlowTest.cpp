// The test battle played turn by turn through the headless host with scripted commands.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMoveAttack = 0x10030;

// The test battle: the player (country 1) with infantry at (4, 3) and a city at (3, 2); the
// computer (country 2) with infantry at (8, 7) and a city at (9, 6). Both stay in the battle while
// they own an area with an army; the battle is won when no computer country is left.
class BattleFlowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.New(CEntityBattle::MODE_TEST, 0)); }

    int Id(int column, int row) const { return m.battle.GetWorld().map.GetGrid().GetAreaID(column, row); }
    const CUnitArea& Area(int column, int row) const { return *m.battle.GetWorld().map.GetAreaByCell(column, row); }
    CUnitCountry& Country(int index) { return *m.battle.GetWorld().countries.GetCountry(index); }
    int Round() const { return m.context.QueryInt("GameRound"); }

    SampleBattle m;
};

TEST_F(BattleFlowTest, ThePlayerWinsByDestroyingTheLastEnemyArmy)
{
    m.script.Plan(2, {ActionBetween(m.battle, kMoveAction, 8, 7, 7, 5)});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    EXPECT_EQ(Round(), 1);
    m.script.PlayerCommand({BattleCommand::MOVE, Id(4, 3), Id(6, 4), 0, 0, 0});
    ASSERT_TRUE(m.host.EndPlayerTurn());
    EXPECT_EQ(Round(), 2) << "the computer moved and the round went on";
    EXPECT_NE(Area(7, 5).GetArmy(), nullptr);
    EXPECT_EQ(Area(8, 7).GetArmy(), nullptr);

    m.script.PlayerCommand({BattleCommand::ATTACK, Id(6, 4), Id(7, 5), 0, 0, 0});
    EXPECT_TRUE(m.host.IsOver());
    EXPECT_TRUE(m.battle.IsWon());
    EXPECT_TRUE(Country(1).HasDefeatedFlag());
    EXPECT_FALSE(m.host.EndPlayerTurn()) << "nothing runs after the end";
    EXPECT_EQ(m.host.Stop(), 3) << "won in round 2 of a target of 10";
    EXPECT_EQ(m.saves, 1);
    ASSERT_NE(m.battle.GetVictoryResult(), nullptr);
}

TEST_F(BattleFlowTest, ThePlayerLosesWhenTheComputerDestroysItsLastArmy)
{
    m.script.Plan(2, {ActionBetween(m.battle, kMoveAction, 8, 7, 5, 3)});
    m.script.Plan(2, {ActionBetween(m.battle, kAttackAction, 5, 3, 4, 3)});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    ASSERT_TRUE(m.host.EndPlayerTurn());
    EXPECT_EQ(Round(), 2);
    EXPECT_FALSE(m.host.EndPlayerTurn()) << "the computer's second turn ends the battle";
    EXPECT_TRUE(m.host.IsOver());
    EXPECT_FALSE(m.battle.IsWon());
    EXPECT_TRUE(Country(0).HasDefeatedFlag());
    EXPECT_EQ(m.host.Stop(), 0);
    EXPECT_EQ(m.saves, 0);
    EXPECT_EQ(m.battle.GetVictoryResult(), nullptr);
}

TEST_F(BattleFlowTest, TheBattleIsLostWhenTheRoundLimitPasses)
{
    // Nobody acts: the 30 rounds of the test battle run out.
    ASSERT_TRUE(m.host.Start());
    m.host.RunToEnd(100);
    EXPECT_TRUE(m.host.IsOver());
    EXPECT_FALSE(m.battle.IsWon());
    EXPECT_EQ(Round(), 31) << "lost when round 31 begins";
    const std::vector<std::string>& notices = m.host.GetNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), "result");
}

TEST_F(BattleFlowTest, MoveThenAttackWaitsForTheArmyToArrive)
{
    BattleAction action = ActionBetween(m.battle, kMoveAttack, 8, 7, 5, 3);
    action.second = Id(4, 3);
    m.script.Plan(2, {action});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    EXPECT_FALSE(m.host.EndPlayerTurn());
    const std::vector<BattleCommand>& done = m.script.executed;
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done[done.size() - 2], (BattleCommand{BattleCommand::MOVE, Id(8, 7), Id(5, 3), 0, 0, 0}));
    EXPECT_EQ(done.back(), (BattleCommand{BattleCommand::ATTACK, Id(5, 3), Id(4, 3), 0, 0, 0}))
        << "the attack runs from where the army arrived";
    EXPECT_FALSE(m.battle.IsWon()) << "the player lost its only army";
}

TEST_F(BattleFlowTest, APendingAttackWhoseArmyWasDestroyedIsDropped)
{
    BattleAction action = ActionBetween(m.battle, kMoveAttack, 8, 7, 5, 3);
    action.second = Id(4, 3);
    m.script.Plan(2, {action});
    // The army is destroyed as soon as it arrives: the pending attack must not reach it. The
    // computer stays in the battle by its city.
    Country(1).SetDefeatRule(0);
    m.script.afterMove = [&](const BattleCommand& move) {
        m.battle.GetWorld().map.GetArea(move.b)->RemoveArmy();
    };
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    ASSERT_TRUE(m.host.EndPlayerTurn());
    for (const BattleCommand& command : m.script.executed)
        EXPECT_NE(command.type, BattleCommand::ATTACK) << "no attack followed";
    EXPECT_EQ(m.battle.GetPendingCommand().type, BattleCommand::NONE);
    EXPECT_NE(Area(4, 3).GetArmy(), nullptr);
}

TEST_F(BattleFlowTest, APendingAttackIgnoresAnotherArmyWhereItsArmyWasToArrive)
{
    BattleAction action = ActionBetween(m.battle, kMoveAttack, 8, 7, 5, 3);
    action.second = Id(4, 3);
    m.script.Plan(2, {action});
    Country(1).SetDefeatRule(0);
    // The army that moved is destroyed and a new one of the same kind takes its place: the
    // attack belonged to the first one.
    m.script.afterMove = [&](const BattleCommand& move) {
        CUnitArea& area = *m.battle.GetWorld().map.GetArea(move.b);
        CUnitArmy::Record record{};
        area.GetArmy()->SaveRecord(record);
        area.RemoveArmy();
        ASSERT_NE(CUnitArmy::PlaceFromRecord(m.context, record, area), nullptr);
    };
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    ASSERT_TRUE(m.host.EndPlayerTurn());
    for (const BattleCommand& command : m.script.executed)
        EXPECT_NE(command.type, BattleCommand::ATTACK) << "no attack followed";
    EXPECT_EQ(m.battle.GetPendingCommand().type, BattleCommand::NONE);
    EXPECT_NE(Area(4, 3).GetArmy(), nullptr);
}

TEST_F(BattleFlowTest, ANeutralComputerCountryIsPassedOverAtOnce)
{
    m.script.Plan(2, {ActionBetween(m.battle, kMoveAction, 8, 7, 7, 5)});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    Country(1).SetSide(0);
    m.host.EndPlayerTurn();
    for (const BattleCommand& command : m.script.executed)
        EXPECT_NE(command.type, BattleCommand::MOVE) << "the neutral country was not asked to act";
    EXPECT_NE(Area(8, 7).GetArmy(), nullptr);
    EXPECT_TRUE(m.battle.IsWon()) << "with no enemy left the round's check wins the battle";
}

} // namespace
