/*
 * Drives the equipment shop through a whole corps, so a purchase, a sale or a conversion is
 * checked by its effect on gold, medals, the item bank and the equipment bank. The fixture ties
 * the context and the corps together, and the tests steer the shop by writing the context's server
 * time and recharge medals. Wares are drawn with RefreshCommodities before the tests buy them, and
 * a later call draws again only once the interval has passed. Converting items into a piece needs
 * no draw.
 */
#include "framework/progress/EquipmentShop.h"

#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/ItemBank.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Ten medal pieces (11-20), three gold pieces (31-33, bought at most once), three free pieces for
// 100 medals bought in the store (51-53), and piece 61 made from two of item 301.
FixtureTables ShopTables()
{
    std::string equipment = "[";
    for (int id = 11; id <= 20; ++id)
        equipment += "{\"Id\": " + std::to_string(id) + ", \"Type\": 1, \"InShop\": 1, \"Only\": 1, \"CostMedals\": 50},";
    for (int id = 31; id <= 33; ++id)
        equipment += "{\"Id\": " + std::to_string(id) +
                     ", \"Type\": 2, \"InShop\": 1, \"Only\": 1, \"CostGold\": 100, \"BuyBackGold\": 40},";
    for (int id = 51; id <= 53; ++id)
        equipment += "{\"Id\": " + std::to_string(id) + ", \"Type\": 3, \"InShop\": 1, \"Recharge\": 100},";
    // Each loop leaves a comma behind its last object, so the block with 61 and 62 has to come
    // last to close the array as valid JSON.
    equipment += R"({"Id": 61, "Type": 1, "ItemChange": [301, 2]}, {"Id": 62, "Type": 1}])";
    FixtureTables tables = StandardTables();
    tables["json/EquipmentSettings.json"] = equipment;
    // Each of the three weights stands on a single item, so the random item draws have one
    // possible outcome. Item 302 is sold ten at a time at 2 medals each, which makes 20 for one
    // purchase.
    tables["json/ItemSettings.json"] = R"([
        {"Id": 101, "Type": 1, "Limit": 999999, "Unit": 1, "Gold": 1},
        {"Id": 102, "Type": 1, "Limit": 999999, "Unit": 1},
        {"Id": 201, "Type": 2, "Limit": 99, "Unit": 1, "PrincessExperience": 50},
        {"Id": 301, "Type": 2, "Limit": 5, "Unit": 1, "Value": 20, "Chance1": 5},
        {"Id": 302, "Type": 3, "Limit": 99, "Unit": 10, "Value": 2, "Chance2": 3},
        {"Id": 601, "Type": 2, "Limit": 10, "Unit": 1, "Value": 30, "Chance3": 1}])";
    return tables;
}

class EquipmentShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.corps = &corps;
        // Far enough from zero that a test can set the clock back by 5000 seconds and stay
        // positive.
        context.serverTime = 1000000;
        corps.Init(&context, true);
    }
    CEquipmentShop& shop() { return *corps.GetEquipmentShop(); }
    // Copies the ids in shop order, repeats included. The copy keeps its contents when the shop's
    // list changes, so a test can compare before and after.
    std::vector<int> Wares()
    {
        std::vector<int> ids;
        for (int i = 0; i < shop().GetCommodityCount(); ++i)
            ids.push_back(shop().GetCommodityId(i));
        return ids;
    }
    bool Offers(int id)
    {
        const std::vector<int> wares = Wares();
        return std::find(wares.begin(), wares.end(), id) != wares.end();
    }
    // A new draw, the refresh interval later.
    void NextDraw()
    {
        context.serverTime += CEquipmentShop::REFRESH_SECONDS;
        shop().RefreshCommodities();
    }

    // Declared before the corps, so it is destroyed after it: the corps was given a pointer to it
    // in Init.
    CTestGameContext context{ShopTables()};
    CCorps corps;
};

