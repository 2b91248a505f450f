/*
 * Checks what a general adds to the army he leads, and how he gains skills, ranks, equipment and
 * nobility through the corps that holds him. The first tests build a general straight from the
 * standard tables and compare his bonuses with sums worked out by hand. The BankGeneralTest
 * fixture unlocks general 1 in a corps, where mounting moves pieces out of the equipment bank and
 * learning or promotion costs medals. One test lets the bank drop a general whom a battle army
 * still names, and the army must lose its pointer to him.
 */
#include "framework/battle/objects/General.h"

#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plain, forest, mountain, swamp, desert, sea, and forest under a mountain overlay.
const char* const kGrounds = "size 8 2\n"
                             "terrain w base=2 overlay=4:0\n"
                             "grid\n"
                             ". f ^ s X ~ w .\n"
                             ". . . . . . . .\n"
                             "end\n";

TEST(General, AttackBonusByArmyTypeEquipmentAndNobility)
{
    CTestGameContext context(StandardTables());
    CGeneral general(context);
    ASSERT_TRUE(general.Init(1, 0, 1));
    // General 1 leads infantry: battle ability 40, extended 20 for his own army type.
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::INFANTRY), 15);
    // His extended ability counts only for his own army type: infantry gets (40 + 20) / 4 = 15,
    // cavalry 40 / 4 = 10.
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::CAVALRY), 10);
    ASSERT_TRUE(general.SetEquipmentById(0, 1));
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::INFANTRY), 18) << "(40 + 20 + 8 + 6) / 4";
    // Equipment 1 adds 8 to the battle ability and 6 to the extended one. Cavalry gets the 8 only,
    // (40 + 8) / 4 = 12, while infantry's 74 / 4 = 18.5 is cut to 18.
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::CAVALRY), 12);
    ASSERT_TRUE(general.SetEquipmentById(1, 2));
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::INFANTRY), 17) << "a weakening piece counts here";
    EXPECT_EQ(general.GetBattleAbility(), 48) << "but not in the battle ability";
    // Initialising again also empties the equipment slots: 19 is (40 + 20 + 16) / 4, with nothing
    // left of the two pieces.
    ASSERT_TRUE(general.Init(1, 0, 3));
    EXPECT_EQ(general.GetAttackBonus(CUnitArmy::INFANTRY), 19) << "nobility adds 16";
}

TEST(General, GroundSkillsWhileCommandingAnArmy)
{
    // Each bonus is written as the 5 from battle ability plus what the ground skills add. Ground
    // and overlay add up, 3 + 4 for forest under a mountain, but a city replaces the plain ground
    // it stands on: 8, not 2 + 8.
    struct {
        const char* what = nullptr;
        int column = 0;
        bool city = false;
        int bonus = 0;
    } const cases[] = {
        {"plain", 0, false, 5 + 2},      {"forest", 1, false, 5 + 3},   {"mountain", 2, false, 5 + 4},
        {"swamp", 3, false, 5 + 4},      {"desert", 4, false, 5 + 6},   {"sea", 5, false, 5},
        {"forest under a mountain", 6, false, 5 + 3 + 4},               {"in a city", 7, true, 5 + 8},
    };
    for (const auto& c : cases) {
        BattleFixture f(kGrounds);
        if (c.city)
            f.Area(c.column, 0).SetBuilding(f.MakeBuilding(1, c.column, 0));
        // The sea case puts a navy on the water, yet the bonus is asked for infantry in every
        // case, so that the part from battle ability stays at 5.
        const int type = c.column == 5 ? CUnitArmy::NAVY : CUnitArmy::INFANTRY;
        CUnitArmy& army = f.AddArmy(c.column, 0, type, f.blue);
        // General 2 leads cavalry: for infantry only his battle ability 20 counts, a quarter.
        army.AssignNewGeneral(2, 0, 1);
        EXPECT_EQ(army.GetGeneral()->GetAttackBonus(CUnitArmy::INFANTRY), c.bonus) << c.what;
    }
}

