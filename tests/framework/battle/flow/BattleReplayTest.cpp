// A battle is a function of its seed and its commands: played twice it ends in the same state, and
// its recorded commands replayed on a fresh battle reach that state again.
#include "framework/battle/commands/CountryCommands.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/framework/battle/TimedFightView.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

// A command with the turn it was given in.
struct Recorded {
    int cursor = 0;
    int round = 0;
    BattleCommand command;
    bool skip = false;
};

// The countries carry the commands out; every command is noted with its turn.
class CRecordingCommands : public IBattleCommands {
public:
    explicit CRecordingCommands(const CEntityBattle& battle) : m_battle(battle) {}

    void Execute(CUnitCountry& country, const BattleCommand& command, bool skip) override
    {
        log.push_back({m_battle.GetWorld().countries.GetCurrentIndex(),
                       m_battle.GetContext().QueryInt("GameRound"), command, skip});
        m_countries.Execute(country, command, skip);
    }
    void Update(CUnitCountry& country, float dt) override { m_countries.Update(country, dt); }
    bool IsDone(const CUnitCountry& country) const override { return m_countries.IsDone(country); }

    std::vector<Recorded> log;

private:
    const CEntityBattle& m_battle;
    CCountryCommands m_countries;
};

// What a battle ended as: its save's body, the game generator and the turn.
struct Outcome {
    std::vector<uint8_t> save;
    int32_t seed = 0;
    int cursor = 0;
    int round = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(SampleBattle& m)
{
    return {m.battle.SerializeBattleData().Serialize(CBattleBody::Form::Save), GetGameSeed(),
            m.battle.GetWorld().countries.GetCurrentIndex(), m.context.QueryInt("GameRound")};
}

void Seed(int32_t seed)
{
    SetGameSeed(seed);
    SetRandSeed(unsigned(seed));
}

// Two armies of many hit points face each other beside the player's city; the computer's city
// lies behind.
constexpr const char* kSkirmish = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1, "material": 300}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
  "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "hp": 3000, "maxHp": 3000},
             {"cell": [5, 3], "kind": 1, "owner": 2, "level": 1, "hp": 3000, "maxHp": 3000}]})";

// Up to four rounds in which both sides attack every turn, through the countries' own commands and the
// fight.
struct PlayedBattle {
    // With a view the fights play on it, frame by frame, instead of being applied at once.
    explicit PlayedBattle(int32_t seed, TimedFightView* view = nullptr)
    {
        Seed(seed);
        EXPECT_TRUE(m.FromDescription(kSkirmish));
        m.battle.SetCommands(&commands);
        if (view) {
            m.battle.GetWorld().fight.SetView(view);
            m.host.SetFrameHook([view](float dt) { view->Advance(dt); });
        }
        for (int turn = 0; turn < kRounds; ++turn)
            m.script.Plan(2, {ActionBetween(m.battle, kAttackAction, 5, 3, 4, 3)});
        const CHexGrid& grid = m.battle.GetWorld().map.GetGrid();
        const BattleCommand attack = {BattleCommand::ATTACK, grid.GetAreaID(4, 3), grid.GetAreaID(5, 3), 0, 0, 0};
        EXPECT_TRUE(m.host.Start());
        bool going = m.host.RunToPlayerTurn();
        for (int turn = 0; going && turn < kRounds; ++turn) {
            commands.Execute(*m.battle.GetWorld().countries.GetCurrentCountry(), attack, view == nullptr);
            going = m.host.RunToPlayerTurn() && m.host.EndPlayerTurn();
        }
        outcome = OutcomeOf(m);
    }

    static constexpr int kRounds = 4;
    SampleBattle m;
    CRecordingCommands commands{m.battle};
    Outcome outcome;
};

TEST(BattleReplay, TheSameSeedAndCommandsEndInTheSameSave)
{
    const PlayedBattle first(20261216);
    const PlayedBattle second(20261216);
    int attacks = 0;
    for (const Recorded& r : first.commands.log)
        attacks += r.command.type == BattleCommand::ATTACK;
    ASSERT_GE(attacks, 4) << "both sides fought over rounds";
    EXPECT_EQ(first.outcome, second.outcome);

    // The fight's dice decide: another seed ends elsewhere.
    const PlayedBattle other(7);
    EXPECT_NE(first.outcome.save, other.outcome.save);
}

TEST(BattleReplay, FightsPlayedOnTheMapEndInTheSameSaveAsQuietOnes)
{
    const PlayedBattle quiet(20261216);
    TimedFightView view;
    const PlayedBattle played(20261216, &view);

    ASSERT_GT(view.FirstTime("attack"), -1) << "the fights played";
    ASSERT_GT(view.FirstTime("damage"), -1);
    EXPECT_EQ(quiet.outcome, played.outcome);
}

TEST(BattleReplay, TheRecordedCommandsReplayedOnAFreshBattleReachTheSameSave)
{
    const PlayedBattle played(424242);
    ASSERT_FALSE(played.commands.log.empty());

    SampleBattle replay;
    Seed(424242);
    ASSERT_TRUE(replay.FromDescription(kSkirmish));
    CRecordingCommands commands(replay.battle);
    replay.battle.SetCommands(&commands);
    replay.battle.SetActions(nullptr);
    CEntityCountry& countries = replay.battle.GetWorld().countries;
    const auto playOut = [&] {
        CUnitCountry* country = countries.GetCurrentCountry();
        for (int frame = 0; country && frame < 10000 && !commands.IsDone(*country); ++frame)
            commands.Update(*country, kFrameSeconds);
    };
    const auto reachTurn = [&](int cursor, int round) {
        while (!replay.battle.IsGameOver() &&
               (countries.GetCurrentIndex() != cursor || replay.context.QueryInt("GameRound") != round)) {
            playOut();
            replay.battle.NextTurn();
        }
        playOut();
    };
    ASSERT_TRUE(replay.battle.BeginFirstRound());
    for (const Recorded& r : played.commands.log) {
        reachTurn(r.cursor, r.round);
        // The battle flow gives each turn's start itself.
        if (r.command.type != BattleCommand::BEGIN_TURN)
            commands.Execute(*countries.GetCurrentCountry(), r.command, r.skip);
        playOut();
    }
    reachTurn(played.outcome.cursor, played.outcome.round);

    ASSERT_EQ(commands.log.size(), played.commands.log.size());
    for (size_t i = 0; i < commands.log.size(); ++i)
        EXPECT_EQ(commands.log[i].command, played.commands.log[i].command) << "command " << i;
    EXPECT_EQ(OutcomeOf(replay), played.outcome);
}

} // namespace
