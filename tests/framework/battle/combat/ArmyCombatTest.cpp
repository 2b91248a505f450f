/*
 * Checks the combat values an army reports (attack, defence, dodge, criticals, hit points,
 * mobility) as bonuses are stacked on it. Each test builds its own battlefield from kCombatMap,
 * places armies by column and row, and changes technology, research, generals or morale before
 * reading a value. The expected numbers are whole, with fractions cut off. Many steps build on the
 * state left by the step before, so their order matters.
 */
#include "framework/battle/objects/UnitArmy.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/RulesHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Forest (terrain type 2) in the middle, the sea on the left.
const char* const kCombatMap = "size 6 3\n"
                         "grid\n"
                         "~ ~ . . . .\n"
                         "~ ~ . f . .\n"
                         "~ ~ . . . .\n"
                         "end\n";

// Fixture infantry: attack 50, defence 10, 200 hit points; level 2 adds 5 / 2 / 20, level 3
// 10 / 4 / 40. Strength steps of infantry: from 67 % hit points full attack, from 34 % 90 %,
// below 75 %.
struct CombatCase {
    const char* what = nullptr;
    std::function<void(BattleFixture&, CUnitArmy&)> prepare;
    int attack = 0;
    int defense = 0;
};

// Percentages are applied to the base and the result is cut to a whole number: morale -1 leaves 85
// %, so 50 becomes 42.5 and reads 42; morale -2 leaves 70 % of the attack and 90 % of the defence,
// so 35 and 9.
TEST(ArmyCombat, AttackAndDefenseUnderLevelsMoraleStrengthTechnologiesAndGenerals)
{
    const CombatCase cases[] = {
        {"level 1", [](BattleFixture&, CUnitArmy&) {}, 50, 10},
        {"level 2", [](BattleFixture&, CUnitArmy& a) { EXPECT_TRUE(a.SetLevel(2)); }, 55, 12},
        {"level 3", [](BattleFixture&, CUnitArmy& a) { EXPECT_TRUE(a.SetLevel(3)); }, 60, 14},
        {"high morale", [](BattleFixture&, CUnitArmy& a) { a.SetMorale(1, 3); }, 55, 10},
        {"morale -1", [](BattleFixture&, CUnitArmy& a) { a.SetMorale(-1, 3); }, 42, 10},
        {"morale -2", [](BattleFixture&, CUnitArmy& a) { a.SetMorale(-2, 3); }, 35, 9},
        {"confusion keeps the attack and lowers the defence", [](BattleFixture&, CUnitArmy& a) { a.SetMorale(-3, 3); },
         50, 8},
        {"morale -2 and surrounded is confusion", [](BattleFixture&,
                                                     CUnitArmy& a) {
             a.SetMorale(-2, 3);
             // The penalty turns morale -2 into the same 50 and 8 as morale -3: the attack is full
             // again, although morale -2 alone would cut it to 35.
             a.SetMoralePenalty(2);
         },
         50, 8},
        {"flanked at morale 0", [](BattleFixture&, CUnitArmy& a) { a.SetMoralePenalty(1); }, 42, 10},
        {"half strength strikes at 90 %", [](BattleFixture&, CUnitArmy& a) { a.SetHPPercent(50); }, 45, 10},
        {"a third strikes at 75 %", [](BattleFixture&, CUnitArmy& a) { a.SetHPPercent(30); }, 37, 10},
        {"the step scales the whole percent: 85 x 90 / 100", [](BattleFixture&,
                                                                CUnitArmy& a) {
             // 85 x 90 / 100 is 76.5, cut to 76, and 50 x 76 / 100 gives 38. Scaling the attack
             // twice would give 42 and then 37, so the case tells the two ways apart.
             a.SetMorale(-1, 3);
             a.SetHPPercent(50);
         },
         38, 10},
        {"technology: the higher type's attack wins", [](BattleFixture& f,
                                                          CUnitArmy&) {
             // Three technologies at level 1 together bring 6 attack and 3 defence; the effects
             // are rebuilt after the levels are set so that they follow from the new levels.
             f.blue->GetTechnology().SetLevel(0, 1);
             f.blue->GetTechnology().SetLevel(1, 1);
             f.blue->GetTechnology().SetLevel(6, 1);
             f.blue->GetTechnology().RebuildEffects();
         },
         56, 13},
        {"research of infantry drill: attack +20 %, defence +10 %", [](BattleFixture& f,
                                                                       CUnitArmy&) {
             // A failed ASSERT_TRUE only leaves this lambda, so the two checks of the case still
             // run. 50 x 120 % is 60 and 10 x 110 % is 11.
             ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1}).data()));
         },
         60, 11},
        {"general 1: (40 + 20) / 4 attack percent and his own aura of 5", [](BattleFixture&,
                                                                           CUnitArmy& a) {
             // Rank 0 and title level 3. The attack comes to 55 x 119 / 100 = 65.45, cut to 65.
             a.AssignNewGeneral(1, 0, 3);
         },
         // (50 + 5) x (100 + 15 + 16 / 4 from the nobility) / 100; defence 10 x 110 %.
         65, 11},
    };
    // A fresh battlefield per case keeps the technologies and generals of one case out of the
    // next.
    for (const CombatCase& c : cases) {
        BattleFixture f(kCombatMap);
        CUnitArmy& army = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
        c.prepare(f, army);
        EXPECT_EQ(army.GetAttack(), c.attack) << c.what;
        EXPECT_EQ(army.GetDefense(), c.defense) << c.what;
    }
}

