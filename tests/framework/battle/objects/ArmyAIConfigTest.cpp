// The armies' computer-player schedules: their order, their entries applied round by round, and
// how a battle loads, saves and gives them back.
#include "framework/battle/objects/EntityArmyAIConfig.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

namespace {

using Kind = ArmyAIRecord::Kind;

std::vector<ArmyAIRecord> Records(const CArmyAIConfig& config)
{
    return config.GetRecords();
}

// AddRecord sorts an entry in by round as it arrives, behind those already there for the same
// round, so rounds 3, 5, 1 are kept as 1, 3, 5. Order within a round matters because a set
// followed by an addition ends differently from the reverse. A repeat is refused only when round,
// kind and value all match.
TEST(ArmyAIConfig, KeepsEntriesByRoundInArrivalOrderAndRefusesRepeats)
{
    const struct {
        const char* what = nullptr;
        std::vector<ArmyAIRecord> added;
        // Runs parallel to added: the loop below indexes both with the same i, so a row needs one
        // flag per added entry.
        std::vector<bool> accepted;
        std::vector<ArmyAIRecord> kept;
    } cases[] = {
        {"later rounds go behind, earlier ones in front",
         {{7, Kind::SET_MODE, 3, 1}, {7, Kind::SET_MODE, 5, 2}, {7, Kind::SET_MODE, 1, 3}},
         {true, true, true},
         {{7, Kind::SET_MODE, 1, 3}, {7, Kind::SET_MODE, 3, 1}, {7, Kind::SET_MODE, 5, 2}}},
        {"one round keeps the order of arrival",
         {{7, Kind::SET_PRIORITY, 2, 5}, {7, Kind::ADD_PRIORITY, 2, 1}, {7, Kind::SET_PRIORITY, 2, 4}},
         {true, true, true},
         {{7, Kind::SET_PRIORITY, 2, 5}, {7, Kind::ADD_PRIORITY, 2, 1}, {7, Kind::SET_PRIORITY, 2, 4}}},
        {"an identical entry of the same round is refused",
         {{7, Kind::SET_RANGE, 2, 4}, {7, Kind::SET_RANGE, 2, 4}},
         {true, false},
         {{7, Kind::SET_RANGE, 2, 4}}},
        {"the same entry in another round is kept",
         {{7, Kind::SET_RANGE, 2, 4}, {7, Kind::SET_RANGE, 3, 4}},
         {true, true},
         {{7, Kind::SET_RANGE, 2, 4}, {7, Kind::SET_RANGE, 3, 4}}},
        {"a copy carries the schedule's id",
         {{99, Kind::SET_MODE, 1, 1}, {7, Kind::SET_MODE, 1, 1}},
         {true, false},
         {{7, Kind::SET_MODE, 1, 1}}},
    };
    for (const auto& c : cases) {
        CArmyAIConfig config;
        // The id has to be set before the first entry, because an added entry takes it over. In
        // the last row {99, SET_MODE, 1, 1} is stored with id 7, so the following {7, SET_MODE, 1,
        // 1} counts as identical and is refused.
        config.SetId(7);
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(config.AddRecord(c.added[i]), c.accepted[i]) << c.what << ": entry " << i;
        EXPECT_EQ(Records(config), c.kept) << c.what;
        EXPECT_EQ(config.GetCount(), int(c.kept.size())) << c.what;
    }
}

// A blue infantry army on a small map whose schedules the map's hooks name.
struct ScheduledArmy : BattleFixture {
    ScheduledArmy() : BattleFixture("size 4 3\ngrid\n. . . .\n. . . .\n. . . .\nend\n")
    {
        BattleHooks hooks;
        // The hooks hold a pointer to the member schedules, which is already constructed here
        // because members are initialised before the constructor body runs. Entries added later
        // are therefore seen at the army's next BeginTurn.
        hooks.armyAI = &schedules;
        map.SetHooks(hooks);
        army = &AddArmy(1, 1, CUnitArmy::INFANTRY, blue, 2);
        army->SetAIConfig(5);
    }

