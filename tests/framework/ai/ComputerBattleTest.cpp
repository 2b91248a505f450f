// Battles played by the computer players alone, with the countries' own commands and the fight:
// every one reaches its result within the round limit, the same seed plays the same battle, and
// what a stage grants is deployed and played.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/ai/RecordedCommands.h"
#include "tests/framework/ai/ComputerBattles.h"
#include "tests/framework/battle/SampleBattle.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRoundLimit = 20;

// Two computer countries on the sample map, each with a city, a garrison and a few armies.
std::string TwoComputerCountries()
{
    return R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 20,
      "countries": [{"id": 1, "setting": 1, "side": 1, "defeatRule": 1, "material": 400, "industry": 300,
                     "knowledge": 100, "strategyGroup": 1},
                    {"id": 2, "setting": 2, "side": 2, "defeatRule": 1, "material": 400, "industry": 300,
                     "knowledge": 100, "strategyGroup": 2}],
      "buildings": [{"cell": [3, 2], "building": 1, "owner": 1, "facilities": [1, 1]},
                    {"cell": [9, 6], "building": 1, "owner": 2, "facilities": [1, 1]}],
      "armies": [{"cell": [3, 2], "kind": 41, "level": 1}, {"cell": [9, 6], "kind": 41, "level": 1},
                 {"cell": [4, 3], "kind": 1, "owner": 1, "level": 1, "movement": 3},
                 {"cell": [4, 2], "kind": 13, "owner": 1, "level": 1, "movement": 4},
                 {"cell": [8, 6], "kind": 1, "owner": 2, "level": 1, "movement": 3},
                 {"cell": [9, 5], "kind": 24, "owner": 2, "level": 1, "movement": 2}]})";
}

struct Outcome {
    bool over = false;
    int round = 0;
    std::vector<BattleCommand> transcript;
};

Outcome Play(int seed)
{
    SampleBattle m;
    EXPECT_TRUE(m.FromDescription(TwoComputerCountries()));
    RecordedCommands commands;
    m.battle.SetCommands(&commands);
    PlayByComputer(m);
    SetGameSeed(seed);
    m.host.Start();
    // Nobody plays: each run goes on until the battle is over or a step's frames run out.
    for (int step = 0; step < 4 * kRoundLimit && !m.host.IsOver(); ++step)
        m.host.RunToPlayerTurn();
    Outcome outcome{m.host.IsOver(), m.context.QueryInt("GameRound"), commands.transcript};
    m.battle.SetCommands(nullptr);
    return outcome;
}

TEST(ComputerBattle, ComputerPlayersReachAResultWithinTheRoundLimit)
{
    for (int seed : {1, 2, 3, 4}) {
        const Outcome outcome = Play(seed);
        EXPECT_TRUE(outcome.over) << "seed " << seed << " still in round " << outcome.round;
        EXPECT_LE(outcome.round, kRoundLimit + 1) << "seed " << seed;
        EXPECT_FALSE(outcome.transcript.empty()) << "seed " << seed;
    }
}

TEST(ComputerBattle, TheSameSeedPlaysTheSameBattle)
{
    const Outcome first = Play(7);
    const Outcome second = Play(7);
    EXPECT_EQ(first.round, second.round);
    EXPECT_EQ(first.transcript, second.transcript);
}

// Stage 4 grants country 1 an infantry army in its capital (2, 5) and a bombardment from round 2;
// here it is also granted a march behind the bombardment. The computer plays country 1 and the
// player, country 2, does nothing. The army is deployed by the command that takes it from the
// capital's list; the bombardment finds no enemy city or work within the capital's reach (every
// enemy town of this stage lies beyond it) and is lost, so the march is played in its stead; the cards
// country 1 holds are played too.
TEST(ComputerBattle, TheSampleStagesReinforcementsAreDeployedAndCardsPlayed)
{
    constexpr int kBombardment = 11;
    constexpr int kMarch = 41;
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        SampleBattle m;
        m.context.ints["PlayerCountryID"] = 2;
        ASSERT_TRUE(m.New(CEntityBattle::MODE_STAGE, 4));
        CBattleWorld& world = m.battle.GetWorld();
        world.countries.FindCountry(1)->SetAIControlled(true);
        world.countries.FindCountry(2)->SetAIControlled(false);
        world.reinforcements.AddCardEntry({kMarch, 1, 2});
        RecordedCommands commands;
        m.battle.SetCommands(&commands);
        PlayByComputer(m);
        SetGameSeed(seed);
        ASSERT_TRUE(m.host.Start());
        ASSERT_TRUE(m.host.RunToPlayerTurn());
        while (m.context.QueryInt("GameRound") < 4 && m.host.EndPlayerTurn()) {
        }
        m.battle.SetCommands(nullptr);
        ASSERT_GE(m.context.QueryInt("GameRound"), 2);

        const int city = world.map.GetGrid().GetAreaID(2, 5);
        const CEntityReinforcement& lists = world.reinforcements;
        EXPECT_TRUE(commands.Issued(1, BattleCommand::RECRUIT, BattleCommand::RECRUIT_AREA_LIST, 1));
        EXPECT_TRUE(!lists.FindAreaList(city) || lists.FindAreaList(city)->GetCount() == 0);
        EXPECT_FALSE(commands.Issued(1, BattleCommand::USE_CARD, BattleCommand::CARD_FROM_REINFORCEMENT, kBombardment));
        EXPECT_TRUE(commands.Issued(1, BattleCommand::USE_CARD, BattleCommand::CARD_FROM_REINFORCEMENT, kMarch));
        EXPECT_TRUE(!lists.FindCardList(1) || lists.FindCardList(1)->GetCount() == 0);
        EXPECT_TRUE(commands.Issued(1, BattleCommand::USE_CARD, 0)) << "a held card";
    }
}

