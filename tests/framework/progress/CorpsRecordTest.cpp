/*
 * Checks that a corps and its banks survive being written to a protobuf record and read back, and
 * how loading treats sparse, inconsistent or damaged records. Tests either save a filled corps or
 * build a CorpsArgs by hand, turn it into bytes and pass them to LoadBytes, then read the corps
 * and its banks. Absent fields get defaults or keep what is there, inconsistent generals are
 * repaired, and unreadable bytes change nothing.
 */
#include "framework/progress/Corps.h"

#include "framework/battle/objects/General.h"
#include "framework/battle/objects/Technology.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Game::ProtoBuf::CorpsArgs;
using Game::ProtoBuf::GeneralArgs;

class CorpsRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.corps = &corps;
        corps.Init(&context, true);
    }

    // The bytes of a corps record.
    static std::string Serialise(const CorpsArgs& record) { return record.SerializeAsString(); }
    // The string serves as a plain byte buffer. Its size travels with it, so zero bytes inside a
    // record do not end it early.
    bool LoadInto(CCorps& target, const std::string& bytes)
    {
        return target.LoadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    CTestGameContext context{StandardTables()};
    CCorps corps;
};

TEST_F(CorpsRecordTest, ACorpsAndItsBanksComeBackFromItsRecord)
{
    corps.SetGold(1234);
    corps.SetMedal(300);
    // The 21 medals come on top of the 300 just set, giving 321. At weight 1 they also raise the
    // value to 21, which SetMedal does not do.
    corps.AddMedal(21, 1);
    corps.SetPlayerName("Ada");
    corps.GetItemBank()->AddItem(301, 3);
    corps.GetItemBank()->AddItem(201, 7);
    corps.GetEquipmentBank()->AddEquipment(3);
    corps.GetEquipmentBank()->AddEquipment(1);
    corps.GetPrincessBank()->AddPrincess(21);
    corps.GetPrincessBank()->AddPrincess(11);
    // Princesses keep the order they were added in, so index 1 is princess 11 of group 1. One rose
    // gives her 50 exp, short of a level, so there is a partial amount to save.
    corps.GetPrincessBank()->GiveRoseToPrincess(1, 1);
    CGeneralBank& generals = *corps.GetGeneralBank();
    CGeneral* arlen = generals.UnlockGeneral(1);
    arlen->SetExp(40);
    // Equipping by id leaves the bank's stock alone: equipment 3 is still counted once in the
    // loaded bank. Slot 1 stays empty on purpose, to send a gap through the record.
    ASSERT_TRUE(arlen->SetEquipmentById(0, 1));
    ASSERT_TRUE(arlen->SetEquipmentById(2, 3));
    arlen->AddSkill(501, -1);
    arlen->SetConsumeMedal(99);
    ASSERT_NE(generals.UnlockGeneral(3), nullptr);
    ASSERT_TRUE(generals.AddPrizeGeneral(7));
    // Leaves 14 as the one locked seat.
    generals.UnlockSeat(13);
    corps.GetTechnology()->SetTech(1002);
    corps.GetTechnology()->RebuildEffects();

    const std::string bytes = corps.SaveBytes();
    // The copy needs a context of its own. In a shared one, "Gold" would already read 1234 from
    // the first corps and prove nothing about the load.
    CTestGameContext otherContext{StandardTables()};
    CCorps copy;
    otherContext.corps = &copy;
    copy.Init(&otherContext, true);
    ASSERT_TRUE(LoadInto(copy, bytes));
    EXPECT_EQ(copy.SaveBytes(), bytes) << "a loaded record saves byte for byte as it was";

    // Equal bytes do not show that a field was written in the first place: one that Save leaves
    // out would be missing from both. The values are therefore read back one by one.
    EXPECT_EQ(copy.GetGold(), 1234);
    EXPECT_EQ(copy.GetMedal(), 321);
    EXPECT_EQ(copy.GetValue(), 21);
    EXPECT_EQ(copy.GetName(), "Ada");
    EXPECT_EQ(otherContext.QueryInt("Gold"), 1234) << "a mirrored corps publishes what it loaded";
    EXPECT_EQ(copy.GetItemBank()->GetItemCount(301), 3);
    EXPECT_EQ(copy.GetEquipmentBank()->GetEquipmentCount(3), 1);
    EXPECT_EQ(copy.GetPrincessBank()->FindPrincessByGroup(1)->exp, 50);
    const CGeneral* loaded = copy.GetGeneralBank()->GetGeneral(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetExp(), 40);
    EXPECT_EQ(loaded->GetEquipmentId(0), 1);
    EXPECT_EQ(loaded->GetEquipmentId(1), 0) << "an empty slot travels as -1";
    EXPECT_EQ(loaded->GetEquipmentId(2), 3);
    EXPECT_EQ(loaded->GetSkillCount(), 3);
    EXPECT_EQ(loaded->GetConsumeMedal(), 99);
    EXPECT_EQ(copy.GetGeneralBank()->GetPrizeGenerals(), std::set<int>{7});
    EXPECT_EQ(copy.GetGeneralBank()->GetLockedSeats(), std::set<int>{14});
    EXPECT_EQ(copy.GetTechnology()->GetLevel(0), 2);
}

