#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {


// The test battle with the scripted computer players, its commands carried out by the countries
// themselves: the computer's move walks across the map frame by frame before its turn ends.
TEST(CountryCommandsFlow, TheComputersMoveWalksToItsEndBeforeTheTurnPasses)
{
    SampleBattle m;
    ASSERT_TRUE(m.New(CEntityBattle::MODE_TEST, 0));
    // Without commands of its own the battle has the countries carry them out.
    m.battle.SetCommands(nullptr);
    m.script.Plan(2, {ActionBetween(m.battle, kMoveAction, 8, 7, 7, 5)});
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    const CUnitCountry& player = *m.battle.GetWorld().countries.GetCountry(0);
    EXPECT_TRUE(player.IsCommandDone()) << "the host waits until the turn's start has played out";
    CEntityMap& map = m.battle.GetWorld().map;
    const CUnitArmy* mover = map.GetAreaByCell(8, 7)->GetArmy();
    ASSERT_NE(mover, nullptr);
    ASSERT_TRUE(m.host.EndPlayerTurn());
    EXPECT_EQ(map.GetAreaByCell(7, 5)->GetArmy(), mover);
    EXPECT_EQ(map.GetAreaByCell(8, 7)->GetArmy(), nullptr);
    EXPECT_EQ(mover->GetMovement(), 0);
    const CUnitCountry& computer = *m.battle.GetWorld().countries.GetCountry(1);
    EXPECT_TRUE(computer.IsCommandDone());
    const auto finished = [&](const CUnitCountry& country) {
        return std::count(m.context.events.begin(), m.context.events.end(),
                          std::make_pair(std::string("ActionFinish"), country.GetSettingId()));
    };
    EXPECT_EQ(finished(computer), 1) << "its move";
    EXPECT_EQ(finished(player), 2) << "its first and second turn starts, each played out";
}

} // namespace
