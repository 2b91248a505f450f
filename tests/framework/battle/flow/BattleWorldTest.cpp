// A loaded battle's world has its fight and the battle as referee wired in; without scripted
// commands the countries carry the commands out.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The player's army stands beside the computer's last army, which holds on by one hit point in an
// area without building: one attack takes the computer's last area.
constexpr const char* kLastStand = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1, "material": 300},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}],
  "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 5},
             {"cell": [5, 3], "kind": 1, "owner": 2, "level": 1, "hp": 1, "maxHp": 180}]})";

TEST(BattleWorld, TheCountrysAttackFightsAndTheBattleEndsTheMomentTheLastEnemyFalls)
{
    SampleBattle m;
    m.battle.SetCommands(nullptr);
    ASSERT_TRUE(m.FromDescription(kLastStand));
    CEntityMap& map = m.battle.GetWorld().map;
    const int from = map.GetGrid().GetAreaID(4, 3);
    const int target = map.GetGrid().GetAreaID(5, 3);
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    CUnitCountry& player = *m.battle.GetWorld().countries.GetCountry(0);
    ASSERT_TRUE(player.IsCommandDone()) << "the turn's start has played out";

    ASSERT_TRUE(player.ExecuteCommand({BattleCommand::ATTACK, from, target, 0, 0, 0}, true, false));
    for (int frame = 0; frame < 600 && !m.battle.IsCommandDone(); ++frame)
        m.battle.UpdateTurn(1.0f / 60);
    EXPECT_EQ(map.GetArea(target)->GetArmy(), nullptr) << "the world's fight struck";
    EXPECT_TRUE(m.battle.IsGameOver()) << "the battle, as referee, saw the last enemy fall";
    EXPECT_TRUE(m.battle.IsWon());
    EXPECT_EQ(m.context.QueryInt("GameRound"), 1) << "without waiting for the round's end";
    const std::vector<std::string>& notices = m.host.GetNotices();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), "result"), 1);
}

} // namespace