// The armies stay on the field from step to step, so 55 must hold while later generals are added:
// a second bonus counted by mistake would show as 60.
TEST(ArmyCombat, GeneralAurasReachSameSideArmiesWithinTheirRange)
{
    BattleFixture f(kCombatMap);
    CUnitArmy& army = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_EQ(army.GetAttack(), 50);
    // General 1's skill gives infantry on land 5 attack within two cells.
    f.AddArmy(4, 1, CUnitArmy::CAVALRY, f.blue).AssignNewGeneral(1, 0, 1);
    EXPECT_EQ(army.GetAttack(), 55) << "two cells away";
    f.AddArmy(5, 1, CUnitArmy::CAVALRY, f.blue).AssignNewGeneral(1, 0, 1);
    EXPECT_EQ(army.GetAttack(), 55) << "three cells is beyond the range";
    f.AddArmy(3, 0, CUnitArmy::CAVALRY, f.red).AssignNewGeneral(1, 0, 1);
    EXPECT_EQ(army.GetAttack(), 55) << "an enemy general lends nothing";
    CUnitArmy& cavalry = f.AddArmy(3, 2, CUnitArmy::CAVALRY, f.blue);
    EXPECT_EQ(cavalry.GetAttack(), 70) << "the aura is for infantry only";
}

// The infantry starts in a sea column and so is carried; the later army in column 2 is ashore and
// shows what the same research gives on land.
TEST(ArmyCombat, ALandArmyAtSeaFightsWithItsTransport)
{
    BattleFixture f(kCombatMap);
    CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(army.IsTransportedAtSea());
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1, 1}).data()));
    // The transport: defence 4, modes 5, range 1, mobility 4, healing feature; no technology
    // range, no infantry research bonus (the transport is navy).
    EXPECT_EQ(army.GetDefense(), 4);
    EXPECT_EQ(army.GetAttack(), 50) << "the attack stays the army's own";
    EXPECT_EQ(army.GetAttackMode(), 5);
    EXPECT_EQ(army.GetDefenseMode(), 5);
    EXPECT_EQ(army.GetMaxRange(), 1);
    // The flag chooses whose features are asked: true the transport's while the army is carried,
    // false the army's own.
    EXPECT_TRUE(army.HasFeature(10, true));
    EXPECT_FALSE(army.HasFeature(1, true)) << "the fortify feature stays ashore";
    EXPECT_TRUE(army.HasFeature(1, false));
    EXPECT_EQ(army.GetMobility(true), 4 + 1) << "transport mobility plus the researched point";

    CUnitArmy& ashore = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_EQ(ashore.GetMaxRange(), 2) << "ashore the researched range counts";
    EXPECT_EQ(ashore.GetMobility(false), 3 + 1);

    // A sea general's aura raises the defence of armies at sea within one cell.
    CUnitArmy& navy = f.AddArmy(0, 1, CUnitArmy::NAVY, f.blue);
    EXPECT_EQ(navy.GetDefense(), 20);
    f.AddArmy(0, 0, CUnitArmy::NAVY, f.blue).AssignNewGeneral(3, 1, 1);
    // The general adds 6: 20 + 6 here, and 4 + 6 = 10 for the carried infantry at the end.
    EXPECT_EQ(navy.GetDefense(), 26);
    EXPECT_EQ(army.GetDefense(), 4) << "the transported army two cells away is out of range";
    f.Area(1, 1).RemoveArmy();
    CUnitArmy& below = f.AddArmy(0, 2, CUnitArmy::INFANTRY, f.blue);
    EXPECT_EQ(below.GetDefense(), 4) << "the aura's range is one cell";
    f.AddArmy(1, 2, CUnitArmy::NAVY, f.blue).AssignNewGeneral(3, 1, 1);
    EXPECT_EQ(below.GetDefense(), 10) << "a transported army next to the sea general";
}

