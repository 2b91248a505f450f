// The computer players decide one action a frame during a battle: once their lists and path
// finders have grown to the map, a decision allocates nothing. This program counts every
// allocation while counting is on.
#include "tests/framework/ai/ComputerBattles.h"
#include "tests/framework/ai/DecisionFixture.h"
#include "tests/framework/battle/CommandFixture.h"
#include "tests/support/CountingAllocator.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// Allocations made by the decisions after the first few.
long AllocationsOfLaterDecisions(DecisionWorld& w, int battleMode)
{
    constexpr int kWarmUp = 10;
    constexpr int kCounted = 20;
    long counted = 0;
    for (int i = 0; i < kWarmUp + kCounted; ++i) {
        // The same position every time: what was proposed is forgotten, nothing is carried out.
        w.ai.Reset();
        g_allocations = 0;
        g_counting = i >= kWarmUp;
        w.ai.Think(0, battleMode);
        g_counting = false;
        counted += g_allocations;
    }
    return counted;
}

// Keeps a probe's block alive, so that its allocation cannot be left out.
std::vector<int>* volatile g_probe = nullptr;

TEST(ActionAIAllocations, ADecisionOnAPreparedPositionAllocatesNothing)
{
    // The count sees what the program allocates, whoever's allocator lies beneath.
    g_allocations = 0;
    g_counting = true;
    g_probe = new std::vector<int>(16);
    g_counting = false;
    delete g_probe;
    ASSERT_EQ(g_allocations, 2);

    const struct {
        const char* what;
        int strategy;
        int mode;
        int aiMode;
    } cases[] = {
        {"holding armies in a conquest, no production", 201, CEntityBattle::MODE_CONQUEST, 0},
        {"advancing armies in a stage, no production", 201, CEntityBattle::MODE_STAGE, 1},
        {"guarding armies", 201, CEntityBattle::MODE_STAGE, 3},
        {"retreating armies", 201, CEntityBattle::MODE_STAGE, 4},
        {"production of every kind, then the armies", 208, CEntityBattle::MODE_CONQUEST, 2},
    };
    for (const auto& c : cases) {
        DecisionWorld w(kCommandMap);
        w.Build(1, 1, w.blue);
        w.Follow({c.strategy});
        for (int column : {0, 2}) {
            CUnitArmy& army = w.Station(column, 2, CUnitArmy::INFANTRY, w.blue, 3);
            army.SetActed(false);
            army.SetAIMode(c.aiMode);
            army.SetAIRange(4);
        }
        w.Station(4, 1, CUnitArmy::CAVALRY, w.red, 3);
        w.Station(5, 2, CUnitArmy::ARTILLERY, w.red, 3);
        // The position must keep the planner busy: some army acts.
        ASSERT_NE(w.ai.Think(0, c.mode), nullptr) << c.what;
        EXPECT_EQ(AllocationsOfLaterDecisions(w, c.mode), 0) << c.what;
    }
}

// The battle's own computer players, counting what their decisions allocate from the second
// round on (the first grows the lists and tables to the map).
class CountedDecisions : public IBattleActions {
public:
    CountedDecisions(CEntityBattle& battle, const IGameContext& context) : m_battle(battle), m_context(context) {}

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        g_allocations = 0;
        g_counting = m_context.QueryInt("GameRound") >= 2;
        const bool decided = ComputerPlayersOf(m_battle).actionAI.Think(turnCursor, mode, action);
        g_counting = false;
        allocations += g_allocations;
        ++decisions;
        return decided;
    }
    void Reset() override { ComputerPlayersOf(m_battle).actionAI.Reset(); }

    long allocations = 0;
    long decisions = 0;

private:
    CEntityBattle& m_battle;
    const IGameContext& m_context;
};

TEST(ActionAIAllocations, DecisionsOfWholeBattlesAllocateNothing)
{
    for (const ComputerBattle& battle : kComputerBattles) {
        SampleBattle m;
        ASSERT_TRUE(battle.setUp(m)) << battle.name;
        m.context.ints["PlayMode"] = 2;
        CountedDecisions counted(m.battle, m.context);
        m.battle.SetActions(&counted);
        SetGameSeed(5);
        m.host.Start();
        m.host.RunToRound(battle.rounds + 1);
        m.battle.SetActions(nullptr);
        EXPECT_GT(counted.decisions, 0) << battle.name;
        EXPECT_EQ(counted.allocations, 0) << battle.name;
    }
}

} // namespace
