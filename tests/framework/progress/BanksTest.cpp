/*
 * Checks how a corps keeps its items, equipment and princesses, and what becomes of gold, medals
 * and roses that pass through its banks. The fixture joins a fresh corps to a test context; the
 * tests change a bank and read the effect back from the bank, the corps or the context. Gold and
 * medals belong to the corps, so calls on the item bank can move the corps' totals as well as its
 * slots. Expected amounts build on a start of 1000 gold and 500 medals.
 */
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"

#include "framework/data/GeneralRecords.h"
#include "framework/progress/Corps.h"
#include "tests/framework/fixture/TestGameContext.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class BanksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context learns of the corps before Init runs, so anything that looks the corps up
        // through the context finds it from the start.
        context.corps = &corps;
        corps.Init(&context, true);
    }

    CTestGameContext context{StandardTables()};
    // Declared after the context and so destroyed before it: the corps holds on to the context
    // passed to Init, which has to outlive it.
    CCorps corps;
    // The bank is asked for anew at each call. Reset gives the corps new banks, so a reference
    // kept from before a Reset must not be used after it.
    CItemBank& items() { return *corps.GetItemBank(); }
    CEquipmentBank& equipment() { return *corps.GetEquipmentBank(); }
    CPrincessBank& princesses() { return *corps.GetPrincessBank(); }
};

TEST_F(BanksTest, ItemSlotsFollowTheBankItemsAndTheirLimits)
{
    // One slot per item above type 1, in file order.
    ASSERT_EQ(items().GetNumSlots(), 5);
    EXPECT_EQ(items().GetItemId(0), 201);
    // AddItem returns the slot the item went to. Gold has no slot here: the call answers 0 and the
    // 500 go to the corps, 1000 + 500 = 1500.
    EXPECT_EQ(items().AddItem(101, 500), 0);
    EXPECT_EQ(corps.GetGold(), 1500) << "item 101 is gold";
    EXPECT_EQ(items().AddItem(301, 4), 1);
    // 4 are held and 5 more would make 9, but the limit is 5. A partly filled slot accepts the
    // call and drops the excess; the next call, on a full slot, answers -1 instead.
    EXPECT_EQ(items().AddItem(301, 5), 1);
    EXPECT_EQ(items().GetItemCount(301), 5) << "cut to the limit";
    EXPECT_EQ(items().AddItem(301, 1), -1) << "a full slot takes nothing";
    EXPECT_EQ(items().AddItem(301, 0), 0);
    // The five slots made at the start are 0 to 4, so a slot added for an item outside them gets
    // index 5.
    EXPECT_EQ(items().AddItem(102, 3), 5) << "medals as an item get a slot of their own";
    EXPECT_EQ(items().GetItemCount(102), 500) << "but counting 102 reads the corps' medals";
    LogCapture log;
    EXPECT_EQ(items().AddItem(999, 1), -1);
    EXPECT_TRUE(log.Reported("item 999 has no item setting"));
    EXPECT_EQ(items().GetItemCount(999), 0);
    EXPECT_FALSE(items().RemoveItem(999, 1));
    EXPECT_FALSE(items().HasEnoughSpace(999));
}

TEST_F(BanksTest, ItemsAreUsedCheckedAndSold)
{
    items().AddItem(301, 3);
    items().AddItem(201, 2);
    // Holding exactly the amount asked for is enough: 1000 gold, 3 and 2 are the full holdings. An
    // empty list, checked below, asks for nothing and passes.
    EXPECT_TRUE(items().HasItems({{101, 1000}, {301, 3}, {201, 2}}));
    EXPECT_FALSE(items().HasItems({{301, 4}}));
    EXPECT_TRUE(items().HasItems({}));
    items().RemoveItems({{101, 300}, {301, 1}});
    EXPECT_EQ(corps.GetGold(), 700);
    EXPECT_EQ(items().GetItemCount(301), 2);
    EXPECT_TRUE(items().SellItem(301));
    EXPECT_EQ(corps.GetGold(), 715) << "buy-back 10 and gold 5";
    EXPECT_EQ(context.sounds.back(), "sfx_golddrop.wav");
    EXPECT_FALSE(items().SellItem(201)) << "roses have no price";
    // Index 40 lies past the slots, and the sale is refused without touching one.
    EXPECT_FALSE(items().SellItemByIndex(40));
    items().AddItem(601, 9);
    EXPECT_TRUE(items().HasEnoughSpace(601)) << "9 held, one more fits the limit of 10";
    items().AddItem(601, 1);
    EXPECT_FALSE(items().HasEnoughSpace(601));
    EXPECT_TRUE(items().HasEnoughSpace(302)) << "an item without slot fits";
    EXPECT_TRUE(items().HasEnoughSpace(201)) << "roses count against their own limit";
    // An item worth gold fits while its gold fits under the limit of gold.
    EXPECT_TRUE(items().HasEnoughSpace(301));
    // The cap on gold is 999999, so 999995 leaves room for 4 more, less than the 5 gold that item
    // 301 is worth.
    corps.SetGold(999995);
    EXPECT_FALSE(items().HasEnoughSpace(301));
}

