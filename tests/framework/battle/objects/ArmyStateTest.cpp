/*
 * Exercises the state an army carries from turn to turn: hit points, experience, morale, status
 * effects and the byte record it is saved as. Every test builds its own fixture on the same small
 * map, places armies and drives them by direct calls, with BeginTurn and EndTurn standing for the
 * passing of rounds. In the record tests SaveRecord fills a fixed byte block, PlaceFromRecord
 * builds a new army from it on an empty area, and LoadRecord applies one to a standing army; a
 * refusal shows as null or false plus a logged reason.
 */
#include "framework/battle/objects/UnitArmy.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Column 0 is the sea where the transport check puts its army, and area (2, 1) is the city of the
// morale test, so the coordinates in the tests depend on this layout.
const char* const kStateMap = "size 5 3\n"
                         "grid\n"
                         "~ . . . .\n"
                         "~ . . . .\n"
                         "~ . . . .\n"
                         "end\n"
                         "city 2 1 1\n";

TEST(ArmyState, HitPointPercentAndItsEdges)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    struct {
        int percent = 0;
        int hp = 0;
        int reported = 0;
    } const cases[] = {{100, 200, 100}, {50, 100, 50}, {1, 2, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        army.SetHPPercent(c.percent);
        EXPECT_EQ(army.GetHP(), c.hp) << c.percent;
        EXPECT_EQ(army.GetHPPercent(), c.reported) << c.percent;
    }
    // 1 of 200 is half a percent, which whole-number division would turn into 0, the value the
    // table above reports for an army with no hit points left.
    army.SetHPPercent(100);
    army.Damage(199);
    EXPECT_EQ(army.GetHPPercent(), 1) << "1 hit point of 200 still shows as 1 %";
    EXPECT_FALSE(army.Damage(0));
    army.Heal(1000);
    EXPECT_EQ(army.GetHP(), 200) << "healing stops at the maximum";
    // The result is the computed share, 10 percent of 200, even though the army is already full
    // and gains nothing.
    EXPECT_EQ(army.HealPercent(10), 20);
    EXPECT_TRUE(army.Damage(500));
    EXPECT_EQ(army.GetHP(), 0);

    // A tiny share of a small army leaves one hit point.
    BattleFixture g(kStateMap);
    CUnitArmy& small = g.AddArmy(1, 1, CUnitArmy::INFANTRY, g.blue);
    // Strength scales the maximum: 200 x 25 / 100 = 50. One percent of that would be cut to 0, so
    // SetHPPercent raises it to one hit point; only an explicit 0 percent gives 0.
    small.SetStrengthPercent(25);
    EXPECT_EQ(small.GetMaxHP(), 50);
    small.SetHPPercent(1);
    EXPECT_EQ(small.GetHP(), 1) << "50 x 1 is below 100";
    small.SetStrengthPercent(0);
    EXPECT_EQ(small.GetStrengthPercent(), 100) << "below 1 means full strength";
}

TEST(ArmyState, BurningAndDamageOverTimeNeverDestroy)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    army.Damage(170);
    army.BurnDamage(1);
    EXPECT_EQ(army.GetHP(), 1) << "35 burn damage on 30 hit points";
    army.SetHPPercent(100);
    // The loss is 60 percent of the maximum, not of what is left: 200 - 120 = 80, and the next 120
    // exceeds 80, so one hit point stays. Sixty percent of the remaining 80 would have left 32.
    army.SetDamageOverTime(2, 60, 1);
    EXPECT_EQ(army.GetBuffEffectId(), 106);
    army.BeginTurn();
    EXPECT_EQ(army.GetHP(), 80);
    army.EndTurn();
    army.BeginTurn();
    EXPECT_EQ(army.GetHP(), 1) << "the loss reaches the hit points: one is left";
    army.EndTurn();
    EXPECT_EQ(army.GetDamageOverTimeRounds(), 0);
    EXPECT_EQ(army.GetBuffEffectId(), 0);

    CUnitArmy& tower = f.AddArmy(3, 1, 6, f.blue);
    tower.BurnDamage(1);
    EXPECT_EQ(tower.GetHP(), tower.GetMaxHP()) << "structures do not burn";
}