TEST(General, DefenseHitPointsHealingCriticalsAndScore)
{
    CTestGameContext context(StandardTables());
    CGeneral general(context);
    ASSERT_TRUE(general.Init(1, 1, 2));
    EXPECT_EQ(general.GetAddHP(), 10);
    // Passing a rank setting asks what the general would add at that rank. His own rank stays 1,
    // as the unchanged query after the equipment shows by building on 10.
    EXPECT_EQ(general.GetAddHP(context.GetSettings().GetMilitaryRankSetting(2)), 20);
    EXPECT_EQ(general.GetAddDefense(), 5);
    EXPECT_EQ(general.GetCritChanceBonus(1), 7);
    EXPECT_EQ(general.GetCritChanceBonus(2), 0);
    EXPECT_EQ(general.GetCritDamageBonus(), 0);
    // 48 x 15 + 20 x 10 + rank 5 + nobility 30 + skills 40.
    EXPECT_EQ(general.GetScore(), 995);
    ASSERT_TRUE(general.SetEquipmentById(0, 1));
    ASSERT_TRUE(general.SetEquipmentById(1, 2));
    EXPECT_EQ(general.GetAddHP(), 25);
    EXPECT_EQ(general.GetAddDefense(), 10);
    EXPECT_EQ(general.GetRecover(), 4);
    EXPECT_EQ(general.GetCritChanceBonus(2), 3);
    EXPECT_EQ(general.GetCritDamageBonus(), 10);
    EXPECT_EQ(general.GetExtendBattleAbility(), 26);
    // 56 x 15 + 26 x 10 + 5 + 30 + skills 20 + 30 (the first boosted only for buffs) + 60.
    EXPECT_EQ(general.GetScore(), 840 + 260 + 5 + 30 + 40 + 60);
    EXPECT_EQ(general.FindEquipmentBuff(9)->type, 9);
    std::vector<const BuffSetting*> buffs;
    general.CollectGeneralBuffs(buffs);
    // The size is asserted because the checks below read the last element. Skill buffs come first,
    // and the equipment's boost has already been applied to them.
    ASSERT_EQ(buffs.size(), 4u);
    EXPECT_EQ(buffs[0]->id, 52) << "the boosted aura of skill level 2";
    EXPECT_EQ(buffs[3]->id, 82) << "equipment buffs last";
}

TEST(General, SkillsAreReplacedByTypeAndNeverMoreThanFive)
{
    CTestGameContext context(StandardTables());
    CGeneral general(context);
    ASSERT_TRUE(general.Init(1, 0, 1));
    // General 1 starts with two skills. Position -1 appends and any other position inserts, so 601
    // ends up in front and moves his own skills back by one.
    general.AddSkill(501, -1);
    general.AddSkill(601, 0);
    general.AddSkill(701, 9);
    EXPECT_EQ(general.GetSkillCount(), 4) << "a position past the end is refused";
    general.AddSkill(701, 3);
    EXPECT_EQ(general.GetSkillCount(), 5);
    general.AddSkill(301, -1);
    EXPECT_EQ(general.GetSkillCount(), 5) << "a sixth skill is refused";
    EXPECT_EQ(general.GetSkill(3, false), nullptr);
    EXPECT_EQ(general.GetSkillByIndex(0, false)->id, 601);
    // Replacing works even with five skills held, as the number does not grow. GetSkill looks up
    // by type, GetSkillByIndex by position.
    general.AddSkill(102, -1);
    EXPECT_EQ(general.GetSkill(1, false)->id, 102) << "a skill of the same type replaces the old one";

    ASSERT_TRUE(general.SetEquipmentById(0, 1));
    EXPECT_EQ(general.GetSkillLevel(1, true), 3);
    EXPECT_EQ(general.GetSkillLevel(1, false), 2);
    // The flag asks for the level with the equipment's boost. Skill 102 is at level 2, and the
    // boosted level 3 has no setting, so this lookup gives null, while the search for buffs falls
    // back to the level held.
    EXPECT_EQ(general.GetSkillByIndex(1, true), nullptr) << "no level above the top";
    EXPECT_EQ(general.FindSkillBuff(73)->damageNum, 9) << "the top level itself still counts";
    general.SetSkillLevel(1, 1);
    EXPECT_EQ(general.GetSkill(1, true)->id, 102) << "boosted from level 1";
    // Level 7 has no setting. The skill is then gone for lookups, and its level reads as 0.
    general.SetSkillLevel(1, 7);
    EXPECT_EQ(general.GetSkill(1, false), nullptr) << "a level without setting leaves the place empty";
    EXPECT_EQ(general.GetSkillLevel(1, false), 0);
}