TEST_F(EquipmentShopTest, ADrawFillsTheEquipmentPlacesThenTheItems)
{
    shop().RefreshCommodities();
    const std::vector<int> wares = Wares();
    // Three free pieces leave 13 places: six for medal pieces, the other seven for gold pieces, of
    // which there are three.
    ASSERT_EQ(wares.size(), 6u + 3u + 3u + 4u);
    // Which six of the ten medal pieces come up is left to chance, so only their id range can be
    // checked.
    EXPECT_EQ(std::count_if(wares.begin(), wares.begin() + 6, [](int id) { return id >= 11 && id <= 20; }), 6);
    // The gold pieces are all drawn, but in no fixed order; sorting leaves just the set to
    // compare.
    std::vector<int> gold(wares.begin() + 6, wares.begin() + 9);
    std::sort(gold.begin(), gold.end());
    EXPECT_EQ(gold, (std::vector<int>{31, 32, 33}));
    EXPECT_EQ(std::vector<int>(wares.begin() + 9, wares.begin() + 12), (std::vector<int>{51, 52, 53}));
    EXPECT_EQ(std::vector<int>(wares.begin() + 12, wares.end()), (std::vector<int>{301, 301, 302, 601}))
        << "the first weight feeds two draws";
}

TEST_F(EquipmentShopTest, TheListIsDrawnAgainOnlyAfterTheInterval)
{
    shop().RefreshCommodities();
    const std::vector<int> first = Wares();
    EXPECT_EQ(shop().GetRefreshLeftTime(), 300);
    context.serverTime += 299;
    EXPECT_EQ(shop().GetRefreshLeftTime(), 1);
    ASSERT_TRUE(shop().BuyCommodityByIndex(0));
    shop().RefreshCommodities();
    EXPECT_EQ(Wares().size(), first.size() - 1) << "a purchase draws no replacement";
    context.serverTime += 1;
    EXPECT_EQ(shop().GetRefreshLeftTime(), 0);
    // The clock now stands at 995300 while the last draw was at 1000000. The plain difference
    // would give 5000 seconds left; the answer is held to one more than the interval.
    context.serverTime -= 5000;
    EXPECT_EQ(shop().GetRefreshLeftTime(), 301) << "a clock set back";
    // The refresh takes the set-back time as its new starting point. Otherwise the list would stay
    // frozen until the clock had caught up with the old draw.
    shop().RefreshCommodities();
    EXPECT_EQ(Wares().size(), first.size() - 1) << "a clock set back draws nothing";
    EXPECT_EQ(shop().GetRefreshTime(), context.serverTime);
}

TEST_F(EquipmentShopTest, APieceBoughtUpToItsLimitReturnsOnceSold)
{
    shop().RefreshCommodities();
    ASSERT_TRUE(shop().BuyCommodity(31));
    EXPECT_EQ(corps.GetGold(), 900);
    EXPECT_EQ(shop().GetPurchasedCount(31), 1);
    // The piece leaves the list at the purchase itself, before any new draw.
    EXPECT_FALSE(Offers(31));
    NextDraw();
    EXPECT_FALSE(Offers(31)) << "bought as often as it may be";

    CEquipmentBank& bank = *corps.GetEquipmentBank();
    // Drops whatever the purchase played, so that the check below sees the sale's sound alone.
    context.sounds.clear();
    EXPECT_TRUE(bank.SellEquipmentByIndex(bank.GetEquipmentIndex(31)));
    EXPECT_EQ(corps.GetGold(), 940);
    EXPECT_EQ(shop().GetPurchasedCount(31), 0);
    EXPECT_EQ(context.sounds, (std::vector<std::string>{"sfx_golddrop.wav"}));
    // Selling lowered the count to 0, which makes 31 eligible again. Seven places for three gold
    // pieces make its return certain, not a matter of luck.
    NextDraw();
    EXPECT_TRUE(Offers(31));

    // A piece never bought keeps its count at 0; one without a price is kept and makes no sound.
    bank.AddEquipment(32);
    EXPECT_TRUE(bank.SellEquipmentByIndex(bank.GetEquipmentIndex(32)));
    EXPECT_EQ(shop().GetPurchasedCount(32), 0);
    bank.AddEquipment(62);
    context.sounds.clear();
    EXPECT_FALSE(bank.SellEquipmentByIndex(bank.GetEquipmentIndex(62)));
    EXPECT_EQ(bank.GetEquipmentCount(62), 1);
    EXPECT_TRUE(context.sounds.empty());
}