    CEntityArmyAIConfig schedules;
    CUnitArmy* army = nullptr;
};

struct AIFields {
    int mode = 0;
    int seaMode = 0;
    // An army without a target reports -1, not this default 0, so the expected rows spell out -1
    // where no entry sets a target.
    int target = 0;
    int priority = 0;
    int range = 0;
    bool operator==(const AIFields&) const = default;
};

AIFields FieldsOf(const CUnitArmy& army)
{
    // The order follows the declaration of AIFields. All members are int, so two swapped getters
    // would still compile.
    return {army.GetAIMode(), army.GetAISeaMode(), army.GetAITargetArea(), army.GetAIPriority(), army.GetAIRange()};
}

TEST(ArmyAIConfig, TurnStartAppliesTheEntriesOfTheRoundsLived)
{
    // Before: mode 0, sea mode 0, no target, priority 0, range 0.
    const struct {
        const char* what = nullptr;
        std::vector<ArmyAIRecord> schedule;
        int turns = 0;
        AIFields expected;
    } cases[] = {
        {"each kind in the first round",
         {{5, Kind::SET_MODE, 1, 3}, {5, Kind::SET_SEA_MODE, 1, 2}, {5, Kind::SET_TARGET_AREA, 1, 9},
          {5, Kind::SET_PRIORITY, 1, 4}, {5, Kind::SET_RANGE, 1, 6}},
         1,
         {3, 2, 9, 4, 6}},
        {"additions add to what is there, in order",
         {{5, Kind::SET_PRIORITY, 1, 4}, {5, Kind::ADD_PRIORITY, 1, -6}, {5, Kind::SET_RANGE, 1, 2},
          {5, Kind::ADD_RANGE, 1, 3}},
         1,
         {0, 0, -1, -2, 5}},
        {"a later round waits for its turn", {{5, Kind::SET_MODE, 2, 4}}, 1, {0, 0, -1, 0, 0}},
        {"and applies then", {{5, Kind::SET_MODE, 2, 4}}, 2, {4, 0, -1, 0, 0}},
        {"passed rounds are not applied again",
         {{5, Kind::ADD_PRIORITY, 1, 1}, {5, Kind::ADD_PRIORITY, 2, 10}},
         3,
         {0, 0, -1, 11, 0}},
        {"an unknown kind changes nothing", {{5, 7, 1, 4}, {5, -1, 1, 4}}, 1, {0, 0, -1, 0, 0}},
        {"another schedule is not this army's", {{6, Kind::SET_MODE, 1, 4}}, 1, {0, 0, -1, 0, 0}},
    };
    for (const auto& c : cases) {
        ScheduledArmy world;
        // AddRecord does not check the kind, so 7 and -1 are accepted here and only pass without
        // effect at turn start. An entry for schedule 6 is accepted as well, but the army follows
        // 5.
        for (const ArmyAIRecord& record : c.schedule)
            EXPECT_TRUE(world.schedules.AddRecord(record));
        // BeginTurn moves the army on by one round and applies the entries of exactly that round.
        // With +1 in round 1 and +10 in round 2, three turns give 1, 11, 11; applying every round
        // up to the current one would give 1, 12, 23.
        for (int turn = 0; turn < c.turns; ++turn)
            world.army->BeginTurn();
        EXPECT_EQ(FieldsOf(*world.army), c.expected) << c.what;
    }
}

TEST(ArmyAIConfig, AnArmyWithoutScheduleOrWithoutSchedulesKeepsItsFields)
{
    ScheduledArmy world;
    // The entry is due in the army's first round, so a first BeginTurn under schedule 5 would set
    // mode 3. That the mode stays 0 there comes from the army following id 0.
    ASSERT_TRUE(world.schedules.AddRecord({5, Kind::SET_MODE, 1, 3}));
    world.army->SetAIConfig(0);
    world.army->BeginTurn();
    EXPECT_EQ(world.army->GetAIMode(), 0);

    world.army->SetAIConfig(5);
    world.map.SetHooks(BattleHooks());
    world.army->BeginTurn();
    EXPECT_EQ(world.army->GetAIMode(), 0);
}

// The entity files an entry under the schedule its id names and creates that schedule with its
// first entry. The count runs over all schedules: two entries for 3 and one for 1 make 3, and the
// refused repeat is not counted.
TEST(ArmyAIConfig, EntityCountsFindsAndRemoves)
{
    CEntityArmyAIConfig schedules;
    EXPECT_TRUE(schedules.AddRecord({3, Kind::SET_MODE, 1, 1}));
    EXPECT_TRUE(schedules.AddRecord({1, Kind::SET_MODE, 1, 1}));
    EXPECT_TRUE(schedules.AddRecord({3, Kind::SET_MODE, 2, 1}));
    EXPECT_FALSE(schedules.AddRecord({3, Kind::SET_MODE, 2, 1}));
    EXPECT_EQ(schedules.GetRecordCount(), 3);
    ASSERT_NE(schedules.FindConfig(3), nullptr);
    EXPECT_EQ(schedules.FindConfig(3)->GetCount(), 2);
    EXPECT_EQ(schedules.FindConfig(2), nullptr);

    schedules.RemoveConfig(3);
    EXPECT_EQ(schedules.FindConfig(3), nullptr);
    EXPECT_EQ(schedules.GetRecordCount(), 1);
    schedules.RemoveConfig(42);
    EXPECT_TRUE(schedules.Exit(nullptr));
    EXPECT_EQ(schedules.GetRecordCount(), 0);
}

// The sample map with the player's and the computer's city and two computer armies that share
// schedule 5; the battle file lists the entries out of order and one twice.
std::string ScheduledBattle()
{
    // Four entries are listed but three are kept, since the last repeats the first. Kinds 0, 2 and
    // 3 are SET_MODE, SET_TARGET_AREA and SET_PRIORITY, as the loading test's expected list shows.
    // No army follows schedule 2.
    return R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
      "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                    {"id": 2, "setting": 2, "side": 2, "defeatRule": 1}],
      "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
      "armies": [{"cell": [4, 3], "kind": 1, "owner": 1, "level": 1},
                 {"cell": [8, 7], "kind": 1, "owner": 2, "level": 1, "aiConfig": 5},
                 {"cell": [8, 6], "kind": 1, "owner": 2, "level": 1, "aiConfig": 5}],
      "armyAI": [{"config": 5, "kind": 0, "round": 2, "value": 1},
                 {"config": 2, "kind": 3, "round": 1, "value": 7},
                 {"config": 5, "kind": 2, "round": 1, "value": 40},
                 {"config": 5, "kind": 0, "round": 2, "value": 1}]})";
}

