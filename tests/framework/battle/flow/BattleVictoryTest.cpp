// When a battle ends, whether it was won, and its stars.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

namespace {

// Two countries on the sample map: the player (1, side 1) and the computer (2, side 2), each with
// a city and an army; the given members set the victory.
std::string Battle(const std::string& victory, const std::string& extra = "")
{
    return R"({"map": 1, "mapSource": "riverbend", )" + victory + R"(,
      "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300},
                    {"id": 2, "setting": 2, "side": 2, "defeatRule": 1}],
      "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
      "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1}, {"cell": [8, 7], "kind": 1, "owner": 2, "level": 1}])" +
           extra + "}";
}

// What changes before the check: the round, which countries are out and where key areas are.
struct Situation {
    int round = 1;
    bool playerDefeated = false;
    bool computerDefeated = false;
    // Key areas (marker 1) on the player's and on the computer's city.
    bool playerKeyArea = false;
    bool computerKeyArea = false;
};

struct Expected {
    bool over = false;
    bool won = false;
    int result = 0;
};


void Apply(SampleBattle& battle, const Situation& s)
{
    CBattleWorld& world = battle.battle.GetWorld();
    battle.context.ints["GameRound"] = s.round;
    world.map.GetAreaByCell(3, 2)->SetMarker(s.playerKeyArea ? 1 : 0);
    world.map.GetAreaByCell(9, 6)->SetMarker(s.computerKeyArea ? 1 : 0);
    if (s.playerDefeated)
        world.countries.GetCountry(0)->SetDefeated(nullptr, false);
    if (s.computerDefeated)
        world.countries.GetCountry(1)->SetDefeated(nullptr, false);
}

TEST(Victory, GameOverForEveryVictoryType)
{
    const struct {
        const char* what = nullptr;
        std::string victory;
        Situation situation;
        Expected expected;
    } cases[] = {
        {"type 1: enemies left in the round limit", R"("victory": 1, "roundLimit": 20)", {20}, {false, false, 0}},
        {"type 1: lost when round 21 of 20 begins", R"("victory": 1, "roundLimit": 20)", {21}, {true, false, 0}},
        {"type 1: no enemy country left", R"("victory": 1, "roundLimit": 20)", {5, false, true}, {true, true, 0}},
        {"type 1: the player is out", R"("victory": 1, "roundLimit": 20)", {5, true}, {true, false, 0}},
        {"type 0: the enemy holds a key area", R"("victory": 0, "roundLimit": 20)", {5, false, false, false, true},
         {false, false, 0}},
        {"type 0: no enemy key unit", R"("victory": 0, "roundLimit": 20)", {5, false, false, true, false},
         {true, true, 0}},
        {"type 0: lost after the limit", R"("victory": 0, "roundLimit": 20)", {21, false, false, false, true},
         {true, false, 0}},
        {"type 2: the player's side lost its key units", R"("victory": 2, "roundLimit": 10)", {4},
         {true, false, 0}},
        {"type 2: holding on", R"("victory": 2, "roundLimit": 10)", {10, false, false, true}, {false, false, 0}},
        {"type 2: held to the end", R"("victory": 2, "roundLimit": 10)", {11, false, false, true}, {true, true, 1}},
        {"type 2: the enemy gave up", R"("victory": 2, "roundLimit": 10)", {3, false, true, true}, {true, true, 1}},
        {"type 3: the enemy's key units are gone", R"("victory": 3, "roundLimit": 10, "target": 5)", {3},
         {true, true, 5}},
        {"type 3: fighting on", R"("victory": 3, "roundLimit": 10, "target": 5)", {10, false, false, false, true},
         {false, false, 0}},
        {"type 3: the limit passed with one enemy key unit left", R"("victory": 3, "roundLimit": 10, "target": 5)",
         {11, false, false, false, true}, {true, true, 4}},
        {"type 3: target 1 and one key unit left", R"("victory": 3, "roundLimit": 10, "target": 1)",
         {11, false, false, false, true}, {true, false, 0}},
        {"type 3: no living human country does not end it early",
         R"("victory": 3, "roundLimit": 10, "target": 5)", {4, true, false, false, true}, {true, true, 4}},
        {"type 4: before the end", R"("victory": 4, "roundLimit": 10, "stars": [[2, 100]])", {10},
         {false, false, 0}},
        {"type 4: held out with star 1 met", R"("victory": 4, "roundLimit": 10, "stars": [[2, 100]])", {11},
         {true, true, 0}},
        {"type 4: held out with star 1 missed", R"("victory": 4, "roundLimit": 10, "stars": [[2, 500]])", {11},
         {true, false, 0}},
    };
    for (const auto& c : cases) {
        SampleBattle fresh;
        ASSERT_TRUE(fresh.FromDescription(Battle(c.victory))) << c.what;
        const Situation& s = c.situation;
        Apply(fresh, s);
        EXPECT_EQ(fresh.battle.CheckGameOver(), c.expected.over) << c.what;
        EXPECT_EQ(fresh.battle.IsGameOver(), c.expected.over) << c.what;
        EXPECT_EQ(fresh.battle.IsWon(), c.expected.won) << c.what;
        if (c.expected.result) {
            EXPECT_EQ(fresh.battle.GetResult(), c.expected.result) << c.what;
        }
        if (c.victory.find("\"victory\": 4") != std::string::npos && s.round > 10) {
            EXPECT_EQ(fresh.context.QueryInt("GameRound"), 10) << c.what << ": the round goes back to the limit";
        }
    }
}