TEST(ArmyState, ExperienceRaisesLevelsAndStopsAtTheTop)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_FALSE(army.AddExp(0, true));
    EXPECT_FALSE(army.AddExp(59, true));
    EXPECT_EQ(army.GetLevel(), 1);
    // 59 + 200 passes level 1 (60) and level 2 (100): level 3 is the top, experience ends at 0.
    EXPECT_TRUE(army.AddExp(200, true));
    EXPECT_EQ(army.GetLevel(), 3);
    // Taking 60 and 100 from 259 leaves 99, which are dropped because there is no further level to
    // fill.
    EXPECT_EQ(army.GetExp(), 0);
    EXPECT_EQ(army.GetMaxHP(), 240);
    EXPECT_FALSE(army.AddExp(50, true)) << "nothing above the top";

    CUnitArmy& veteran = f.AddArmy(1, 2, CUnitArmy::INFANTRY, f.blue);
    // Researched veterans: +50 % experience.
    ASSERT_TRUE(f.blue->GetCountryTech().Load([] {
        // The returned block is a temporary, so the pointer given to Load is valid only during
        // that call. The tech applies to the whole country and is loaded after the first army's
        // checks: with half as much again, its 59 points would already have passed 60.
        CCountryTech::Block block{};
        RecordBytes::PutI32(block.data(), 0, 2);
        RecordBytes::PutU16(block.data(), 12, 1);
        RecordBytes::PutU16(block.data(), 14, 2);
        return block;
    }().data()));
    // 40 x 1.5 = 60 meets the need of level 1 exactly; reaching it is enough, and nothing is
    // carried over.
    EXPECT_TRUE(veteran.AddExp(40, true));
    EXPECT_EQ(veteran.GetLevel(), 2);
    EXPECT_EQ(veteran.GetExp(), 0);

    CUnitArmy& garrison = f.AddArmy(3, 1, CUnitArmy::DEFENSE, f.blue);
    EXPECT_FALSE(garrison.AddExp(500, true)) << "defences gain no experience";
}

TEST(ArmyState, MoraleImmunityAndTheSteadyFeatureAtHome)
{
    BattleFixture f(kStateMap);
    f.Area(2, 1).SetBuilding(f.MakeBuilding(1, 2, 1));
    f.Area(2, 1).SetOwner(f.blue);
    CUnitArmy& steady = f.AddArmyOfSetting(2, 1, 2, f.blue);
    CUnitArmy& plain = f.AddArmy(3, 0, CUnitArmy::INFANTRY, f.blue);
    // Both areas are linked to the city and both armies get the same morale, so the differing
    // results show that the link alone does not soften confusion.
    f.Area(3, 0).SetCityLink(&f.Area(2, 1));
    f.Area(2, 1).SetCityLink(&f.Area(2, 1));
    steady.SetMorale(-3, 2);
    plain.SetMorale(-3, 2);
    EXPECT_EQ(steady.GetEffectiveMorale(), -2) << "confusion softens in a city of its own country";
    EXPECT_EQ(plain.GetEffectiveMorale(), -3);

    f.blue->SetWonderUsed(f.context.GetSettings().GetWonderSetting(2));
    plain.RefreshMorale();
    EXPECT_EQ(plain.GetEffectiveMorale(), 0) << "the wonder's immunity to low morale";
    // Cleared before the wear-off check at the end, where the immunity would hide the -1 from the
    // start.
    f.blue->SetWonderUsed(nullptr);
    plain.AddMorale(+5, 2);
    EXPECT_EQ(plain.GetMorale(), 1) << "morale stays within -3..1";

    CUnitArmy& defence = f.AddArmy(4, 1, CUnitArmy::DEFENSE, f.blue);
    defence.SetMorale(-3, 3);
    EXPECT_EQ(defence.GetEffectiveMorale(), 0);
    EXPECT_EQ(defence.GetMoraleRounds(), 0);

    // Morale wears off with the rounds.
    plain.SetMorale(-1, 2);
    // The rounds are counted down at turn start, without any EndTurn: going from 2 to 1 keeps the
    // morale, going from 1 to 0 clears it.
    plain.BeginTurn();
    EXPECT_EQ(plain.GetEffectiveMorale(), -1);
    plain.BeginTurn();
    EXPECT_EQ(plain.GetEffectiveMorale(), 0);
}