TEST(ArmyAIConfig, BattleLoadsSchedulesAndSavesThemInOrder)
{
    SampleBattle sample;
    ASSERT_TRUE(sample.FromDescription(ScheduledBattle()));
    CBattleWorld& world = sample.battle.GetWorld();
    EXPECT_EQ(world.armyAIConfig.GetRecordCount(), 3);

    CUnitArea& area = *world.map.GetAreaByCell(8, 7);
    // The area passes the start of turn on to its army. Round 1 of schedule 5 sets target area 40
    // and leaves the mode alone; round 2 sets mode 1.
    area.StartOfTurn();
    EXPECT_EQ(area.GetArmy()->GetAITargetArea(), 40);
    EXPECT_EQ(area.GetArmy()->GetAIMode(), 0);
    area.StartOfTurn();
    EXPECT_EQ(area.GetArmy()->GetAIMode(), 1);

    // By schedule id, each schedule in its order.
    const std::vector<ArmyAIRecord> expected = {
        {2, Kind::SET_PRIORITY, 1, 7}, {5, Kind::SET_TARGET_AREA, 1, 40}, {5, Kind::SET_MODE, 2, 1}};
    // Schedule 2 comes first although the file lists it second, and within schedule 5 round 1
    // precedes round 2. The size is asserted ahead of the loop because the loop indexes
    // body.armyAI by the expected count.
    const CBattleBody body = sample.battle.SerializeBattleData();
    ASSERT_EQ(body.armyAI.size(), expected.size());
    EXPECT_EQ(body.header.armyAICount, 3);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ArmyAIRecord::Read(body.armyAI[i].data()), expected[i]) << "entry " << i;

    sample.battle.Reset();
    EXPECT_EQ(sample.battle.GetWorld().armyAIConfig.GetRecordCount(), 0);
}

TEST(ArmyAIConfig, ADestroyedArmyGivesItsScheduleBackOnceNoOtherArmyFollowsIt)
{
    SampleBattle sample;
    ASSERT_TRUE(sample.FromDescription(ScheduledBattle()));
    CBattleWorld& world = sample.battle.GetWorld();
    CUnitArea& first = *world.map.GetAreaByCell(8, 7);
    CUnitArea& second = *world.map.GetAreaByCell(8, 6);

    // Damage equal to the current hit points destroys the army, which DamageArmy reports with
    // true. Giving back goes by the destroyed army's own id: 5 goes with its second follower,
    // while 2 stays although no army follows it.
    ASSERT_TRUE(first.DamageArmy(first.GetArmy()->GetHP(), nullptr));
    EXPECT_NE(world.armyAIConfig.FindConfig(5), nullptr) << "the other army still follows it";
    ASSERT_TRUE(second.DamageArmy(second.GetArmy()->GetHP(), nullptr));
    EXPECT_EQ(world.armyAIConfig.FindConfig(5), nullptr);
    EXPECT_NE(world.armyAIConfig.FindConfig(2), nullptr);
}

} // namespace