TEST_F(CorpsRecordTest, LevelReputeAndSeatsOfASparseRecord)
{
    CorpsArgs first;
    first.set_reputeid(5);
    first.add_lockseats(13);
    ASSERT_TRUE(LoadInto(corps, Serialise(first)));
    EXPECT_EQ(corps.GetLevel(), 1) << "an absent level reads 0 and becomes 1";
    EXPECT_EQ(corps.GetReputeId(), 5);
    // A load replaces the starting gold of 1000; an amount absent from the record reads as 0.
    EXPECT_EQ(corps.GetGold(), 0);

    // Zero bytes are a valid protobuf message with every field absent, so this load succeeds and
    // applies the defaults.
    ASSERT_TRUE(LoadInto(corps, std::string()));
    EXPECT_EQ(corps.GetReputeId(), 5) << "repute 0 keeps the current one";
    EXPECT_TRUE(corps.GetGeneralBank()->IsSeatUnlocked(13)) << "a record without locked seats opens every seat";
    EXPECT_TRUE(corps.GetGeneralBank()->IsSeatUnlocked(14));
    CorpsArgs allBought;
    // Save fills in the whole record, which makes this one differ from the empty record above
    // although neither lists a locked seat.
    corps.Save(allBought);
    allBought.clear_lockseats();
    ASSERT_TRUE(LoadInto(corps, Serialise(allBought)));
    EXPECT_TRUE(corps.GetGeneralBank()->IsSeatUnlocked(13)) << "a bank's record without locked seats: all bought";
    EXPECT_TRUE(corps.GetGeneralBank()->IsSeatUnlocked(14));
    ASSERT_TRUE(LoadInto(corps, std::string()));
    EXPECT_EQ(corps.GetRewardVersion(), 0);
    std::vector<std::pair<int, int>> reward;
    EXPECT_TRUE(corps.GiveVersionReward(reward)) << "a record from before the reward gets it";
}

TEST_F(CorpsRecordTest, AGeneralListedTwiceIsRepaired)
{
    // Product 4 (100 medals) gives general 4.
    CorpsArgs record;
    record.set_medal(50);
    // Both copies wear equipment 2, and the second also has 4 in its last slot. The first copy
    // stays as the general, and the second gives back 2 and 4, hence two pieces in the bank.
    for (int copy = 0; copy < 2; ++copy) {
        GeneralArgs* general = record.add_generals();
        general->set_id(4);
        general->set_militaryrank(0);
        general->set_nobilityrank(1);
        general->set_consumemedal(30);
        general->add_equipments(2);
        general->add_equipments(-1);
        general->add_equipments(copy == 0 ? -1 : 4);
    }
    GeneralArgs* unknown = record.add_generals();
    unknown->set_id(5);
    ASSERT_TRUE(LoadInto(corps, Serialise(record)));

    EXPECT_EQ(corps.GetGeneralBank()->GetGeneralCount(), 1) << "one general 4; general 5 has no setting";
    EXPECT_EQ(corps.GetGeneralBank()->GetGeneral(4)->GetEquipmentId(0), 2);
    EXPECT_EQ(corps.GetEquipmentBank()->GetNumEquipments(), 2) << "the copy's equipment comes back";
    EXPECT_EQ(corps.GetEquipmentBank()->GetEquipmentCount(4), 1);
    // 50 + 30 = 80 medals do not cover the product's 100. The repair takes what there is and stops
    // at 0, whereas AddMedal refuses a payment larger than the amount held.
    EXPECT_EQ(corps.GetMedal(), 0) << "50 + 30 refunded, then the product's 100 taken back down to 0";
    EXPECT_EQ(corps.GetValue(), 0) << "repairs are not earnings";
}

TEST_F(CorpsRecordTest, TechnologyRecordsNameTheCurrentSettingOfEachType)
{
    CorpsArgs record;
    // Out of order and mixed with unusable ids: 1011 sets type 1 to level 1 and 1002 sets type 0
    // to level 2, while 0, -3 and 9999 set nothing.
    for (int id : {1011, 0, -3, 9999, 1002})
        record.add_techids(id);
    LogCapture log;
    CTechnology& technology = *corps.GetTechnology();
    // Load rebuilds the effects itself. After SetTech the caller does it, as the round trip above
    // shows with its call to RebuildEffects.
    technology.Load(record);
    EXPECT_EQ(technology.GetLevel(0), 2);
    EXPECT_EQ(technology.GetLevel(1), 1);
    EXPECT_EQ(technology.GetLevel(2), 0);
    EXPECT_TRUE(log.Reported("technology 9999, which has no setting"));
    EXPECT_EQ(technology.GetAddDefense(*context.GetSettings().GetArmySetting(1)), 3) << "effects are rebuilt";

    CorpsArgs saved;
    technology.Save(saved);
    EXPECT_EQ(std::vector<int>(saved.techids().begin(), saved.techids().end()), (std::vector<int>{1002, 1011}))
        << "by type, researched types only";
}

TEST_F(CorpsRecordTest, DamagedBytesAreRefusedAndLeaveTheCorpsAsItWas)
{
    // 77 is neither the starting 1000 nor the 0 of an empty record, so a reset or a half-applied
    // load would show.
    corps.SetGold(77);
    // Lengths are given explicitly because a string built from a bare literal ends at the first
    // zero byte. The text case is split into two literals because a hex escape swallows any hex
    // digits that follow, and a and b are such digits.
    const struct {
        const char* what = nullptr;
        std::string bytes;
    } cases[] = {
        {"a number cut short", std::string("\x10\x83", 2)},
        {"a text longer than the record", std::string("\x72\x05" "ab", 4)},
        {"a sub-record longer than the record", std::string("\x62\x09\x08\x01", 4)},
        {"an unknown wire type", std::string("\x0F\x01", 2)},
        {"field number 0", std::string("\x00\x01", 2)},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a report from an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        EXPECT_FALSE(LoadInto(corps, c.bytes)) << c.what;
        EXPECT_TRUE(log.Reported("not a readable corps record")) << c.what;
        EXPECT_EQ(corps.GetGold(), 77) << c.what;
        EXPECT_EQ(corps.GetLevel(), 1) << c.what;
    }
}

} // namespace