class BankGeneralTest : public ::testing::Test {
protected:
    // Gives the corps a context and unlocks general 1 in its bank. The bank keeps ownership, so
    // the pointer is good only until the general is dismissed or the bank is cleared.
    void SetUp() override
    {
        context.corps = &corps;
        corps.Init(&context, true);
        general = corps.GetGeneralBank()->UnlockGeneral(1);
        ASSERT_NE(general, nullptr);
    }

    // The corps keeps working with the context it was given. Members are destroyed in reverse
    // order, so declaring the context first makes it outlive the corps.
    CTestGameContext context{StandardTables()};
    CCorps corps;
    CGeneral* general = nullptr;
};

TEST_F(BankGeneralTest, EquipmentMovesBetweenTheBankAndTheSlotsTheRankUnlocks)
{
    CEquipmentBank& bank = *corps.GetEquipmentBank();
    for (int id : {1, 2, 3, 4})
        bank.AddEquipment(id);
    // The piece itself decides its slot: 1 and 4 go into the main slot, 2 into the second and 3
    // into the third. A refusal must leave the piece in the bank.
    EXPECT_FALSE(general->MountEquipment(2)) << "rank 0 opens the main slot only";
    EXPECT_TRUE(general->MountEquipment(1));
    EXPECT_EQ(bank.GetEquipmentCount(1), 0);
    EXPECT_FALSE(general->MountEquipment(4)) << "the main slot is taken";
    EXPECT_EQ(bank.GetEquipmentCount(4), 1) << "and the piece stays in the bank";
    ASSERT_TRUE(general->UpgradeMilitaryRank());
    EXPECT_TRUE(general->MountEquipment(2));
    EXPECT_EQ(general->GetEquipmentId(1), 2);
    EXPECT_FALSE(general->MountEquipment(3)) << "the third slot opens at rank 2";
    EXPECT_FALSE(general->MountEquipment(2)) << "no copy left";
    EXPECT_TRUE(general->UnmountEquipment(0));
    // Slot 0 has just been emptied, and slot 3 lies beyond the three slots 0 to 2, so both calls
    // have nothing to take off.
    EXPECT_FALSE(general->UnmountEquipment(0));
    EXPECT_FALSE(general->UnmountEquipment(3));
    EXPECT_TRUE(general->UnmountEquipmentByID(2));
    // Two pieces were never mounted and two have come back, so all four are in the bank again.
    EXPECT_EQ(bank.GetNumEquipments(), 4);
}

