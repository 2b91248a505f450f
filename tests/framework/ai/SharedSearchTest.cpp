// The computer players' searches over the whole map share what they take of the areas while the
// map does not change, and their walks while the steps they walk over stay the same (whatever kind
// of search took them). Battles played that way must make exactly the decisions, scores included,
// of battles in which every search takes the areas afresh and walks anew, as a search without
// sharing does.
#include "framework/battle/map/EntityMap.h"
#include "tests/framework/ai/ComputerBattles.h"
#include "tests/framework/ai/RecordedCommands.h"
#include "tests/framework/battle/SampleBattle.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The battle's own computer players, noting the scored candidates of every decision; unshared,
// every table the searches share is forgotten before each decision.
class NotedDecisions : public IBattleActions {
public:
    NotedDecisions(CEntityBattle& battle, bool shared) : m_battle(battle), m_shared(shared) {}

    bool Think(int turnCursor, int mode, BattleAction& action) override
    {
        if (!m_shared) {
            CEntityMap::TouchPassages();
            ComputerPlayersOf(m_battle).actionAssist.ForgetSharedSearches();
        }
        const bool decided = ComputerPlayersOf(m_battle).actionAI.Think(turnCursor, mode, action);
        for (const AICandidate& c : ComputerPlayersOf(m_battle).actionAssist.GetCandidates())
            candidates.push_back({c.destination, c.followUp, c.score});
        candidates.push_back({-1, -1, -1});
        return decided;
    }
    void Reset() override { ComputerPlayersOf(m_battle).actionAI.Reset(); }

    std::vector<std::array<int, 3>> candidates;

private:
    CEntityBattle& m_battle;
    bool m_shared = false;
};

struct Decisions {
    std::vector<BattleCommand> commands;
    std::vector<std::array<int, 3>> candidates;
};

Decisions Play(const ComputerBattle& battle, int seed, bool shared)
{
    SampleBattle m;
    EXPECT_TRUE(battle.setUp(m)) << battle.name;
    // The computer plays every country, the player's too.
    m.context.ints["PlayMode"] = 2;
    RecordedCommands commands;
    m.battle.SetCommands(&commands);
    NotedDecisions noted(m.battle, shared);
    m.battle.SetActions(&noted);
    SetGameSeed(seed);
    m.host.Start();
    m.host.RunToRound(battle.rounds + 1);
    EXPECT_GT(m.context.QueryInt("GameRound"), battle.rounds) << battle.name << " stopped early";
    m.battle.SetCommands(nullptr);
    m.battle.SetActions(nullptr);
    return {commands.transcript, noted.candidates};
}

TEST(SharedSearches, BattlesMakeTheDecisionsOfSearchesThatShareNothing)
{
    for (const ComputerBattle& battle : kComputerBattles) {
        for (int seed : {3, 11}) {
            const Decisions shared = Play(battle, seed, true);
            const Decisions unshared = Play(battle, seed, false);
            EXPECT_FALSE(shared.commands.empty()) << battle.name;
            EXPECT_TRUE(shared.candidates == unshared.candidates) << battle.name << ", seed " << seed;
            EXPECT_EQ(shared.commands, unshared.commands) << battle.name << ", seed " << seed;
        }
    }
}

} // namespace