TEST(ArmyState, TurnsRefreshMovementAndCountDownStatus)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_TRUE(army.HasActed()) << "a new army waits for its owner's next turn";
    army.BeginTurn();
    EXPECT_FALSE(army.HasActed());
    EXPECT_EQ(army.GetMovement(), 3);
    EXPECT_EQ(army.GetRoundsLived(), 1);
    army.EndTurn();
    EXPECT_TRUE(army.HasActed());
    EXPECT_EQ(army.GetMovement(), 0);

    // One round of chaos covers one full turn: it still holds when BeginTurn would hand out
    // movement, and it is gone by the following BeginTurn.
    army.SetChaosRounds(1);
    army.BeginTurn();
    EXPECT_TRUE(army.HasActed()) << "chaos keeps it from acting";
    EXPECT_EQ(army.GetMovement(), 0);
    army.EndTurn();
    army.BeginTurn();
    EXPECT_EQ(army.GetMovement(), 3);

    // The healing feature of the sea transport works while it carries the army.
    CUnitArmy& carried = f.AddArmy(0, 1, CUnitArmy::INFANTRY, f.blue);
    carried.Damage(100);
    carried.EndTurn();
    EXPECT_EQ(carried.GetHP(), 120);

    // A structure under construction rises after its rounds.
    f.Area(3, 1).SetBuilding(f.MakeBuilding(6, 3, 1));
    CUnitArmy& tower = f.AddArmy(3, 1, 6, f.blue);
    // The rounds are counted on the army while the flag sits on the building of the same area.
    // BeginTurn takes 2 to 1 and then to 0, and only then clears the flag.
    tower.SetConstructionRounds(2);
    f.Area(3, 1).GetBuilding()->SetUnderConstruction(true);
    tower.BeginTurn();
    EXPECT_TRUE(f.Area(3, 1).GetBuilding()->IsUnderConstruction());
    tower.BeginTurn();
    EXPECT_FALSE(f.Area(3, 1).GetBuilding()->IsUnderConstruction());
}