// Costs are checked with HasItems and then taken with RemoveItems: whatever passes the check can
// be paid in full.
TEST_F(BanksTest, CostListsArePaidAsTheyAreChecked)
{
    // Gold, medals and roses are what remains after the case, not what it costs. A refused case
    // expects the untouched start of 1000, 500 and 3. Entries naming the same item have to be
    // added up before comparing: {201, 2} twice passes entry by entry, yet needs 4 roses with 3
    // held.
    struct {
        const char* what = nullptr;
        CItemBank::ItemList cost;
        bool held = false;
        int gold = 0, medals = 0, roses = 0;
    } const cases[] = {
        {"gold, medals and roses", {{101, 300}, {102, 30}, {201, 2}}, true, 700, 470, 1},
        {"one item named twice within what is held", {{201, 1}, {201, 2}}, true, 1000, 500, 0},
        {"one item named twice beyond what is held", {{201, 2}, {201, 2}}, false, 1000, 500, 3},
        {"gold named twice beyond what is held", {{101, 600}, {101, 600}}, false, 1000, 500, 3},
        {"more medals than held", {{102, 501}}, false, 1000, 500, 3},
    };
    for (const auto& c : cases) {
        // Gives each case the same starting gold and medals and an empty item bank, whatever the
        // case before it paid.
        corps.Reset();
        items().AddItem(201, 3);
        EXPECT_EQ(items().HasItems(c.cost), c.held) << c.what;
        if (c.held)
            items().RemoveItems(c.cost);
        EXPECT_EQ(corps.GetGold(), c.gold) << c.what;
        EXPECT_EQ(corps.GetMedal(), c.medals) << c.what;
        EXPECT_EQ(items().GetItemCount(201), c.roses) << c.what;
        // Reset keeps the corps' value, so a payment that raised it would show in the later cases
        // as well.
        EXPECT_EQ(corps.GetValue(), 0) << c.what << ": paying raises no value";
    }
}

TEST_F(BanksTest, EquipmentIsKeptInIdOrder)
{
    EXPECT_EQ(equipment().AddEquipment(3), 0);
    // The returned index is the place of insertion. Id 1 goes in front of 3, then both 2s go
    // between them, which leaves 1, 2, 2, 3.
    EXPECT_EQ(equipment().AddEquipment(1), 0);
    EXPECT_EQ(equipment().AddEquipment(2), 1);
    EXPECT_EQ(equipment().AddEquipment(2), 2) << "after the copies already held";
    EXPECT_EQ(equipment().GetEquipmentId(3), 3);
    EXPECT_EQ(equipment().GetEquipmentCount(2), 2);
    EXPECT_EQ(equipment().GetEquipmentsByType(2), (std::vector<int>{2, 2}));
    EXPECT_TRUE(equipment().RemoveEquipment(2));
    EXPECT_FALSE(equipment().RemoveEquipment(4));
    // One of the 2s is gone, so 1, 2, 3 remain and the last index is 2; index 3 is refused.
    EXPECT_FALSE(equipment().RemoveEquipmentByIndex(3));
    EXPECT_EQ(equipment().GetNumEquipments(), 3);
    LogCapture log;
    EXPECT_EQ(equipment().AddEquipment(50), -1);
    EXPECT_TRUE(log.Reported("equipment 50 has no equipment setting"));
}

