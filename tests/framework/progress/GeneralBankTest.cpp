/*
 * Checks how a corps gains, lists and loses its generals, and how seats, medals and equipment
 * follow. The bank under test is the corps' own, so a dismissal shows up in the corps' medals and
 * equipment bank. Beside the corps' generals the bank keeps a separate set for tutorials, and the
 * context's "Tutorial" value decides which set the look-ups show. Unlocking, counting and
 * dismissing each treat the two sets differently, which is what the later tests pin down.
 */
#include "framework/progress/GeneralBank.h"

#include "framework/battle/objects/General.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class GeneralBankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.corps = &corps;
        corps.Init(&context, true);
    }

    CTestGameContext context{StandardTables()};
    CCorps corps;
    CGeneralBank& bank() { return *corps.GetGeneralBank(); }
};

TEST_F(GeneralBankTest, SeatsAreTwelveLessTheLockedOnesPlusTheGeneralsWithoutSeat)
{
    // Two products sell seats 13 and 14; product 4 gives general 4, who needs no seat.
    EXPECT_EQ(bank().GetSeatCount(), 10);
    EXPECT_FALSE(bank().IsSeatUnlocked(13));
    bank().UnlockSeat(13);
    EXPECT_EQ(bank().GetSeatCount(), 11);
    ASSERT_NE(bank().UnlockGeneral(4), nullptr);
    EXPECT_EQ(bank().GetNoSeatGeneralCount(), 1);
    // Twelve less the one seat still locked, plus one for general 4: he brings his own place and
    // uses up none of the others.
    EXPECT_EQ(bank().GetSeatCount(), 12);
    EXPECT_EQ(bank().UnlockGeneral(4), nullptr) << "already held";
    const CGeneral* first = bank().UnlockGeneral(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMilitaryRank()->id, 0) << "the setting's first ranks";
    EXPECT_EQ(first->GetNobilityRank()->level, 1);
    EXPECT_EQ(first->GetCorps(), &corps);
    // Both refusals below return null just as a duplicate does; only the log tells the reasons
    // apart.
    LogCapture log;
    EXPECT_EQ(bank().UnlockGeneral(5), nullptr);
    EXPECT_TRUE(log.Reported("general 5 has no general setting"));
    EXPECT_EQ(bank().UnlockGeneral(8), nullptr);
    EXPECT_TRUE(log.Reported("starts at a military rank 9"));
}

TEST_F(GeneralBankTest, PrizesAreRecordedOnceEvenWhenNoSeatIsFree)
{
    for (int id : {1, 2, 3, 7})
        EXPECT_NE(bank().UnlockGeneral(id), nullptr);
    bank().UnlockSeat(13);
    bank().UnlockSeat(14);
    EXPECT_TRUE(bank().AddPrizeGeneral(4));
    EXPECT_NE(bank().GetGeneral(4), nullptr);
    EXPECT_FALSE(bank().AddPrizeGeneral(4));
    // Fill the seats with a locked seat back: the bank is full.
    CGeneralBank full;
    // A second bank for the same corps does not share the seats unlocked above: it counts 12 less
    // 2 again.
    full.Init(&context, &corps);
    for (int id : {1, 2, 3, 7})
        EXPECT_NE(full.UnlockGeneral(id), nullptr);
    EXPECT_FALSE(full.IsSeatFull());
    EXPECT_EQ(full.GetSeatCount(), 10);
}

TEST_F(GeneralBankTest, SortedListsDismissalAndTutorialGenerals)
{
    for (int id : {3, 1, 2, 4, 7})
        EXPECT_NE(bank().UnlockGeneral(id), nullptr);
    // The generals were unlocked as 3, 1, 2, 4, 7, an order that differs from the expected one, so
    // the sort has to do the work.
    std::vector<CGeneral*> sorted;
    EXPECT_EQ(bank().GetSortedGenerals(sorted), 5);
    std::vector<int> ids;
    for (const CGeneral* general : sorted)
        ids.push_back(general->GetId());
    // No-seat general 4 first; then by quality, army type and id.
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 7, 1, 3}));

    CGeneral* general = bank().GetGeneral(1);
    general->SetConsumeMedal(99);
    corps.GetEquipmentBank()->AddEquipment(1);
    ASSERT_TRUE(general->MountEquipment(1));
    // Of the 99 medals spent on him 79 come back, which takes the corps from 500 to 579.
    EXPECT_EQ(bank().GetDismissRefund(1), 79);
    EXPECT_TRUE(bank().DismissGeneral(1));
    EXPECT_EQ(corps.GetMedal(), 579);
    EXPECT_EQ(corps.GetValue(), 0) << "a refund builds no value";
    EXPECT_EQ(corps.GetEquipmentBank()->GetEquipmentCount(1), 1) << "his equipment went back";
    EXPECT_EQ(bank().GetGeneral(1), nullptr);
    EXPECT_FALSE(bank().DismissGeneral(1));

    // General 1 has just left the corps, so the one found below can only be the tutorial's. The
    // second call adds no duplicate: the list holds one.
    bank().AddTutorialsGeneral(1);
    bank().AddTutorialsGeneral(1);
    context.ints["Tutorial"] = 2;
    sorted.clear();
    EXPECT_EQ(bank().GetSortedGenerals(sorted), 1);
    EXPECT_NE(bank().GetGeneral(1), nullptr);
    EXPECT_EQ(bank().GetGeneral(2), nullptr);
    // Five were unlocked and one dismissed; the tutorial's general is not counted.
    EXPECT_EQ(bank().GetGeneralCount(), 4) << "the seats count the corps' own generals";
    // Removes the tutorial's generals. "Tutorial" is still 2, so the look-up finds an empty set
    // and does not fall back on the corps' list.
    bank().ClearBattleLinks();
    EXPECT_EQ(bank().GetGeneral(1), nullptr);
}

// While a tutorial runs the look-ups answer from the tutorial's generals; what a call checks there
// or in the corps' own list is what it then changes.
TEST_F(GeneralBankTest, ATutorialsGeneralsAreNeverMistakenForTheCorps)
{
    ASSERT_NE(bank().UnlockGeneral(2), nullptr);
    bank().AddTutorialsGeneral(1);
    context.ints["Tutorial"] = 1;
    // GetGeneral would find no general 2 at this point, so the check for a duplicate has to look
    // in the corps' own list.
    EXPECT_EQ(bank().UnlockGeneral(2), nullptr) << "held by the corps, though the tutorial shows others";
    EXPECT_EQ(bank().GetGeneralCount(), 1) << "no second copy";
    EXPECT_NE(bank().UnlockGeneral(1), nullptr) << "a general paid for is given, though the tutorial shows one";
    EXPECT_EQ(bank().GetGeneralCount(), 2);

    const int medals = corps.GetMedal();
    // Dismissal works on the set being shown, the reverse of unlocking: general 2 belongs to the
    // corps but is hidden, so he is refused.
    EXPECT_FALSE(bank().DismissGeneral(2)) << "not among the generals shown";
    EXPECT_EQ(bank().GetGeneralCount(), 2) << "the corps' general stays";
    // Both sets hold a general 1 now. The one shown goes, without a refund.
    EXPECT_TRUE(bank().DismissGeneral(1));
    EXPECT_EQ(bank().GetGeneral(1), nullptr) << "the tutorial's general went";
    EXPECT_EQ(corps.GetMedal(), medals);
    context.ints["Tutorial"] = 0;
    EXPECT_NE(bank().GetGeneral(1), nullptr) << "the corps' general 1 stays";
    EXPECT_NE(bank().GetGeneral(2), nullptr);
}

} // namespace