TEST(ArmyState, RecordsRoundTripByteForByte)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    // 70 points pass the 60 of level 1 and leave 10, so level and experience both differ from a
    // new army's. The values set below are nonzero for the same reason: a field that loading skips
    // can then show up between the two records.
    army.AddExp(70, true);
    army.Damage(55);
    army.SetMorale(-1, 2);
    army.SetChaosRounds(1);
    army.SetDamageOverTime(2, 10, 1);
    army.SetBurning(1, 3, 2);
    army.SetAIMode(4);
    army.SetAISeaMode(2);
    army.SetAIPriority(-3);
    army.SetAITargetArea(77);
    army.SetAIConfig(9);
    army.SetRoleCode(1);
    army.SetPathLength(3);
    army.AssignNewGeneral(1, 2, 2);
    ASSERT_TRUE(army.GetGeneral()->SetEquipmentById(0, 1));
    ASSERT_TRUE(army.GetGeneral()->SetEquipmentById(2, 3));
    army.GetGeneral()->SetSkillLevel(0, 2);
    army.RefreshMaxHP();
    const int attack = army.GetAttack();
    const int defense = army.GetDefense();

    CUnitArmy::Record saved{};
    // The caller puts the area id into bytes 0-1 itself, here and for the second record, so that
    // both blocks can be compared whole.
    RecordBytes::PutU16(saved.data(), 0, uint16_t(army.GetAreaID()));
    army.SaveRecord(saved);
    EXPECT_EQ(saved[2], 1) << "the army kind";
    EXPECT_EQ(saved[3], 2) << "the level";
    EXPECT_EQ(RecordBytes::GetI16(saved.data(), 16), 1) << "the general";
    EXPECT_EQ(saved[26], 2) << "the first skill's level, without the slot-0 boost";
    EXPECT_EQ(saved[40], 1 | 3 << 2) << "burning in bits 0-1, its country in bits 2-7";

    // PlaceFromRecord refuses an area where an army stands, so the first army has to go. Its
    // attack and defense were read beforehand for the comparison with the copy.
    f.Area(1, 1).RemoveArmy();
    CUnitArmy* copy = CUnitArmy::PlaceFromRecord(f.context, saved, f.Area(1, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(f.Area(1, 1).GetArmy(), copy);
    CUnitArmy::Record again{};
    RecordBytes::PutU16(again.data(), 0, uint16_t(copy->GetAreaID()));
    copy->SaveRecord(again);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(copy->GetAttack(), attack);
    EXPECT_EQ(copy->GetDefense(), defense);
}

TEST(ArmyState, DamagedRecordsAreRefusedWithAReason)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    CUnitArmy::Record good{};
    army.SaveRecord(good);
    struct {
        const char* what = nullptr;
        int offset = 0;
        uint8_t value = 0;
        const char* reason = nullptr;
    } const cases[] = {
        {"kind 0", 2, 0, "army kind 0 is outside 1..42"},
        {"kind 43", 2, 43, "army kind 43 is outside 1..42"},
        {"a negative kind", 2, uint8_t(-5), "army kind -5 is outside 1..42"},
        {"the garrison kind", 2, 41, "names a garrison"},
        {"a kind without setting", 2, 12, "army kind 12 has no setting"},
        {"a level without setting", 3, 7, "has no level 7"},
    };
    CUnitArea& empty = f.Area(3, 1);
    empty.SetOwner(f.blue);
    // Each row damages one byte of a fresh copy and captures its own log, so a reason cannot come
    // from an earlier row. The kind is read as a signed byte: the stored 251 is reported as -5.
    for (const auto& c : cases) {
        CUnitArmy::Record record = good;
        record[size_t(c.offset)] = c.value;
        LogCapture log;
        EXPECT_EQ(CUnitArmy::PlaceFromRecord(f.context, record, empty), nullptr) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what;
        EXPECT_EQ(empty.GetArmy(), nullptr) << c.what << ": the area stays empty";
    }
    LogCapture occupied;
    EXPECT_EQ(CUnitArmy::PlaceFromRecord(f.context, good, f.Area(1, 1)), nullptr);
    EXPECT_TRUE(occupied.Reported("stands there already"));
    EXPECT_EQ(f.Area(1, 1).GetArmy(), &army);
    // An army already standing refuses a damaged record and stays as it was.
    struct {
        const char* what = nullptr;
        int offset = 0;
        int16_t value = 0;
        const char* reason = nullptr;
    } const states[] = {
        {"a level without setting", 3, 9, "has no level 9"},
        {"negative hit points", 12, -5, "hit points -5 of 200"},
        {"hit points above the maximum", 12, 201, "hit points 201 of 200"},
        {"a negative maximum", 14, -1, "hit points 200 of -1"},
        {"morale below confusion", 44, -4, "morale -4 is outside -3..1"},
        {"morale above 1", 44, 2, "morale 2 is outside -3..1"},
        {"a negative strength", 10, -20, "strength -20 percent"},
    };
    for (const auto& c : states) {
        CUnitArmy::Record record = good;
        // Offsets 10, 12 and 14 hold two-byte numbers, while level at 3 and morale at 44 take one
        // byte, where a two-byte write would also change the neighbour. -5 is stored as 65531 and
        // -4 as 252, and both are read back as negative.
        if (c.offset == 10 || c.offset == 12 || c.offset == 14)
            RecordBytes::PutU16(record.data(), c.offset, uint16_t(c.value));
        else
            record[size_t(c.offset)] = uint8_t(c.value);
        LogCapture log;
        EXPECT_FALSE(army.LoadRecord(record)) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what;
        // The values are read back after every row because LoadRecord must refuse before any
        // damaged value reaches the army.
        EXPECT_EQ(army.GetLevel(), 1) << c.what;
        EXPECT_EQ(army.GetHP(), 200) << c.what;
        EXPECT_EQ(army.GetMaxHP(), 200) << c.what;
        EXPECT_EQ(army.GetMorale(), 0) << c.what;
    }
}

TEST(ArmyState, ARecordedCorpsGeneralComesFromTheCorpsAndAnUnknownOneIsLeftOut)
{
    BattleFixture f(kStateMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    CUnitArmy::Record record{};
    army.SaveRecord(record);
    RecordBytes::PutU16(record.data(), 16, 99);
    record[18] = 0;
    record[19] = 1;
    f.Area(1, 1).RemoveArmy();
    // An unknown general does not cost the army its place: it is set up all the same, only without
    // a general.
    const CUnitArmy* unknown = CUnitArmy::PlaceFromRecord(f.context, record, f.Area(1, 1));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetGeneral(), nullptr) << "no general setting 99";

    // General 1 exists, as the round-trip test assigns it, so the null below comes from bit 2 of
    // byte 47, which marks the general as one of the corps. The bit is or-ed in to keep the rest
    // of that byte.
    RecordBytes::PutU16(record.data(), 16, 1);
    record[47] |= 1 << 2;
    f.Area(1, 1).RemoveArmy();
    const CUnitArmy* withoutCorps = CUnitArmy::PlaceFromRecord(f.context, record, f.Area(1, 1));
    ASSERT_NE(withoutCorps, nullptr);
    EXPECT_EQ(withoutCorps->GetGeneral(), nullptr) << "the player has no corps here";
}

} // namespace