TEST(ArmyCombat, DodgeFollowsTheGroundAndTheAttackersKind)
{
    // Fixture penalties per terrain type: cavalry 10 x type, artillery 5 x type, navy 100 on land.
    BattleFixture f(kCombatMap);
    CUnitArmy& defender = f.AddArmy(3, 1, CUnitArmy::INFANTRY, f.blue);
    CUnitArmy& cavalry = f.AddArmy(2, 0, CUnitArmy::CAVALRY, f.red);
    CUnitArmy& artillery = f.AddArmy(4, 0, CUnitArmy::ARTILLERY, f.red);
    CUnitArmy& infantry = f.AddArmy(4, 2, CUnitArmy::INFANTRY, f.red);
    CUnitArmy& transported = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.red);
    // The forest is type 2, so cavalry meets 10 x 2 = 20 and artillery 5 x 2 = 10; the general
    // later adds 10 to the cavalry's 20.
    EXPECT_EQ(defender.GetDodge(cavalry), 20);
    EXPECT_EQ(defender.GetDodge(artillery), 10);
    EXPECT_EQ(defender.GetDodge(infantry), 0);
    EXPECT_EQ(defender.GetDodge(transported), 100) << "an attacker at sea counts as navy";
    defender.AssignNewGeneral(1, 0, 1);
    EXPECT_EQ(defender.GetDodge(cavalry), 30) << "the general's infantry dodge on land";
    auto loose = f.MakeArmy(CUnitArmy::INFANTRY);
    EXPECT_EQ(loose->GetDodge(cavalry), 0) << "an army in no area";
}

TEST(ArmyCombat, CriticalChanceAndDamageWithSkillsAndEquipment)
{
    BattleFixture f(kCombatMap);
    CUnitArmy& army = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_EQ(army.GetCritChance(), 5);
    EXPECT_EQ(army.GetCritDamage(), 135);
    army.AssignNewGeneral(1, 0, 1);
    CGeneral& general = *army.GetGeneral();
    EXPECT_EQ(army.GetCritChance(), 12) << "skill 67 gives infantry 7";
    ASSERT_TRUE(general.SetEquipmentById(0, 1));
    ASSERT_TRUE(general.SetEquipmentById(1, 2));
    // The base 5, 7 from the skill and 3 from the equipment; the critical damage gains 10 over its
    // base of 135.
    EXPECT_EQ(army.GetCritChance(), 15) << "equipment chance 3; a negative one is skipped";
    EXPECT_EQ(army.GetCritDamage(), 145);
    // Equipment 4 in slot 0 raises the critical skill (type 2) to its next level.
    ASSERT_TRUE(general.SetEquipmentById(0, 4));
    // Slot 0 now holds equipment 4 instead of 1, so the share of equipment 1 is gone: the damage
    // falls from 145 to 140 while the higher skill level lifts the chance to 17.
    EXPECT_EQ(army.GetCritChance(), 17);
    EXPECT_EQ(army.GetCritDamage(), 140);
}

TEST(ArmyCombat, HitPointsUnderTechnologyGeneralsResearchAndTheCountryFactor)
{
    BattleFixture f(kCombatMap);
    CUnitArmy& army = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    EXPECT_EQ(army.GetMaxHP(), 200);
    f.blue->GetTechnology().SetLevel(2, 1);
    f.blue->GetTechnology().RebuildEffects();
    // The maximum is refreshed by hand after a technology or research change; assigning and
    // removing a general needs no such call here.
    army.RefreshMaxHP();
    EXPECT_EQ(army.GetMaxHP(), 230);
    army.AssignNewGeneral(1, 1, 1);
    EXPECT_EQ(army.GetMaxHP(), 253) << "rank 1 adds 10 %";
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1, 1}).data()));
    army.RefreshMaxHP();
    // The percentages multiply: 230 x 1.1 = 253 and 253 x 1.1 = 278.3, cut to 278.
    EXPECT_EQ(army.GetMaxHP(), 278) << "research adds 10 %";
    EXPECT_EQ(army.GetHP(), 278) << "a healthy army stays healthy";
    // Leaves 139 of 278. Without the rank's 10 % the maximum is 253, and 139 x 253 / 278 = 126.5
    // is cut to 126.
    army.Damage(139);
    army.RemoveGeneral(true);
    EXPECT_EQ(army.GetMaxHP(), 253);
    EXPECT_EQ(army.GetHP(), 126) << "hit points scale down in proportion";
}

TEST(ArmyCombat, MobilityWithTechnologyResearchAndWonders)
{
    BattleFixture f(kCombatMap);
    CUnitArmy& infantry = f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    CUnitArmy& cavalry = f.AddArmy(2, 2, CUnitArmy::CAVALRY, f.blue);
    EXPECT_EQ(infantry.GetMobility(false), 3);
    EXPECT_EQ(cavalry.GetMobility(false), 5);
    f.blue->GetTechnology().SetLevel(3, 2);
    f.blue->GetTechnology().RebuildEffects();
    EXPECT_EQ(cavalry.GetMobility(false), 7) << "cavalry technology level 2";
    EXPECT_EQ(infantry.GetMobility(false), 3);
    f.blue->SetWonderUsed(f.context.GetSettings().GetWonderSetting(1));
    EXPECT_EQ(infantry.GetMobility(false), 5) << "the wonder's infantry march";
    EXPECT_EQ(cavalry.GetMobility(false), 7);
    infantry.SetMovement(4);
    // 4 x 150 % = 6; the 2 points gained are added to the mobility as well, 5 + 2 = 7.
    infantry.AddMovementPercent(50);
    EXPECT_EQ(infantry.GetMovement(), 6);
    EXPECT_EQ(infantry.GetMobility(false), 7) << "the card's bonus counts on";
}

} // namespace