// The sample conquest's wonder site stands finished beside Valdren's capital, so the wonder screens
// are met in play: Valdren has its wonder to use from the first round, and its computer player
// uses it.
TEST(ComputerBattle, TheSampleConquestsWonderIsUsedByTheCountryThatHoldsIt)
{
    constexpr int kGreatRoad = 1;
    SampleBattle m;
    ASSERT_TRUE(SampleConquest(m));
    const CUnitArea* site = m.battle.GetWorld().map.GetAreaByCell(16, 18);
    ASSERT_NE(site, nullptr);
    ASSERT_NE(site->GetBuilding(), nullptr);
    EXPECT_EQ(site->GetBuilding()->GetWonderID(), kGreatRoad);
    ASSERT_NE(site->GetArmy(), nullptr) << "the works that a siege can destroy";
    EXPECT_GT(site->GetArmy()->GetHP(), 0);
    CUnitCountry& valdren = *m.battle.GetWorld().countries.FindCountry(1);
    EXPECT_EQ(site->GetOwner(), &valdren);
    // As the headless program plays it: the computer plays the player's country too.
    valdren.SetAIControlled(true);
    std::vector<int> wonders;
    valdren.GetUsableWonders(wonders);
    EXPECT_EQ(wonders, std::vector<int>{kGreatRoad});

    RecordedCommands commands;
    m.battle.SetCommands(&commands);
    SetGameSeed(3);
    ASSERT_TRUE(m.host.Start());
    EXPECT_TRUE(m.host.RunToRound(3));
    m.battle.SetCommands(nullptr);
    EXPECT_TRUE(commands.Issued(1, BattleCommand::USE_WONDER, 0, kGreatRoad));
}

// The computer's pool holds a cavalry army of level 2 from round 1; its only city holds an army that
// can leave, and both it and the city's garrison are worn down, so the city asks for help at once.
// Within the computer's first turn that army moves out and the cavalry is recruited from the pool
// in the city.
TEST(ComputerBattle, APoolArmyIsDeployedInTheComputersCity)
{
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        SampleBattle m;
        ASSERT_TRUE(m.FromDescription(R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 20,
          "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                        {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
          "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
          "armies": [{"cell": [3, 2], "kind": 41, "level": 1}, {"cell": [9, 6], "kind": 41, "level": 1, "hp": 10},
                     {"cell": [4, 3], "kind": 1, "owner": 1, "level": 1},
                     {"cell": [9, 6], "kind": 1, "owner": 2, "level": 1, "movement": 3, "hp": 10}],
          "reinforcements": [{"army": 14, "level": 2, "country": 2, "round": 1}]})"));
        RecordedCommands commands;
        m.battle.SetCommands(&commands);
        PlayByComputer(m);
        SetGameSeed(seed);
        ASSERT_TRUE(m.host.Start());
        ASSERT_TRUE(m.host.RunToPlayerTurn());
        const std::vector<BattleCommand>& issued = commands.transcript;
        const auto fromPool = [](const BattleCommand& command) {
            return command.type == BattleCommand::RECRUIT && command.e == BattleCommand::RECRUIT_COUNTRY_POOL;
        };
        ASSERT_TRUE(m.host.EndPlayerTurn());
        m.battle.SetCommands(nullptr);

        const CBattleWorld& world = m.battle.GetWorld();
        const int city = world.map.GetGrid().GetAreaID(9, 6);
        const auto recruit = std::find_if(issued.begin(), issued.end(), fromPool);
        ASSERT_NE(recruit, issued.end());
        EXPECT_EQ(recruit->b, city);
        EXPECT_EQ(recruit->c, 14);
        ASSERT_NE(recruit, issued.begin());
        EXPECT_EQ(recruit[-1].type, BattleCommand::MOVE) << "the standing army makes room first";
        EXPECT_EQ(recruit[-1].a, city);
        EXPECT_EQ(world.reinforcements.FindCountryPool(2), nullptr);
        const CUnitArmy* deployed = world.map.GetArea(city)->GetArmy();
        ASSERT_NE(deployed, nullptr);
        EXPECT_EQ(deployed->GetSetting()->army, 14);
        EXPECT_EQ(deployed->GetLevel(), 2);
    }
}

} // namespace