TEST_F(EquipmentShopTest, PurchasesThatCannotBePaidOrKeptChangeNothing)
{
    shop().RefreshCommodities();
    context.rechargeMedals = 99;
    EXPECT_FALSE(shop().BuyCommodity(51)) << "a free piece before enough medals were bought";
    context.rechargeMedals = 100;
    EXPECT_TRUE(shop().BuyCommodity(51));
    EXPECT_EQ(corps.GetEquipmentBank()->GetEquipmentCount(51), 1);
    NextDraw();
    EXPECT_FALSE(Offers(51)) << "a free piece is offered until obtained";

    // Five is the limit of item 301, so not even one more fits.
    corps.GetItemBank()->AddItem(301, 5);
    const int medals = corps.GetMedal();
    EXPECT_FALSE(shop().BuyCommodity(301)) << "a full slot";
    EXPECT_EQ(corps.GetMedal(), medals) << "the medals are not taken for items that do not fit";
    EXPECT_TRUE(shop().BuyCommodity(302));
    EXPECT_EQ(corps.GetMedal(), medals - 20);
    EXPECT_EQ(corps.GetItemBank()->GetItemCount(302), 10);

    // Each price is missed by the smallest step: 19 medals against the cheapest medal ware at 20,
    // 99 gold against 100, and no recharge medals for the free pieces.
    context.rechargeMedals = 0;
    corps.SetMedal(19);
    corps.SetGold(99);
    const std::vector<int> before = Wares();
    for (int id : before)
        EXPECT_FALSE(shop().BuyCommodity(id)) << id;
    EXPECT_EQ(Wares(), before);
    EXPECT_FALSE(shop().BuyCommodityByIndex(-1));
    EXPECT_FALSE(shop().BuyCommodityByIndex(shop().GetCommodityCount()));
}

TEST_F(EquipmentShopTest, RecipeItemsMakeAPieceOnce)
{
    std::vector<int> convertible;
    // The count takes in pieces that have a recipe, whether or not the corps holds the items for
    // it.
    EXPECT_EQ(shop().GetConvertibleEquipments(convertible), 1);
    EXPECT_FALSE(shop().ConvertEquipment(61)) << "without the items";
    corps.GetItemBank()->AddItem(301, 3);
    EXPECT_TRUE(shop().ConvertEquipment(61));
    EXPECT_EQ(corps.GetItemBank()->GetItemCount(301), 1);
    EXPECT_EQ(corps.GetEquipmentBank()->GetEquipmentCount(61), 1);
    // One item was left over, so four are held now: the refusal below cannot come from a lack of
    // items.
    corps.GetItemBank()->AddItem(301, 3);
    EXPECT_FALSE(shop().ConvertEquipment(61)) << "once per piece";
    EXPECT_FALSE(shop().ConvertEquipment(999));
}

TEST_F(EquipmentShopTest, TheShopTravelsInTheCorpsRecord)
{
    shop().RefreshCommodities();
    shop().SetPurchasedCount(12, 0);
    shop().AddPurchasedCount(31);
    Game::ProtoBuf::CorpsArgs record;
    corps.Save(record);
    ASSERT_TRUE(record.has_equipmentshop());
    CCorps copy;
    copy.Init(&context, false);
    copy.Load(record);
    Game::ProtoBuf::CorpsArgs again;
    // Saving the loaded copy again and comparing bytes covers the whole record at once; a field
    // lost in Load would show as a difference.
    copy.Save(again);
    EXPECT_EQ(again.SerializeAsString(), record.SerializeAsString());
    EXPECT_EQ(copy.GetEquipmentShop()->GetPurchasedCount(12), 0);
    EXPECT_EQ(copy.GetEquipmentShop()->GetCommodityCount(), shop().GetCommodityCount());
}

} // namespace