TEST_F(BankGeneralTest, SkillsAndRanksCostMedals)
{
    EXPECT_FALSE(general->CanLearnSkill(102, true)) << "nobility 1 allows skills of level 1 only";
    EXPECT_TRUE(general->CanLearnSkill(501, true));
    EXPECT_FALSE(general->CanLearnSkill(701, true)) << "a skill without price cannot be bought";
    // The general holds two skills, so position 4 is past the end. Nothing is paid for it, as the
    // 495 medals after the next purchase show.
    EXPECT_FALSE(general->LearnSkill(501, 4));
    ASSERT_TRUE(general->LearnSkill(501, -1));
    EXPECT_EQ(corps.GetMedal(), 495);
    EXPECT_EQ(general->GetConsumeMedal(), 5);

    ASSERT_TRUE(general->UpgradeMilitaryRank());
    EXPECT_EQ(corps.GetMedal(), 445);
    ASSERT_TRUE(general->UpgradeMilitaryRank());
    EXPECT_FALSE(general->UpgradeMilitaryRank()) << "rank 3 has no price";
    EXPECT_EQ(general->GetMilitaryRank()->id, 2);
    // The total spent covers skills and ranks alike: 5 for the skill, 50 for rank 1 and 100 for
    // rank 2.
    EXPECT_EQ(general->GetConsumeMedal(), 155);
    corps.SetMedal(4);
    EXPECT_FALSE(general->LearnSkill(601, -1)) << "the skill costs 5 medals";
    EXPECT_EQ(corps.GetMedal(), 4);
    EXPECT_EQ(general->GetSkillCount(), 3);

    CGeneral battleOnly(context);
    ASSERT_TRUE(battleOnly.Init(1, 0, 1));
    EXPECT_FALSE(battleOnly.CanUpgradeMilitaryRank()) << "a general of the battle file has no bank";
}

TEST_F(BankGeneralTest, ASkillThatCannotBePlacedIsNotPaidFor)
{
    // Each learner starts with two skills. Three more fill his five places, and for the two other
    // cases -2 and 3 fall outside the list.
    struct {
        const char* what = nullptr;
        std::vector<int> held;
        int position = 0;
    } const cases[] = {
        {"a sixth skill", {301, 401, 701}, -1},
        {"a position before the start", {}, -2},
        {"a position past the end", {}, 3},
    };
    for (const auto& c : cases) {
        CGeneral learner(context);
        ASSERT_TRUE(learner.Init(1, 0, 1));
        // Linking the corps gives this general a purse to pay from. With 100 medals against a
        // price of 5, money cannot be the reason for the refusal.
        learner.SetCorps(&corps);
        for (int id : c.held)
            learner.AddSkill(id, -1);
        const int skills = learner.GetSkillCount();
        corps.SetMedal(100);
        EXPECT_FALSE(learner.LearnSkill(501, c.position)) << c.what;
        EXPECT_EQ(corps.GetMedal(), 100) << c.what;
        EXPECT_EQ(learner.GetConsumeMedal(), 0) << c.what;
        EXPECT_EQ(learner.GetSkillCount(), skills) << c.what;
    }
}

// The bank may let a general go while an army of a battle still names him: the army is left
// without a general instead of reaching one that is gone.
TEST_F(BankGeneralTest, AnArmyNeverKeepsAGeneralTheBankLetGo)
{
    const char* const map = "size 3 1\n"
                            "grid\n"
                            ". . .\n"
                            "end\n";
    // The ways a general can leave the bank. Lambdas without captures turn into plain function
    // pointers, so each row carries its own step.
    struct {
        const char* what = nullptr;
        bool tutorial = false;
        void (*letGo)(CGeneralBank&) = nullptr;
    } const cases[] = {
        {"dismissed", false, [](CGeneralBank& bank) { EXPECT_TRUE(bank.DismissGeneral(1)); }},
        {"dismissed after the battle screen closed", false,
         [](CGeneralBank& bank) {
             bank.ClearBattleLinks();
             EXPECT_TRUE(bank.DismissGeneral(1));
         }},
        {"a tutorial general when the battle screen closes", true, [](CGeneralBank& bank) { bank.ClearBattleLinks(); }},
        {"the bank cleared", false, [](CGeneralBank& bank) { bank.Clear(); }},
    };
    for (const auto& c : cases) {
        BattleFixture f(map);
        f.context.corps = &corps;
        // The cases share one corps, so each starts from a reset one and unlocks general 1 anew,
        // whatever the case before did with him.
        corps.Reset();
        CGeneralBank& bank = *corps.GetGeneralBank();
        ASSERT_NE(bank.UnlockGeneral(1), nullptr);
        // The tutorial setting is written before the tutorial general is added and assigned, and
        // it is set back to 0 explicitly in the other cases.
        f.context.ints["Tutorial"] = c.tutorial ? 1 : 0;
        if (c.tutorial)
            bank.AddTutorialsGeneral(1);
        CUnitArmy& army = f.AddArmy(0, 0, CUnitArmy::INFANTRY, f.blue);
        army.AssignCorpsGeneral(1);
        ASSERT_NE(army.GetGeneral(), nullptr) << c.what;
        c.letGo(bank);
        EXPECT_EQ(army.GetGeneral(), nullptr) << c.what;
        // The army is destroyed with the map, after the general: nothing reaches him.
    }
}

