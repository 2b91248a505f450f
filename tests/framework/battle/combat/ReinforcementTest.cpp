// Reinforcement lists: their order, where a record waits, armies appearing for a trigger, the
// owner's deploys and the end of a turn.
#include "framework/battle/combat/EntityReinforcement.h"
#include "framework/battle/objects/General.h"
#include "tests/framework/battle/CommandFixture.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Reduces a list to its rounds in stored order, so that one comparison checks both the values and
// the sorting.
std::vector<int> Rounds(const CReinforcementList& list)
{
    std::vector<int> rounds;
    for (const ReinforcementRecord& record : list.GetItems())
        rounds.push_back(record.round);
    return rounds;
}

// The command world (blue's city at (1, 1), red's at (5, 1), sea at (3..4, 3..4)) with the
// reinforcement lists as the map's hook, in round 3.
struct ReinforcementWorld : CommandWorld {
    ReinforcementWorld()
    {
        // The map's present hooks are taken over and extended, so whatever CommandWorld has set
        // there stays in place.
        BattleHooks hooks = map.GetHooks();
        hooks.reinforcements = &lists;
        map.SetHooks(hooks);
        // Round 3 is the measure of what is due: records of rounds 1 to 3 can be deployed, one of
        // round 4 has to wait.
        context.ints["GameRound"] = 3;
    }

    // An infantry record of blue for the cell.
    ReinforcementRecord Record(int column, int row, int round = 0, int trigger = 0) const
    {
        ReinforcementRecord record;
        // A negative column stands for a record without an area, stored as area id -1. Such a
        // record goes to its country's pool.
        record.areaId = column < 0 ? -1 : Id(column, row);
        record.army = 1;
        record.level = 1;
        record.countryId = 1;
        record.round = round;
        // A trigger of 0 means that the record waits for none.
        record.triggerId = int16_t(trigger);
        return record;
    }

    // Belongs to the derived part, so the context and the map of the base already exist when it is
    // built from them.
    CEntityReinforcement lists{context, map};
};

} // namespace