TEST_F(BanksTest, PrincessesRiseWithRoses)
{
    EXPECT_TRUE(princesses().AddPrincess(11));
    EXPECT_FALSE(princesses().AddPrincess(12)) << "a higher level of a princess already held";
    // The result tells whether a level was gained, not whether the rose was taken: the first rose
    // returns false, yet its 50 are kept.
    EXPECT_FALSE(princesses().AddPrincess(99));
    // Every level needs 100; a rose gives 50.
    EXPECT_FALSE(princesses().GiveRoseToPrincess(0, 1));
    EXPECT_EQ(princesses().FindPrincessByGroup(1)->exp, 50);
    EXPECT_TRUE(princesses().GiveRoseToPrincess(0, 1));
    EXPECT_EQ(princesses().GetPrincessSetting(0)->id, 12);
    EXPECT_EQ(princesses().FindPrincessByGroup(1)->exp, 0);
    // Five roses give 250. The first 100 lift princess 12 to 13, the top level, and the other 150
    // are dropped, so exp ends at 0.
    EXPECT_TRUE(princesses().GiveRoseToPrincess(0, 5)) << "up to the top level";
    EXPECT_EQ(princesses().GetPrincessSetting(0)->id, 13);
    EXPECT_EQ(princesses().FindPrincessByGroup(1)->exp, 0);
    EXPECT_FALSE(princesses().GiveRoseToPrincess(0, 1)) << "nothing above the top";
    // A princess is found under the id of her present level, so the one added as 11 now answers to
    // 13.
    EXPECT_EQ(princesses().GetPrincessIndex(13), 0);
    EXPECT_EQ(princesses().GetPrincessIndexByGroup(2), -1);
}

TEST_F(BanksTest, TutorialPrincessesAnswerWhileATutorialRuns)
{
    princesses().AddPrincess(11);
    princesses().AddTutorialsPrincess(21);
    princesses().AddTutorialsPrincess(77);
    EXPECT_EQ(princesses().GetNumPrincesses(), 1);
    // The context's "Tutorial" value switches which list answers. Both lists count 1 here, as 77
    // was not taken into the tutorial's, so it is the index checks below that tell them apart.
    context.ints["Tutorial"] = 1;
    EXPECT_EQ(princesses().GetNumPrincesses(), 1);
    EXPECT_EQ(princesses().GetPrincessIndex(21), 0);
    EXPECT_EQ(princesses().GetPrincessIndex(11), -1);
    EXPECT_NE(princesses().FindPrincessByGroup(1), nullptr) << "the corps' own list";
    princesses().ClearTutorialsPrincesses();
    EXPECT_EQ(princesses().GetNumPrincesses(), 0);
}

TEST_F(BanksTest, RosesGoToThePrincessTheTutorialShows)
{
    princesses().AddPrincess(11);
    princesses().AddTutorialsPrincess(21);
    context.ints["Tutorial"] = 1;
    EXPECT_FALSE(princesses().GiveRoseToPrincess(0, 2)) << "the tutorial's princess is at her top level";
    EXPECT_EQ(princesses().FindPrincessByGroup(1)->exp, 0) << "the corps' princess at the same index is untouched";
    EXPECT_FALSE(princesses().GiveRoseToPrincess(1, 2)) << "an index past the tutorial's list";
    EXPECT_FALSE(princesses().GiveRoseToPrincess(-1, 2));
    context.ints["Tutorial"] = 0;
    EXPECT_FALSE(princesses().GiveRoseToPrincess(1, 2));
    // Two roses make exactly the 100 of one level. This holds only if the tutorial's calls left
    // the corps' princess at exp 0 and level 11.
    EXPECT_TRUE(princesses().GiveRoseToPrincess(0, 2));
}

// Gold (101) and medals (102) are counted from the corps, so they are taken from there; a sale
// that does not happen makes no sound.
TEST_F(BanksTest, ItemsAreTakenWhereTheyAreCountedAndOnlyASaleSounds)
{
    items().AddItem(102, 3);
    // The corps has 500 medals and the slot 3. Asking for 501 fails, so the two are not added
    // together.
    EXPECT_FALSE(items().RemoveItem(102, 501));
    EXPECT_TRUE(items().RemoveItem(102, 20));
    EXPECT_EQ(corps.GetMedal(), 480);
    EXPECT_EQ(items().GetSlotByItemId(102)->count, 3) << "no medals come from the slot";
    EXPECT_TRUE(items().RemoveItem(101, 1000));
    EXPECT_EQ(corps.GetGold(), 0);
    items().AddItem(301, 2);
    LogCapture log;
    // A removal is all or nothing: asking for 3 with 2 held takes none of them.
    EXPECT_FALSE(items().RemoveItem(301, 3)) << "more than the slot holds";
    EXPECT_EQ(items().GetItemCount(301), 2);
    EXPECT_TRUE(log.Reported("3 of item 301 asked for, 2 held"));

    // Emptied first, so the check below speaks only of the two refused sales.
    context.sounds.clear();
    EXPECT_FALSE(items().SellItem(201)) << "roses have no price";
    EXPECT_FALSE(items().SellItem(302)) << "none held";
    EXPECT_TRUE(context.sounds.empty());
    EXPECT_TRUE(items().SellItem(301));
    EXPECT_EQ(context.sounds, (std::vector<std::string>{"sfx_golddrop.wav"}));
}

} // namespace