TEST_F(BankGeneralTest, ExperienceAndNobility)
{
    // The slots are filled directly, past the bank and the rank check: at rank 0 the third slot
    // could not be mounted.
    general->SetEquipmentSlot(0, context.GetSettings().GetEquipmentSetting(1));
    general->SetEquipmentSlot(2, context.GetSettings().GetEquipmentSetting(3));
    general->AddExp(100);
    EXPECT_EQ(general->GetExp(), 130) << "equipment adds 30 %";
    // The second gain of 130 would bring 260, so the cap of 200 cuts it short and the rest is
    // lost.
    general->AddExp(100);
    EXPECT_EQ(general->GetExp(), 200) << "capped at the next nobility's 200";
    // This query looks at the experience and the general's highest nobility but not at the price,
    // so it says yes while the upgrade itself still fails for want of roses.
    EXPECT_TRUE(general->CanUpgradeNobility());
    EXPECT_FALSE(general->UpgradeNobility()) << "two roses are missing";
    corps.GetItemBank()->AddItem(201, 2);
    ASSERT_TRUE(general->UpgradeNobility());
    EXPECT_EQ(general->GetNobilityRank()->level, 2);
    EXPECT_EQ(general->GetExp(), 0);
    EXPECT_EQ(corps.GetGold(), 700);
    EXPECT_EQ(corps.GetItemBank()->GetItemCount(201), 0);

    // The cap again holds the gain at what the next level needs. The roses are used up by now, so
    // this second upgrade succeeds without any.
    general->AddExp(1000);
    ASSERT_TRUE(general->UpgradeNobility());
    EXPECT_FALSE(general->CanUpgradeNobility()) << "general 1 rises no higher than nobility 3";
    general->AddExp(50);
    EXPECT_EQ(general->GetExp(), 0) << "no next level to gather experience for";
}

TEST(General, EquipmentListsLongerThanTheSlotsAreRefused)
{
    CTestGameContext context(StandardTables());
    CGeneral general(context);
    ASSERT_TRUE(general.Init(1, 0, 1));
    LogCapture log;
    // The length is checked before any entry is used, so a list of four leaves even the first slot
    // empty.
    EXPECT_FALSE(general.LoadEquipments({1, 2, 3, 4}));
    EXPECT_TRUE(log.Reported("4 equipment entries for 3 slots"));
    EXPECT_EQ(general.GetEquipmentId(0), 0) << "nothing was taken from the list";
    // Within the right length, entries are judged one by one: -1 and the unknown 77 leave their
    // slots empty, and the load still reports success.
    EXPECT_TRUE(general.LoadEquipments({1, -1, 77}));
    EXPECT_EQ(general.GetEquipmentId(0), 1);
    EXPECT_EQ(general.GetEquipmentId(1), 0);
    EXPECT_EQ(general.GetEquipmentId(2), 0) << "an unknown piece leaves the slot empty";
    EXPECT_FALSE(general.Init(1, 9, 1)) << "no military rank 9";
    EXPECT_FALSE(general.Init(5, 0, 1)) << "no general 5";
}

} // namespace