TEST(Victory, StarsByRoundResultAndConditions)
{
    const struct {
        const char* what = nullptr;
        std::string victory;
        Situation situation;
        int starRound = 0; // the round when the stars are counted
        int stars = 0;
    } cases[] = {
        {"won in round 10 of target 10", R"("victory": 1, "roundLimit": 30, "target": 10)", {10, false, true}, 10, 3},
        {"won in round 20", R"("victory": 1, "roundLimit": 30, "target": 10)", {20, false, true}, 20, 2},
        {"won in round 30", R"("victory": 1, "roundLimit": 30, "target": 10)", {30, false, true}, 30, 1},
        {"won in round 25: 1 + 2 x 5 / 20", R"("victory": 1, "roundLimit": 30, "target": 10)", {25, false, true}, 25,
         1},
        {"destroy: result at the target", R"("victory": 3, "roundLimit": 10, "target": 5)", {3}, 3, 3},
        {"destroy: result 4 of 5: 1 + 6 / 4", R"("victory": 3, "roundLimit": 10, "target": 5)",
         {11, false, false, false, true}, 11, 2},
        {"defend: one key unit of target 3", R"("victory": 2, "roundLimit": 10, "target": 3)",
         {11, false, false, true}, 11, 1},
        {"hold out: star 1 only", R"("victory": 4, "roundLimit": 10, "stars": [[2, 100], [2, 400], [3, 1]])", {11}, 10,
         1},
        {"hold out: stars 1 and 2", R"("victory": 4, "roundLimit": 10, "stars": [[2, 100], [2, 300], [3, 1]])", {11},
         10, 2},
        {"lost: no star", R"("victory": 1, "roundLimit": 20, "target": 10)", {21}, 21, 0},
    };
    for (const auto& c : cases) {
        SampleBattle fresh;
        ASSERT_TRUE(fresh.FromDescription(Battle(c.victory))) << c.what;
        Apply(fresh, c.situation);
        fresh.battle.CheckGameOver();
        fresh.context.ints["GameRound"] = c.starRound;
        EXPECT_EQ(fresh.battle.GetStarCount(), c.stars) << c.what;
    }
}

TEST(Victory, StarConditionsMeasureThePlayer)
{
    SampleBattle m;
    ASSERT_TRUE(m.FromDescription(Battle(R"("victory": 1, "roundLimit": 30, "stars": [[0, 1], [2, 300], [8, 3]])")));
    CUnitCountry& player = *m.battle.GetWorld().countries.GetCountry(0);
    EXPECT_EQ(m.battle.GetStarConditionProgress(0), 0);
    EXPECT_FALSE(m.battle.IsStarConditionMet(0));
    m.battle.GetWorld().map.GetAreaByCell(3, 2)->SetMarker(1);
    EXPECT_TRUE(m.battle.IsStarConditionMet(0)) << "a key unit of the player's side";
    EXPECT_TRUE(m.battle.IsStarConditionMet(1)) << "material 300 reaches 300";
    player.SetMaterial(299);
    EXPECT_FALSE(m.battle.IsStarConditionMet(1));
    EXPECT_EQ(m.battle.GetStarConditionProgress(2), player.GetArmyPopulation());
    EXPECT_EQ(m.battle.IsStarConditionMet(2), player.GetArmyPopulation() < 3) << "population stays below";

    const struct {
        int type = 0;
        int target = 0;
        bool met = false;
    } flags[] = {{13, 0, true}, {14, 0, true}, {6, 0, false}, {11, 1, true}, {23, 0, false}, {-1, 0, false}};
    for (const auto& c : flags) {
        SampleBattle fresh;
        ASSERT_TRUE(fresh.FromDescription(
            Battle(R"("victory": 1, "roundLimit": 30, "stars": [[)" + std::to_string(c.type) + ", " +
                   std::to_string(c.target) + "]]")));
        EXPECT_EQ(fresh.battle.IsStarConditionMet(0), c.met) << "type " << c.type;
    }
    SampleBattle cards;
    ASSERT_TRUE(cards.FromDescription(Battle(R"("victory": 1, "roundLimit": 30, "stars": [[14, 0]])")));
    cards.battle.GetWorld().countries.GetCountry(0)->SetFlag(CUnitCountry::FLAG_CARD_PLAYED, true);
    EXPECT_FALSE(cards.battle.IsStarConditionMet(0)) << "a card was played";
}

} // namespace