TEST(ReinforcementList, KeepsRoundOrderAndPostponesOnlyWhatMust)
{
    CReinforcementList list;
    for (int round : {4, 2, 4, 1, 3}) {
        ReinforcementRecord record;
        record.round = round;
        // The army number marks the order of arrival: armies 10 to 14 come with rounds 4, 2, 4, 1
        // and 3. Sorted by round, the list then reads 13, 11, 14, 10, 12.
        record.army = 10 + list.GetCount();
        list.AddRecord(record);
    }
    EXPECT_EQ(Rounds(list), (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(list.GetRecord(3)->army, 10) << "equal rounds keep their arrival order";
    EXPECT_EQ(list.GetRecord(4)->army, 12);
    // A negative index is taken as 0, while an index past the end gives null.
    EXPECT_EQ(list.GetRecord(-2), list.GetRecord(0));
    EXPECT_EQ(list.GetRecord(5), nullptr);
    list.RemoveRecord(0);
    // Removing past the end changes nothing, so the round-1 record is the one that has gone.
    list.RemoveRecord(9);
    EXPECT_EQ(Rounds(list), (std::vector<int>{2, 3, 4, 4}));

    const struct {
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {{3, 3, 6}, {4, 4, 6}},
        {{3, 4, 6}, {4, 5, 6}},
        {{2, 2, 2}, {3, 3, 3}},
        {{5, 9}, {6, 9}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        CReinforcementList due;
        for (int round : c.before) {
            ReinforcementRecord record;
            record.round = round;
            due.AddRecord(record);
        }
        // No round is passed in, so the list works from its own front. The records of the first
        // round move one on, those of the following round make way for them, and the first gap
        // stops the chain. From 3, 4, 6 the 3 becomes 4 and pushes the 4 to 5, while the 6 stays.
        // Equal rounds move together, so 3, 3, 6 gives 4, 4, 6, and an empty list stays empty.
        due.PostponeDue();
        EXPECT_EQ(Rounds(due), c.after) << "from " << testing::PrintToString(c.before);
    }
}

TEST(ReinforcementList, RecordsAndEntriesWriteBackTheBytesTheyWereReadFrom)
{
    CBattleBody::ReinforcementRecord bytes;
    // Since 37 is odd, the pattern does not repeat within 256 bytes, and a field read from or
    // written to the wrong place would show.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    // Reading must take the values as they are, even those that make no sense in a battle, because
    // the bytes have to come back unchanged.
    const ReinforcementRecord record = ReinforcementRecord::Read(bytes);
    EXPECT_EQ(record.Write(), bytes);
    // Byte 10 holds the stored direction, and the army's direction is that value with its lowest
    // bit flipped. Here 10 * 37 + 11 = 381 is cut to 125, so the direction is 124.
    EXPECT_EQ(record.GetDirection(), bytes[10] ^ 1);
    CBattleBody::ReinforcementEntry entry{};
    for (size_t i = 0; i < entry.size(); ++i)
        entry[i] = uint8_t(200 - i * 13);
    EXPECT_EQ(ReinforcementEntry::Read(entry).Write(), entry);
}

TEST(EntityReinforcement, ARecordWaitsInItsAreaItsPoolOrForItsTrigger)
{
    ReinforcementWorld w;
    const struct {
        const char* what = nullptr;
        int column = 0;
        int trigger = 0;
        int round = 0;
        const char* where = nullptr;
    } cases[] = {
        {"no area: the pool, whatever its trigger", -1, 5, 0, "pool"},
        {"a trigger with a round waits in the area", 2, 5, 2, "area"},
        {"a trigger with round 0 waits for the trigger", 2, 5, 0, "trigger"},
        {"no trigger waits in the area", 2, 0, 0, "area"},
        {"an area that is not there", 99, 0, 0, "nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one world, so the lists are emptied before each of them.
        w.lists.Clear();
        LogCapture log;
        ReinforcementRecord record = w.Record(c.column, 0, c.round, c.trigger);
        // Replaces the computed id with one that lies outside the map.
        if (c.column == 99)
            record.areaId = 999;
        w.lists.AddRecord(record);
        // Country 1, trigger 5 and cell (2, 0) are the places that the cases can lead to. The
        // first match wins here, and the count below rules out that the record was filed a second
        // time elsewhere.
        const std::string where = w.lists.FindCountryPool(1)      ? "pool"
                                  : w.lists.FindTriggerList(5)    ? "trigger"
                                  : w.lists.FindAreaList(w.Id(2, 0)) ? "area"
                                                                  : "nowhere";
        EXPECT_EQ(where, c.where);
        EXPECT_EQ(w.lists.CountRecords(), where == "nowhere" ? 0 : 1);
        // A record that finds no place is dropped with a report about its area. The other cases
        // must not log one.
        EXPECT_EQ(log.Reported("area"), where == "nowhere");
    }
}

TEST(EntityReinforcement, TriggeredArmiesAppearInTheirAreaOrTheNearestFreeOne)
{
    // Where the trigger's armies end up, by their cells, after the set-up.
    const struct {
        const char* what = nullptr;
        std::function<void(ReinforcementWorld&)> setUp;
        // Cells are given as column and row. Their order carries no meaning, as they are sorted
        // before the comparison.
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {"a free area", [](ReinforcementWorld& w) { w.lists.AddRecord(w.Record(2, 2, 0, 5)); }, {{2, 2}}},
        {"an occupied area: the first free neighbour",
         [](ReinforcementWorld& w) {
             // Red's army blocks the named cell, so the record is moved to a neighbour, and (2, 1)
             // is the first free one.
             w.AddArmy(2, 2, 1, w.red);
             w.lists.AddRecord(w.Record(2, 2, 0, 5));
         },
         {{2, 1}}},
        {"two records for one occupied area go to two areas",
         [](ReinforcementWorld& w) {
             w.AddArmy(2, 2, 1, w.red);
             // Both records name the same blocked cell. The first takes (2, 1), which is then
             // occupied for the second, so that one goes on to (3, 1).
             w.lists.AddRecord(w.Record(2, 2, 0, 5));
             w.lists.AddRecord(w.Record(2, 2, 0, 5));
         },
         {{2, 1}, {3, 1}}},
        {"a free area named by another record is kept for it",
         [](ReinforcementWorld& w) {
             w.AddArmy(2, 2, 1, w.red);
             // This record is placed first, while (2, 1) is still empty. It must nevertheless pass
             // on to (3, 1), or the record after it would lose the cell it names.
             w.lists.AddRecord(w.Record(2, 2, 0, 5));
             w.lists.AddRecord(w.Record(2, 1, 0, 5));
         },
         {{3, 1}, {2, 1}}},
        {"placed on land only",
         [](ReinforcementWorld& w) {
             w.AddArmy(3, 3, 1, w.red);
             ReinforcementRecord record = w.Record(3, 3, 0, 5);
             // The field aiSeaMode carries the placing rule. The named cell (3, 3) is sea and
             // taken, and with this rule the free sea cell (4, 3) is passed over for land at (3,
             // 2).
             record.aiSeaMode = CEntityReinforcement::PLACE_LAND;
             w.lists.AddRecord(record);
         },
         {{3, 2}}},
        {"a navy goes to the sea",
         [](ReinforcementWorld& w) {
             // The navy's cell is taken by another ship, so it moves on within the sea, to (4, 3),
             // and not to the land around it.
             w.AddArmy(3, 3, 4, w.red);
             ReinforcementRecord record = w.Record(3, 3, 0, 5);
             record.army = 31;
             w.lists.AddRecord(record);
         },
         {{4, 3}}},
        {"a navy named on land stays away", [](ReinforcementWorld& w) {
             // The cell (2, 2) is free but on land. The record is dropped rather than moved,
             // although the sea at (3, 3) is near.
             ReinforcementRecord record = w.Record(2, 2, 0, 5);
             record.army = 31;
             w.lists.AddRecord(record);
         },
         {}},
        {"no free sea area within three is dropped",
         [](ReinforcementWorld& w) {
             w.AddArmy(0, 0, 1, w.red);
             ReinforcementRecord record = w.Record(0, 0, 0, 5);
             // The nearest sea cell is (3, 3), farther from (0, 0) than the three steps within
             // which a place is looked for.
             record.aiSeaMode = CEntityReinforcement::PLACE_SEA;
             w.lists.AddRecord(record);
         },
         {}},
        {"an area's building is not free",
         [](ReinforcementWorld& w) {
             // The neighbours (0, 1) and (0, 2) are blocked by armies, and (1, 1) holds blue's own
             // city. A building rules a cell out even for its owner, so the army lands at (2, 2).
             w.AddArmy(1, 2, 1, w.red);
             w.AddArmy(0, 1, 1, w.red);
             w.AddArmy(0, 2, 1, w.red);
             w.lists.AddRecord(w.Record(1, 2, 0, 5));
         },
         {{2, 2}}},
        {"a country that is not in the battle", [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(2, 2, 0, 5);
             record.countryId = 9;
             w.lists.AddRecord(record);
         },
         {}},
        {"an army the country has no setting for", [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(2, 2, 0, 5);
             record.army = 12;
             w.lists.AddRecord(record);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReinforcementWorld w;
        c.setUp(w);
        // The armies placed by the set-up are noted first. Afterwards an army counts as new when
        // its area held none or a different one before.
        std::vector<const CUnitArmy*> before;
        for (int id = 0; id < w.map.GetNumAreas(); ++id)
            before.push_back(w.map.GetArea(id)->GetArmy());
        // The result tells that the trigger had records, not that an army appeared: it is true for
        // the cases that expect none as well. The list is used up either way, so a dropped record
        // gets no second chance and the second call returns false.
        EXPECT_TRUE(w.lists.SpawnTrigger(5));
        std::vector<std::pair<int, int>> appeared;
        for (int id = 0; id < w.map.GetNumAreas(); ++id) {
            const CUnitArmy* army = w.map.GetArea(id)->GetArmy();
            if (army && army != before[size_t(id)]) {
                // The map is 7 cells wide, so area 16 is column 2, row 2.
                appeared.emplace_back(id % 7, id / 7);
                EXPECT_EQ(army->GetOwner(), w.blue);
                EXPECT_EQ(w.map.GetArea(id)->GetOwner(), w.blue);
            }
        }
        std::vector<std::pair<int, int>> expected = c.expected;
        // The scan above runs by area id, this sort by column and then row. The two orders agree
        // here because the cells of a pair lie in the same row.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(appeared, expected);
        // Blue has no army at the start, so its living infantry and navies together are the ones
        // that have just appeared.
        EXPECT_EQ(w.blue->GetLivingArmies(1) + w.blue->GetLivingArmies(31), int(expected.size()));
        EXPECT_EQ(w.lists.FindTriggerList(5), nullptr);
        EXPECT_FALSE(w.lists.SpawnTrigger(5)) << "a trigger's armies appear once";
    }
}

TEST(EntityReinforcement, ATriggeredArmyTakesTheRecordsValuesAndTheArea)
{
    ReinforcementWorld w;
    // Red owns the area beforehand, which lets the test see it change hands.
    w.Own(w.Area(2, 2), w.red);
    ReinforcementRecord record = w.Record(2, 2, 0, 5);
    record.level = 3;
    // Stored as 4 and read back as 5, because the lowest bit is flipped.
    record.storedDirection = 4;
    record.deathTrigger = 8;
    record.strength = 50;
    record.role = 2;
    record.aiMode = 3;
    record.aiSeaMode = 2;
    record.aiConfig = 6;
    record.generalId = 1;
    record.militaryRank = 2;
    record.nobilityRank = 1;
    record.skillLevels = {2, 0, 0, 0, 0};
    // A 0 leaves its slot empty, here the middle one of three.
    record.equipment = {1, 0, 3};
    w.lists.AddRecord(record);
    ASSERT_TRUE(w.lists.SpawnTrigger(5));

    const CUnitArmy* army = w.Area(2, 2).GetArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetLevel(), 3);
    EXPECT_EQ(army->GetDirection(), 5);
    EXPECT_EQ(army->GetDeathTrigger(), 8);
    EXPECT_EQ(army->GetStrengthPercent(), 50);
    EXPECT_EQ(army->GetRoleCode(), 2);
    EXPECT_EQ(army->GetAIMode(), 3);
    EXPECT_EQ(army->GetAISeaMode(), 2);
    EXPECT_EQ(army->GetAIConfigId(), 6);
    // A new army has no movement and counts as having acted, so it does not move or fight in the
    // turn in which it appears.
    EXPECT_EQ(army->GetMovement(), 0);
    EXPECT_TRUE(army->HasActed());
    const CGeneral* general = army->GetGeneral();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->GetSkillLevelByIndex(0, false), 2);
    EXPECT_EQ(general->GetSkillLevelByIndex(1, false), 1) << "a skill left at 0 starts at level 1";
    EXPECT_NE(general->GetEquipment(0), nullptr);
    EXPECT_EQ(general->GetEquipment(1), nullptr);
    EXPECT_NE(general->GetEquipment(2), nullptr);
    EXPECT_EQ(w.Area(2, 2).GetOwner(), w.blue);
    // Ownership is kept twice, in the area and in each country's list of areas. Both must follow:
    // the area is gone from red's list and stands in blue's once, without a duplicate.
    EXPECT_EQ(std::count(w.red->GetAreas().begin(), w.red->GetAreas().end(), &w.Area(2, 2)), 0);
    EXPECT_EQ(std::count(w.blue->GetAreas().begin(), w.blue->GetAreas().end(), &w.Area(2, 2)), 1);
}

TEST(EntityReinforcement, DamagedRecordValuesAreRefusedWithAReport)
{
    // Gives the record a valid general and ranks, so that a case can then spoil a single value and
    // see the effect of that one.
    const auto general = [](ReinforcementRecord& r) { r.generalId = 1, r.militaryRank = 1, r.nobilityRank = 1; };
    const struct {
        const char* what = nullptr;
        std::function<void(ReinforcementRecord&)> damage;
        // The loss is kept as small as the damage allows. A bad level costs the whole army, a bad
        // general or rank costs the general but not the army, and a bad skill level or piece of
        // equipment costs just that value.
        bool appears = false;
        bool withGeneral = false;
        const char* report = nullptr;
    } cases[] = {
        {"a level the army does not have", [](ReinforcementRecord& r) { r.level = 40; }, false, false, "level 40"},
        {"an unknown general", [](ReinforcementRecord& r) { r.generalId = 77; }, true, false, "general 77"},
        {"an unknown rank", [&](ReinforcementRecord& r) { general(r), r.militaryRank = 50; }, true, false,
         "military rank 50"},
        {"a skill level the skill does not have keeps the skill",
         [&](ReinforcementRecord& r) { general(r), r.skillLevels[0] = 9; }, true, true, "no level 9"},
        {"unknown equipment leaves the slot empty", [&](ReinforcementRecord& r) { general(r), r.equipment[1] = -4; },
         true, true, "equipment -4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReinforcementWorld w;
        ReinforcementRecord record = w.Record(2, 2, 0, 5);
        c.damage(record);
        w.lists.AddRecord(record);
        // The log starts after the record has been added, so the expected report has to come from
        // the spawning and not from AddRecord.
        LogCapture log;
        EXPECT_TRUE(w.lists.SpawnTrigger(5));
        const CUnitArmy* army = w.Area(2, 2).GetArmy();
        EXPECT_EQ(army != nullptr, c.appears);
        EXPECT_TRUE(log.Reported(c.report));
        if (!army)
            continue;
        ASSERT_EQ(army->GetGeneral() != nullptr, c.withGeneral);
        if (c.withGeneral) {
            // The refused level 9 falls back to 1, as an unset level of 0 does in the other case
            // with a general.
            EXPECT_EQ(army->GetGeneral()->GetSkillLevelByIndex(0, false), 1);
            EXPECT_EQ(army->GetGeneral()->GetEquipment(1), nullptr);
        }
    }
}

TEST(EntityReinforcement, TheOwnerDeploysItsDueRecordsByCommand)
{
    const struct {
        const char* what = nullptr;
        int mode = 0;
        std::function<void(ReinforcementWorld&)> setUp;
        int level = 0;
        // Whether the record itself is deployed. If it is not, the command still succeeds and
        // recruits a plain army of level 1.
        bool used = false;
    } cases[] = {
        {"the city's list", BattleCommand::RECRUIT_AREA_LIST,
         [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(1, 1, 2);
             record.level = 2;
             // The death trigger and the direction mark the army as coming from the record: a
             // plain recruit has trigger 0 and direction 1, this one has trigger 4 and direction
             // 3, the stored 2 with its lowest bit flipped.
             record.deathTrigger = 4;
             record.storedDirection = 2;
             w.lists.AddRecord(record);
         },
         2, true},
        {"the country's pool", BattleCommand::RECRUIT_COUNTRY_POOL,
         [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(-1, 0, 3);
             // Round 3 equals the current round and is already due, so the limit is inclusive.
             record.level = 2;
             record.deathTrigger = 4;
             record.storedDirection = 2;
             w.lists.AddRecord(record);
         },
         2, true},
        {"a level-0 record deploys at level 1 and is used up", BattleCommand::RECRUIT_AREA_LIST,
         [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(1, 1, 1);
             // A plain recruit has level 1 too, so here it is the death trigger that shows the
             // record was used.
             record.level = 0;
             record.deathTrigger = 4;
             record.storedDirection = 2;
             w.lists.AddRecord(record);
         },
         1, true},
        {"a record whose round has not come", BattleCommand::RECRUIT_AREA_LIST,
         [](ReinforcementWorld& w) { w.lists.AddRecord(w.Record(1, 1, 4)); }, 1, false},
        {"another country's record", BattleCommand::RECRUIT_AREA_LIST,
         [](ReinforcementWorld& w) {
             ReinforcementRecord record = w.Record(1, 1, 1);
             record.countryId = 2;
             w.lists.AddRecord(record);
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReinforcementWorld w;
        c.setUp(w);
        // Area 8 is blue's city: row 1 times 7 cells plus column 1.
        EXPECT_TRUE(w.Run({BattleCommand::RECRUIT, 8, 8, 1, 0, c.mode}, false));
        w.BlueCity().EnterArmy();
        const CUnitArmy* army = w.BlueCity().GetArmy();
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->GetLevel(), c.level);
        EXPECT_EQ(army->GetDeathTrigger(), c.used ? 4 : 0);
        EXPECT_EQ(army->GetDirection(), c.used ? 3 : 1);
        // A record that was used is removed, so it cannot be deployed twice. One that is not due
        // or belongs to another country stays where it is.
        EXPECT_EQ(w.lists.CountRecords(), c.used ? 0 : 1);
        // Material ends at 1000 in every case, including those where the record is not used.
        EXPECT_EQ(w.blue->GetMaterial(), 1000);
    }
}

TEST(EntityReinforcement, AtTheEndOfATurnTheDueRecordsOfThatCountryWait)
{
    ReinforcementWorld w;
    // Round 3: blue's list at (2, 2) is due, red's at (3, 2) too, blue's at (4, 2) is not yet.
    for (int round : {3, 3, 6})
        w.lists.AddRecord(w.Record(2, 2, round));
    ReinforcementRecord red = w.Record(3, 2, 2);
    red.countryId = 2;
    w.lists.AddRecord(red);
    w.lists.AddRecord(w.Record(4, 2, 5));
    for (int round : {3, 4, 6})
        w.lists.AddRecord(w.Record(-1, 0, round));
    // Asking with Get leaves an empty list behind, whereas Find gives null when there is none.
    // This list and red's card list below are there for the end of the turn to clear away.
    w.lists.GetAreaList(w.Id(0, 4));
    w.lists.AddCardEntry({11, 1, 2});
    w.lists.GetCardList(2);

    w.lists.EndOfTurn(1);
    EXPECT_EQ(Rounds(*w.lists.FindAreaList(w.Id(2, 2))), (std::vector<int>{4, 4, 6}));
    EXPECT_EQ(Rounds(*w.lists.FindAreaList(w.Id(3, 2))), (std::vector<int>{2})) << "another country's";
    EXPECT_EQ(Rounds(*w.lists.FindAreaList(w.Id(4, 2))), (std::vector<int>{5})) << "not due";
    // The pool follows the same rule as an area list: the postponed 3 pushes the 4 on to 5, and
    // the 6 stays because of the gap.
    EXPECT_EQ(Rounds(*w.lists.FindCountryPool(1)), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(w.lists.FindAreaList(w.Id(0, 4)), nullptr) << "an empty list goes";
    // Red's empty card list goes although it is blue's turn that ends: postponing is bound to the
    // country, clearing empty lists is not.
    EXPECT_EQ(w.lists.FindCardList(2), nullptr);
    EXPECT_EQ(w.lists.FindCardList(1)->GetEntry(0)->round, 2) << "cards wait where they are";

    w.lists.RemoveFirstCard(*w.blue);
    // Red has no card list at this point, so the call has to cope with a missing one.
    w.lists.RemoveFirstCard(*w.red);
    w.lists.EndOfTurn(2);
    EXPECT_EQ(w.lists.FindCardList(1), nullptr);
    // Red's record moves by a single round, from 2 to 3, and not past the current round 3.
    EXPECT_EQ(Rounds(*w.lists.FindAreaList(w.Id(3, 2))), (std::vector<int>{3}));
    // Three records at (2, 2), one at (3, 2), one at (4, 2) and three in the pool: postponing
    // moves records but loses none.
    EXPECT_EQ(w.lists.CountRecords(), 8);
}

TEST(EntityReinforcement, ABattleWhoseReinforcementNamesAnArmyOutsideTheTablesIsRefused)
{
    // The values 0 and 43 lie just outside the allowed range at either end, and 7000 far beyond
    // it. The first reinforcement in the description is valid, so a single bad record is enough to
    // refuse the whole battle.
    for (int army : {0, 43, 7000}) {
        SCOPED_TRACE(army);
        SampleBattle m;
        LogCapture log;
        EXPECT_FALSE(m.FromDescription(R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
          "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                        {"id": 2, "setting": 2, "side": 2, "defeatRule": 1}],
          "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
          "reinforcements": [{"army": 1, "level": 1, "country": 2, "round": 1},
                             {"army": )" + std::to_string(army) + R"(, "level": 1, "country": 2, "round": 2}]})"));
        EXPECT_TRUE(log.Reported("a reinforcement of country 2 names army " + std::to_string(army) + ", outside 1..42"));
    }
}

TEST(EntityReinforcement, TheSaveWritesTheLiveListsInTheirOrderAndLoadsThemBack)
{
    // The level tells the records apart.
    const std::string battle = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
      "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                    {"id": 2, "setting": 2, "side": 2, "defeatRule": 1}],
      "buildings": [{"cell": [3, 2], "building": 1, "owner": 1}, {"cell": [9, 6], "building": 1, "owner": 2}],
      "reinforcements": [
        {"cell": [5, 5], "army": 1, "level": 1, "country": 1, "round": 3},
        {"army": 1, "level": 2, "country": 2, "round": 1},
        {"army": 1, "level": 3, "country": 1, "round": 2},
        {"cell": [6, 5], "army": 1, "level": 4, "country": 1, "trigger": 7},
        {"cell": [6, 6], "army": 1, "level": 5, "country": 1, "trigger": 3},
        {"cell": [5, 5], "army": 1, "level": 6, "country": 1, "round": 1},
        {"cell": [2, 2], "army": 1, "level": 7, "country": 1, "round": 2}],
      "reinforcementCards": [{"card": 1, "country": 2, "round": 2}, {"card": 2, "country": 1, "round": 3},
                             {"card": 3, "country": 1, "round": 1}]})";
    SampleBattle first;
    ASSERT_TRUE(first.FromDescription(battle));
    const CBattleBody saved = first.battle.SerializeBattleData();
    std::vector<int> levels;
    for (const CBattleBody::ReinforcementRecord& bytes : saved.reinforcements)
        levels.push_back(ReinforcementRecord::Read(bytes).level);
    // Area (5, 5) is named first and so comes first, its rounds 1 and 3 giving levels 6 and 1,
    // followed by (2, 2) with 7. Then come the pools, country 1 with 3 and country 2 with 2, and
    // last trigger 3 with 5 and trigger 7 with 4.
    EXPECT_EQ(levels, (std::vector<int>{6, 1, 7, 3, 2, 5, 4}))
        << "area lists as created, pools and trigger lists by ascending id";
    std::vector<int> cards;
    for (const CBattleBody::ReinforcementEntry& bytes : saved.reinforcementEntries)
        cards.push_back(ReinforcementEntry::Read(bytes).cardId);
    // Cards go by country and then by round: country 1 has card 3 for round 1 and card 2 for round
    // 3, and country 2 follows with card 1.
    EXPECT_EQ(cards, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(saved.header.reinforcementCount, 7);
    EXPECT_EQ(saved.header.reinforcementEntryCount, 3);

    SampleBattle second;
    const std::vector<uint8_t> bytes = saved.Serialize(CBattleBody::Form::Save);
    ASSERT_TRUE(second.battle.ParseBattleData(bytes.data(), bytes.size(), false, false));
    // Saving the loaded battle must give the same data again. That includes the order of the
    // lists, so loading has to create the area lists in the order in which they were saved.
    EXPECT_EQ(second.battle.SerializeBattleData(), saved);
    const CEntityReinforcement& lists = second.battle.GetWorld().reinforcements;
    // The lists are also asked directly, to show that the loaded records can be found under their
    // trigger, country and card owner.
    EXPECT_EQ(lists.FindTriggerList(7)->GetCount(), 1);
    EXPECT_EQ(lists.FindCountryPool(2)->GetRecord(0)->level, 2);
    EXPECT_EQ(lists.FindCardList(1)->GetCount(), 2);
}
