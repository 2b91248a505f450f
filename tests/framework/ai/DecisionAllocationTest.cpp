// The computer players decide one action a frame during a battle: once their lists and path
// finders have grown to the map, a decision allocates nothing, and neither do the frames that
// carry out moves and fights. This program counts every allocation while counting is on.
#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/commands/CountryCommands.h"
#include "tests/framework/ai/ComputerBattles.h"
#include "tests/framework/ai/DecisionFixture.h"
#include "tests/framework/battle/CommandFixture.h"
#include "tests/support/CountingAllocator.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
        const char* what = nullptr;
        int strategy = 0;
        int mode = 0;
        int aiMode = 0;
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

// The battle's own computer players and the countries' own commands, counting what every
// decision allocates (the players are prepared for the map when the battle resets them) and, from
// the second round on (the first grows the battle's own lists), what the frames between two
// decisions allocate when they only move, fight and pass turns. Commands that make something (an
// army, a building, a card) allocate it.
class CountedPlay : public IBattleActions, public CCountryCommands {
public:
    explicit CountedPlay(SampleBattle& m) : m_battle(m.battle), m_context(m.context), m_host(m.host)
    {
        m_context.events.reserve(kEventRoom);
    }

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        const bool counted = m_context.QueryInt("GameRound") >= 2;
        g_counting = false;
        // Frames in which the host noted a war or a defeat (in words) are not counted.
        const bool noted = m_host.GetNotices().size() != m_notices;
        if (counted && m_framesCounted && !m_madeSomething && !noted)
            frameAllocations += g_allocations - NamesKeptByTheContext();
        m_notices = m_host.GetNotices().size();
        m_context.events.clear();
        g_allocations = 0;
        g_counting = true;
        const bool decided = ComputerPlayersOf(m_battle).actionAI.Think(turnCursor, mode, action);
        g_counting = false;
        decisionAllocations += g_allocations;
        ++decisions;
        // The frames up to the next decision.
        g_allocations = 0;
        m_madeSomething = false;
        m_framesCounted = counted;
        g_counting = counted;
        return decided;
    }
    void Reset() override { ComputerPlayersOf(m_battle).Reset(); }

    void Execute(CUnitCountry& country, const BattleCommand& command, bool skipAnimations) override
    {
        switch (command.type) {
        case BattleCommand::MOVE:
        case BattleCommand::STAY:
        case BattleCommand::ATTACK:
        case BattleCommand::END_ARMY_ACTION:
        case BattleCommand::BEGIN_TURN:
        case BattleCommand::END_TURN:
            break;
        default:
            m_madeSomething = true;
            break;
        }
        CCountryCommands::Execute(country, command, skipAnimations);
    }

    void Stop() { g_counting = false; }

    long decisionAllocations = 0;
    long frameAllocations = 0;
    long decisions = 0;

private:
    static constexpr size_t kEventRoom = 4096;

    // The test's context keeps every event's name: a name beyond a string's own room takes a block.
    long NamesKeptByTheContext() const
    {
        const size_t ownRoom = std::string().capacity();
        return long(std::count_if(m_context.events.begin(), m_context.events.end(),
                                  [ownRoom](const auto& event) { return event.first.capacity() > ownRoom; }));
    }

    CEntityBattle& m_battle;
    CTestGameContext& m_context;
    const CHeadlessBattleHost& m_host;
    bool m_madeSomething = false;
    bool m_framesCounted = false;
    size_t m_notices = 0;
};

TEST(ActionAIAllocations, WholeBattlesAllocateNothingInDecisionsMovesAndFights)
{
    for (const ComputerBattle& battle : kComputerBattles) {
        SampleBattle m;
        ASSERT_TRUE(battle.setUp(m)) << battle.name;
        m.context.ints["PlayMode"] = 2;
        CountedPlay counted(m);
        m.battle.SetActions(&counted);
        m.battle.SetCommands(&counted);
        SetGameSeed(5);
        m.host.Start();
        m.host.RunToRound(battle.rounds + 1);
        counted.Stop();
        m.battle.SetActions(nullptr);
        m.battle.SetCommands(nullptr);
        EXPECT_GT(counted.decisions, 0) << battle.name;
        EXPECT_EQ(counted.decisionAllocations, 0) << battle.name;
        EXPECT_EQ(counted.frameAllocations, 0) << battle.name;
    }
}

} // namespace
