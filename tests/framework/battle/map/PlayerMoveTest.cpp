// The player's move after it has begun: taken back only in its own turn, and saved, while the army
// still walks, as the battle stood before the move.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Blue's infantry (mobility 3) stands on the plain at (2, 3), two steps from (4, 3) by (3, 2); red's
// army is far away.
constexpr const char* kMarch = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "armies": [{"cell": [2, 3], "kind": 1, "owner": 1, "level": 1},
             {"cell": [10, 8], "kind": 1, "owner": 2, "level": 1}]})";

// The battle at the player's first turn, with the countries carrying the commands out.
struct March {
    March()
    {
        m.battle.SetCommands(nullptr);
        ready = m.FromDescription(kMarch) && m.host.Start() && m.host.RunToPlayerTurn();
    }

    int Id(int column, int row) const { return Map().GetGrid().GetAreaID(column, row); }
    CEntityMap& Map() { return m.battle.GetWorld().map; }
    const CEntityMap& Map() const { return m.battle.GetWorld().map; }
    CUnitArea& Area(int column, int row) { return *Map().GetAreaByCell(column, row); }
    CUnitCountry& Blue() { return *m.battle.GetWorld().countries.GetCountry(0); }

    // Blue's army sets out from (2, 3) to (4, 3), walking; the frames given pass.
    bool Start(int frames)
    {
        if (!Blue().ExecuteCommand({BattleCommand::MOVE, Id(2, 3), Id(4, 3), 0, 0, 0}, false, false))
            return false;
        for (int frame = 0; frame < frames; ++frame)
            m.battle.UpdateTurn(1.0f / 60);
        return true;
    }

    SampleBattle m;
    bool ready = false;
};

TEST(PlayerMove, AMoveIsTakenBackOnlyInTheTurnItWasMade)
{
    March t;
    ASSERT_TRUE(t.ready);
    ASSERT_TRUE(t.Start(600));
    ASSERT_TRUE(t.Blue().IsCommandDone());
    CUnitArmy* army = t.Area(4, 3).GetArmy();
    ASSERT_NE(army, nullptr);
    ASSERT_TRUE(t.Map().CanUndo()) << "within its turn the move can be taken back";

    ASSERT_TRUE(t.m.host.EndPlayerTurn());
    ASSERT_EQ(t.m.context.QueryInt("GameRound"), 2);
    EXPECT_FALSE(t.Map().CanUndo());
    EXPECT_FALSE(t.Blue().ExecuteCommand({BattleCommand::UNDO_MOVE, t.Id(4, 3), t.Id(4, 3), 0, 0, 0}, true, false));
    EXPECT_EQ(t.Area(4, 3).GetArmy(), army) << "the army stays where it went";
    EXPECT_EQ(t.Area(2, 3).GetArmy(), nullptr);
    EXPECT_EQ(t.Area(4, 3).GetOwner(), &t.Blue());
}

TEST(PlayerMove, ASaveTakenWhileTheArmyWalksHoldsTheBattleAsBeforeTheMove)
{
    // A walk as our moves make it, and one as a move that used up the army's movement and took an
    // area on its way would leave it.
    const struct {
        const char* what = nullptr;
        std::function<void(March&, CUnitArmy& walking)> during;
    } cases[] = {
        {"halfway through its first step", [](March&, CUnitArmy&) {}},
        {"with no movement left and an area taken",
         [](March& t, CUnitArmy& walking) {
             walking.SetMovement(0);
             t.Map().RecordUndoOwner(t.Id(3, 2), nullptr);
             t.Area(3, 2).SetOwner(&t.Blue());
             t.Blue().AddArea(&t.Area(3, 2));
         }},
    };
    for (const auto& c : cases) {
        March t;
        ASSERT_TRUE(t.ready) << c.what;
        const int mobility = t.Area(2, 3).GetArmy()->GetMobility(false);
        ASSERT_TRUE(t.Start(6)) << c.what;
        CUnitArmy* walking = t.Area(3, 2).GetIncomingArmy();
        ASSERT_NE(walking, nullptr) << c.what << ": the army is on its way";
        ASSERT_EQ(t.Area(2, 3).GetOwner(), nullptr) << c.what << ": the area it left keeps no owner";
        c.during(t, *walking);
        const std::vector<uint8_t> bytes = t.m.battle.SerializeBattleData().Serialize(CBattleBody::Form::Save);

        SampleBattle loaded;
        ASSERT_TRUE(loaded.battle.ParseBattleData(bytes.data(), bytes.size(), false, false)) << c.what;
        const CEntityMap& map = loaded.battle.GetWorld().map;
        const CUnitCountry* blue = loaded.battle.GetWorld().countries.GetCountry(0);
        const CUnitArea& start = *map.GetAreaByCell(2, 3);
        ASSERT_NE(start.GetArmy(), nullptr) << c.what << ": the army stands where it set out";
        EXPECT_EQ(start.GetArmy()->GetMovement(), mobility) << c.what;
        EXPECT_EQ(start.GetOwner(), blue) << c.what;
        EXPECT_EQ(map.GetAreaByCell(3, 2)->GetOwner(), nullptr) << c.what << ": the area taken on the way";
        EXPECT_EQ(map.GetAreaByCell(4, 3)->GetArmy(), nullptr) << c.what;
        EXPECT_EQ(blue->GetAreas(), std::vector<CUnitArea*>{map.GetAreaByCell(2, 3)}) << c.what;
    }
}

} // namespace
