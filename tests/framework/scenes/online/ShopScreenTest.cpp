// The shop, its product details and the sandbox store's payment dialog on the game's own kernel:
// which offers are listed and how they are spread, how each kind is bought, what the server's
// replies do, and the restore. The last test buys medals end to end against the game's server and
// its sandbox store.
#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/data/SettingsReport.h"
#include "framework/game/Game.h"
#include "framework/online/net/NetworkSystem.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/StoreProducts.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/SandboxStoreProvider.h"
#include "framework/online/purchase/SandboxStoreSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/progress/GeneralBank.h"
#include "framework/scenes/online/SceneProductDetail.h"
#include "framework/scenes/online/ScenePurchase.h"
#include "gui/controls/Repeater.h"
#include "settings/GameSettings.h"
#include "tests/framework/scenes/online/OnlineMachine.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/server/process/StoreKeys.h"
#include "tests/support/TempDirectory.h"
#include "utility/Var.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace Protocol = Varnel::Protobuf;
using testing::ElementsAre;
using testing::ElementsAreArray;

// A store that keeps what it was asked.
class AskedStore : public CIAPProtocol {
public:
    // Product requests are dropped, so no list of products ever comes back from this store.
    void RequestProducts(int) override {}
    // The request is accepted and noted, but no payment result ever follows. Tests therefore see
    // just the item and order number the shop passed on, and where they need a delivery they call
    // DeliverProduct themselves.
    bool Purchase(int itemId, const std::string& orderNo) override
    {
        purchases.emplace_back(itemId, orderNo);
        return true;
    }
    // The count is what tests check. The false return means a caller sees the restore as not
    // started, yet the call has still been recorded.
    bool Restore() override
    {
        ++restores;
        return false;
    }
    void FinishTransaction(int) override {}
    bool KeepsPendingOrders() const override { return false; }
    bool NeedsLogin() const override { return false; }

    std::vector<std::pair<int, std::string>> purchases;
    int restores = 0;
};

// DispatchNetReply takes a pointer and a length, so a reply built in a test is serialised here
// into the bytes it would have as a message body.
template <class Message> std::vector<uint8_t> Bytes(const Message& message)
{
    const std::string text = message.SerializeAsString();
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The bundle's pay settings list general 9 (product 1), 60 medals (4), the recruit's pack (15)
// and the daily pack with general 12 (16); its seats (8, 9) and its gold row (3) are not offers.
class ShopScreen : public testing::Test {
protected:
    ShopScreen() { Restart(); }
    // The provider has to be detached while both the machine and m_store still exist, so this runs
    // before the members are destroyed.
    ~ShopScreen() override { Stop(); }

    // A new player on a machine of its own, without a server.
    void Restart()
    {
        // The old machine must be gone before m_documents is replaced, since that assignment
        // removes the folder the machine was working in. On the call from the constructor there is
        // no machine yet and Stop has nothing to detach.
        Stop();
        m_documents = std::make_unique<TempDirectory>();
        m_machine = std::make_unique<COnlineMachine>(m_documents->Path(), COnlineMachine::Setup{});
        m_machine->Open("SceneMain");
        // Purchases and restores start again from nothing. The new machine has no provider, so a
        // test that needs the store has to call ConnectStore again after each Restart.
        m_store = AskedStore();
    }
    void Stop()
    {
        // The purchase system was given the address of m_store. Clearing it first keeps the
        // machine's teardown from reaching the test's store.
        if (CIAPSystem* purchases = Purchases())
            purchases->SetProvider(nullptr);
        m_machine.reset();
    }

    CKernel& Kernel() { return m_machine->Kernel(); }
    CCorps& Corps() { return m_machine->Corps(); }
    // Null when no machine is running, which lets Stop be called before the first machine exists
    // and more than once.
    CIAPSystem* Purchases() { return m_machine ? CIAPSystem::FromKernel(Kernel()) : nullptr; }
    // The cast result is dereferenced unchecked, so this needs a running machine whose kernel has
    // the "Purchase" entity.
    CEntityPurchase& PurchaseStore() { return *dynamic_cast<CEntityPurchase*>(Kernel().GetEntity("Purchase")); }
    void ConnectStore() { Purchases()->SetProvider(&m_store); }

    // More pay settings rows, and their products unless told otherwise.
    void AddPayRows(const std::string& rows, bool withProducts = true)
    {
        rapidjson::Document document;
        document.Parse(rows.c_str());
        CSettingsReport report;
        CDataSystem* data = CDataSystem::FromKernel(Kernel());
        // The data system is both the object that loads the rows and an argument of the load. Rows
        // are added to the bundle's own, so an offer count grows by the number of rows: four
        // listed offers and three new ones make seven.
        data->LoadPaySettings(document, *data, report);
        // Without this step a row exists as a pay setting but has no product in the purchase
        // system, which is the state the refusal of item 78 depends on.
        if (withProducts)
            Purchases()->LoadProducts();
    }

    // Returns null if the scene did not open as a CScenePurchase, so callers assert on it first.
    // Player state that should shape the list has to be set before this call.
    CScenePurchase* OpenShop()
    {
        auto* shop = dynamic_cast<CScenePurchase*>(m_machine->Open("ScenePurchase"));
        m_machine->Frame();
        return shop;
    }

    // Ids come in the order of the row, read from the pay setting that each buy button carries as
    // user data. An item without a button or a product gives -1 instead of being skipped, so it
    // shows up as a mismatch in the comparison.
    static std::vector<int> OfferIds(const CScenePurchase& shop)
    {
        std::vector<int> ids;
        CRepeater* offers = shop.GetOffers();
        for (int i = 0; offers && i < offers->GetItemCount(); ++i) {
            CElement* buy = offers->GetItem(i)->FindChild("btn_buy");
            const auto* product = buy ? static_cast<const PaySetting*>(buy->GetUserData()) : nullptr;
            ids.push_back(product ? product->id : -1);
        }
        return ids;
    }

    // Returns null when the item is not listed. Many tests use the result directly, so they rely
    // on the offer being in the list at that point.
    static CElement* OfferButton(const CScenePurchase& shop, int itemId)
    {
        CRepeater* offers = shop.GetOffers();
        for (int i = 0; offers && i < offers->GetItemCount(); ++i) {
            CElement* buy = offers->GetItem(i)->FindChild("btn_buy");
            const auto* product = buy ? static_cast<const PaySetting*>(buy->GetUserData()) : nullptr;
            if (product && product->id == itemId)
                return buy;
        }
        return nullptr;
    }

    // Hands a reply straight to the shop without any network, then runs one frame so that scenes
    // and controls can follow it before the test looks at them.
    void Reply(CScenePurchase& shop, int commandId, const std::vector<uint8_t>& body)
    {
        shop.DispatchNetReply(commandId, body.data(), int(body.size()));
        m_machine->Frame();
    }

    // Members are destroyed in reverse order, so the machine goes first, then the store it may
    // point to, and the documents folder last. Keep this order when adding members.
    std::unique_ptr<TempDirectory> m_documents;
    AskedStore m_store;
    std::unique_ptr<COnlineMachine> m_machine;
};

TEST_F(ShopScreen, ListsWhatCanStillBeBoughtEachInItsBox)
{
    // The expected offers are compared in order as well as by content. The medals, item 4, stay in
    // every case because they can be bought again, while an owned general or a bought pack drops
    // out.
    const struct {
        const char* what = nullptr;
        std::vector<int> ownedGenerals;
        std::vector<int> boughtPacks;
        std::vector<int> offers;
    } cases[] = {
        {"a new player", {}, {}, {1, 4, 15, 16}},
        {"the store general owned", {9}, {}, {4, 15, 16}},
        {"the recruit's pack bought", {}, {15}, {1, 4, 16}},
        {"everything lasting owned", {9}, {15, 16}, {4}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Ownership is set before the shop opens, because a change made while it is open disables
        // an offer and leaves it in the list.
        for (int general : test.ownedGenerals)
            ASSERT_NE(Corps().GetGeneralBank()->UnlockGeneral(general), nullptr);
        for (int pack : test.boughtPacks)
            PurchaseStore().AddProductCount(pack);
        CScenePurchase* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        EXPECT_THAT(OfferIds(*shop), ElementsAreArray(test.offers));
        for (int i = 0; i < shop->GetOffers()->GetItemCount(); ++i) {
            CElement* item = shop->GetOffers()->GetItem(i);
            const int id = test.offers[size_t(i)];
            // Items 15 and 16 both fall through to the pack box. The loop below then checks all
            // three boxes, so exactly one may be visible in an item.
            const char* box = id == 1 ? "gbox_general" : id == 4 ? "gbox_medal" : "gbox_pack";
            for (const char* kind : {"gbox_general", "gbox_medal", "gbox_pack"})
                EXPECT_EQ(item->FindChild(kind)->IsVisible(), std::string(kind) == box) << id << " " << kind;
            EXPECT_EQ(item->FindChild("lbl_price")->GetText(), Purchases()->GetPrice(id)) << id;
            // The large item button carries its own buy button as user data, which links the two
            // controls of one offer.
            EXPECT_EQ(item->FindChild("btn_item")->GetUserData(), item->FindChild("btn_buy"));
        }
        // The next case needs a player who owns nothing. The shop pointer above is dead from here
        // on.
        Restart();
    }
}

TEST_F(ShopScreen, APackSaysWhetherItIsSoldOnceOrPaysDaily)
{
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The labels sit beside the buy button, so the pack's box is reached through the button's
    // parent.
    const auto packOf = [&](int id) { return OfferButton(*shop, id)->GetParent(); };
    EXPECT_EQ(packOf(15)->FindChild("lbl_feature")->GetText(), COnlineMachine::Localised("only_once"));
    EXPECT_EQ(packOf(15)->FindChild("lbl_packname")->GetText(), COnlineMachine::Localised("beginner_pack"));
    EXPECT_EQ(packOf(16)->FindChild("lbl_feature")->GetText(), COnlineMachine::Localised("daily_reward"));
    EXPECT_EQ(packOf(16)->FindChild("lbl_packname")->GetText(), COnlineMachine::Localised("vip_pack"));
    EXPECT_EQ(packOf(4)->FindChild("lbl_medal_num")->GetText(), "60");
}

TEST_F(ShopScreen, FewOffersAreSpreadOverTheScreenAndManyKeepTheirWidth)
{
    const int screen = Kernel().GetResourceSize().width;
    // One offer is reached by owning the rest, four is what a new player sees, and seven comes
    // from three added rows.
    const struct {
        const char* what = nullptr;
        std::string rows;
        int offers = 0;
    } cases[] = {
        {"one offer", "", 1},
        {"four offers", "", 4},
        {"seven offers", R"([{"Id": 5, "Medals": 330}, {"Id": 6, "Medals": 700}, {"Id": 7, "Medals": 1500}])", 7},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Owning general 9 and both packs takes away items 1, 15 and 16, which leaves the medals
        // as the single offer.
        if (test.offers == 1) {
            ASSERT_NE(Corps().GetGeneralBank()->UnlockGeneral(9), nullptr);
            PurchaseStore().AddProductCount(15);
            PurchaseStore().AddProductCount(16);
        }
        if (!test.rows.empty())
            AddPayRows(test.rows);
        CScenePurchase* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        CRepeater* row = shop->GetOffers();
        ASSERT_EQ(row->GetItemCount(), test.offers);
        // An offer is 290 wide. While all of them together are narrower than the screen, the spare
        // width becomes equal gaps. On a screen 1360 wide, four offers leave 200, so the gap is
        // 200 / 5 = 40: a left margin of 40 and four items of 330 fill the 1360 exactly.
        if (290 * (test.offers - 1) + 290 < screen) {
            const int gap = (screen - 1160) / (test.offers + 1);
            EXPECT_EQ(row->GetItemWidth(), float(gap + 290));
            EXPECT_EQ(row->GetMargin().left, float(gap));
        } else {
            // Seven offers need 2030. Where that does not fit the screen, items keep their plain
            // width without a margin and the row runs past the edge.
            EXPECT_EQ(row->GetItemWidth(), 290.0f);
            EXPECT_EQ(row->GetMargin().left, 0.0f);
        }
        Restart();
    }
}

TEST_F(ShopScreen, AGoldOfferIsPaidAndDeliveredAtOnceWithoutAServerRequest)
{
    // The row has a gold price and no dollar price. Its medals, 40, are added to what the player
    // already has.
    AddPayRows(R"([{"Id": 5, "CostGold": 300, "Medals": 40}])");
    ConnectStore();
    Corps().SetGold(1000);
    const int medals = Corps().GetMedal();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // True means the purchase went through, and the gold and medals are checked with no frame in
    // between, so payment and delivery happen inside the call.
    EXPECT_TRUE(shop->BuyProduct(5));
    EXPECT_EQ(Corps().GetGold(), 700);
    EXPECT_EQ(Corps().GetMedal(), medals + 40);
    // A frame is run first so that a request put off until the next update would also be in the
    // log. A selected item of 0 then shows that no purchase is left waiting for a reply.
    m_machine->Frame();
    EXPECT_FALSE(m_machine->log.Reported("a server request was made"));
    EXPECT_EQ(shop->GetSelectedItem(), 0);

    // One gold short of the price of 300. The refusal has to come before anything is changed, so
    // both balances are checked again.
    Corps().SetGold(299);
    EXPECT_FALSE(shop->BuyProduct(5)) << "short of gold";
    EXPECT_EQ(Corps().GetGold(), 299);
    EXPECT_EQ(Corps().GetMedal(), medals + 40);
}

TEST_F(ShopScreen, AnOfferThatCannotBeBoughtDoesNothing)
{
    // With a store connected, a refusal below is due to the offer itself and not to a missing
    // store.
    ConnectStore();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The general is unlocked after the list was built, so his offer is still there and BuyProduct
    // has to check ownership itself.
    ASSERT_NE(Corps().GetGeneralBank()->UnlockGeneral(9), nullptr);
    EXPECT_FALSE(shop->BuyProduct(1)) << "the general is owned";
    EXPECT_FALSE(shop->BuyProduct(77)) << "no such pay setting";
    // The row is loaded without its product: the pay setting is found, but the purchase system
    // does not know the item.
    AddPayRows(R"([{"Id": 78, "Medals": 5}])", false);
    EXPECT_FALSE(shop->BuyProduct(78)) << "no product in the purchase system";
    EXPECT_EQ(shop->GetSelectedItem(), 0);
    // The shop is still on top, so none of the refusals opened a message or another scene.
    EXPECT_EQ(m_machine->TopName(), "ScenePurchase");
}

TEST_F(ShopScreen, WithoutAStoreAStoreOfferSaysPurchasesAreUnavailable)
{
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The fixture connects no store by itself, and this test depends on that.
    ASSERT_EQ(Purchases()->GetProvider(), nullptr);
    m_machine->Click("btn_restore");
    EXPECT_EQ(m_machine->TopName(), "SceneMessageBox");
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("purchase_unavailable"));
    // The first message is closed so that the text read after the next click can only come from a
    // new one.
    m_machine->Confirm();
    // Every offer has a button named btn_buy, so the click is sent to the button of item 4
    // directly and not looked up by name.
    OfferButton(*shop, 4)->Notify(GUI_NOTIFY_CLICK, 0);
    m_machine->Frame();
    EXPECT_EQ(m_machine->MessageShown(), COnlineMachine::Localised("purchase_unavailable"));
    EXPECT_FALSE(m_machine->log.Reported("a server request was made"));
    EXPECT_EQ(shop->GetSelectedItem(), 0);
}

TEST_F(ShopScreen, TheRedeemButtonOpensTheCouponScreen)
{
    ASSERT_NE(OpenShop(), nullptr);
    m_machine->Click("btn_redeem");
    EXPECT_EQ(m_machine->TopName(), "SceneKey");
}

// Each case sends one order reply and looks at two results: how many purchases reached the store,
// and how often pack 15 counts as bought. The pack bought before starts at 1 and must stay at 1,
// which shows that an accomplished order does not deliver twice.
TEST_F(ShopScreen, TheOrderReplyStartsThePurchaseOrDeliversAnAccomplishedPackOnce)
{
    const struct {
        const char* what = nullptr;
        int item = 0;
        int code = 0;
        bool boughtBefore = false;
        size_t storePurchases = 0;
        int packCount = 0;
    } cases[] = {
        {"an order for medals", 4, Protocol::OK, false, 1, 0},
        {"a pack accomplished before", 15, Protocol::OrderAccomplished, false, 0, 1},
        {"a pack accomplished and delivered", 15, Protocol::OrderAccomplished, true, 0, 1},
        {"medals accomplished: nothing", 4, Protocol::OrderAccomplished, false, 0, 0},
        {"a refusal", 15, Protocol::ItemIdNotExist, false, 0, 0},
        {"a request given up", 4, Protocol::RequestFailed, false, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_store.purchases.clear();
        // Needed in each round, because Restart leaves the new machine without a provider.
        ConnectStore();
        if (test.boughtBefore)
            PurchaseStore().AddProductCount(test.item);
        CScenePurchase* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        // This succeeds even for the pack that was bought before, unlike an owned general. The
        // selected item is how the shop knows what a reply is about: the reply below carries a
        // code and an order number but no item.
        ASSERT_TRUE(shop->BuyProduct(test.item));
        EXPECT_EQ(shop->GetSelectedItem(), test.item);
        Protocol::BeginRechargeRtArgs reply;
        reply.set_code(Protocol::ResultCode(test.code));
        // The order number is filled in for refusals too, so it must be the code that keeps the
        // store from being asked.
        reply.set_orderno("order-7");
        Reply(*shop, Protocol::BeginRecharge, Bytes(reply));
        EXPECT_EQ(m_store.purchases.size(), test.storePurchases);
        if (test.storePurchases == 1) {
            EXPECT_EQ(m_store.purchases[0], (std::pair<int, std::string>{test.item, "order-7"}));
        }
        EXPECT_EQ(PurchaseStore().GetProductCount(15), test.packCount);
        Restart();
    }
}

TEST_F(ShopScreen, TheRestoreAppliesTheAccountThenRestoresThroughTheStoreEvenWhenTheQueryFailed)
{
    ConnectStore();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // No server: the query fails at once, and the store restores all the same.
    m_machine->Click("btn_restore");
    // A restore has no pay setting of its own, so a special value takes the place of the selected
    // item while it runs.
    EXPECT_EQ(shop->GetSelectedItem(), CScenePurchase::kRestoreItem);
    ASSERT_TRUE(m_machine->FramesUntil([&] { return m_store.restores == 1; }));
    // The failed query brought no gifts, so nothing may be delivered on its account.
    EXPECT_EQ(PurchaseStore().GetProductCount(15), 0);

    // The account's answer: 390 medals recharged, both packs and product 1 among its gifts.
    const int medals = Corps().GetMedal();
    Protocol::GetAccountInfoRtArgs account;
    account.set_code(Protocol::OK);
    account.set_totalmedal(390);
    // The bit for a product is its id less one: bit 14 is pack 15, bit 15 is pack 16 and bit 0 is
    // product 1.
    account.set_gift((1 << 14) | (1 << 15) | 1);
    Reply(*shop, Protocol::GetAccountInfo, Bytes(account));
    // The recharged total stands for all the medals due. Pack 15 is marked as bought by its gift
    // bit without paying out its own medals on top, so the balance rises by 390 and no more.
    EXPECT_EQ(Corps().GetMedal(), medals + 390) << "the account's medals, once, and none from the pack again";
    EXPECT_EQ(PurchaseStore().GetProductCount(15), 1);
    EXPECT_EQ(PurchaseStore().GetProductCount(16), 1);
    EXPECT_NE(Corps().GetGeneralBank()->GetGeneral(12), nullptr) << "the daily pack's general";
    EXPECT_EQ(Corps().GetGeneralBank()->GetGeneral(9), nullptr) << "only the packs' gift bits are applied";
    // One restore followed the failed query and one follows this answer. The shop goes on to the
    // store after either outcome.
    EXPECT_EQ(m_store.restores, 2);

    // The same answer again gives nothing more.
    Reply(*shop, Protocol::GetAccountInfo, Bytes(account));
    // The total already applied is remembered, so a repeated answer with 390 adds 0, and a pack
    // that counts as bought is not counted again.
    EXPECT_EQ(Corps().GetMedal(), medals + 390);
    EXPECT_EQ(PurchaseStore().GetProductCount(15), 1);
}

TEST_F(ShopScreen, TheServersOpenOrdersJoinThePurchaseSystem)
{
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Protocol::GetIncompleteOrderNosRtArgs orders;
    orders.set_code(Protocol::OK);
    // No store is connected here, so the orders are taken over from the reply alone, each with its
    // own item and number.
    for (const auto& [item, number] : {std::pair<int, const char*>{4, "o-1"}, {15, "o-2"}}) {
        Protocol::OrderArgs* order = orders.add_orders();
        order->set_itemid(item);
        order->set_orderno(number);
    }
    Reply(*shop, Protocol::GetIncompleteOrderNos, Bytes(orders));
    ASSERT_NE(Purchases()->FindOrder("o-1"), nullptr);
    EXPECT_EQ(Purchases()->FindOrder("o-1")->itemId, 4);
    EXPECT_EQ(Purchases()->FindOrder("o-2")->itemId, 15);
}

TEST_F(ShopScreen, ABoughtGeneralDisablesHisOfferAndIsAnnounced)
{
    ConnectStore();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The product is delivered straight through the purchase system while the shop is open, with
    // no order or payment, so what follows is the shop's reaction to the delivery.
    Purchases()->DeliverProduct(1, true);
    m_machine->Frame();
    // The offer is still found, so it is disabled in place and not removed. The medals next to it
    // must stay available.
    EXPECT_FALSE(OfferButton(*shop, 1)->IsEnabled());
    EXPECT_TRUE(OfferButton(*shop, 4)->IsEnabled());
    EXPECT_NE(Kernel().FindScene("SceneHintNewHead"), nullptr);
}

TEST_F(ShopScreen, ADeliveredPackIsShownAsAClaim)
{
    ConnectStore();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    Purchases()->DeliverProduct(15, true);
    m_machine->Frame();
    EXPECT_FALSE(OfferButton(*shop, 15)->IsEnabled());
    // The shop opens the details by itself after the delivery. The claim has an OK button where
    // the offer has a buy button, which is how the two forms are told apart.
    auto* detail = dynamic_cast<CSceneProductDetail*>(Kernel().FindScene("SceneProductDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetProduct()->id, 15);
    EXPECT_NE(m_machine->Control("btn_ok"), nullptr) << "the claim's form";
    EXPECT_EQ(m_machine->Control("btn_buy"), nullptr);
}

TEST_F(ShopScreen, TheDetailsOfAPackBuyItThroughTheShop)
{
    ConnectStore();
    CScenePurchase* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // Opens the details from the pack's own info button, so the scene is linked to the shop as it
    // is in play.
    OfferButton(*shop, 15)->GetParent()->FindChild("btn_packinfo")->Notify(GUI_NOTIFY_CLICK, 0);
    m_machine->Frame();
    ASSERT_EQ(m_machine->TopName(), "SceneProductDetail");
    EXPECT_EQ(m_machine->TextOf("lbl_medalValue"), "330");
    EXPECT_EQ(m_machine->TextOf("lbl_price"), Purchases()->GetPrice(15));
    EXPECT_TRUE(m_machine->Enabled("btn_buy"));
    // The details close and leave the buying to the shop. The shop's selected item is then 15, as
    // after a direct BuyProduct, because no order reply has come yet.
    m_machine->Click("btn_buy");
    EXPECT_EQ(Kernel().FindScene("SceneProductDetail"), nullptr);
    EXPECT_EQ(shop->GetSelectedItem(), 15) << "the shop asked for the pack's order";
}

TEST_F(ShopScreen, ProductDetailsShowTheFormOfTheirKind)
{
    const CDataSystem* data = CDataSystem::FromKernel(Kernel());
    const struct {
        const char* what = nullptr;
        int item = 0;
        // An empty value passes no claim argument at all, while false passes it explicitly. Both
        // have to give the form for buying.
        std::optional<bool> claim;
        bool bought = false;
        const char* control = nullptr;
        bool buyEnabled = false;
    } cases[] = {
        {"a pack", 15, std::nullopt, false, "rpt_asset", true},
        {"a pack not claimed", 15, false, false, "rpt_asset", true},
        {"a pack bought", 15, std::nullopt, true, "rpt_asset", false},
        {"the general's pack", 16, std::nullopt, false, "btn_generalinfo", true},
        {"the general's pack bought", 16, std::nullopt, true, "btn_generalinfo", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.bought)
            PurchaseStore().AddProductCount(test.item);
        CVarSet args;
        // The arguments are read by position: the pay setting first, then the optional claim flag.
        // AddPointer needs a pointer that is not const, hence the cast.
        args.AddPointer(const_cast<PaySetting*>(data->GetPaySetting(test.item)));
        if (test.claim)
            args.AddBool(*test.claim);
        ASSERT_NE(Kernel().OpenScene("SceneProductDetail", args), nullptr);
        m_machine->Frame();
        EXPECT_NE(m_machine->Control(test.control), nullptr);
        // Having bought the pack changes just the state of the button. The form still shows the
        // same contents.
        EXPECT_EQ(m_machine->Enabled("btn_buy"), test.buyEnabled);
        EXPECT_EQ(m_machine->Control("btn_ok"), nullptr);
        Restart();
        // Restart replaced the kernel, so the old data pointer must not be used in the next round.
        data = CDataSystem::FromKernel(Kernel());
    }
}

TEST_F(ShopScreen, TheGeneralsPackOpensTheGeneralsDetails)
{
    // The details are opened without a shop behind them, so they depend on nothing but the pay
    // setting passed in.
    CVarSet args;
    args.AddPointer(const_cast<PaySetting*>(CDataSystem::FromKernel(Kernel())->GetPaySetting(16)));
    Kernel().OpenScene("SceneProductDetail", args);
    m_machine->Frame();
    EXPECT_EQ(m_machine->TextOf("lbl_medalValue"), "20");
    m_machine->Click("btn_generalinfo");
    EXPECT_EQ(m_machine->TopName(), "SceneGeneralInfo");
}

TEST_F(ShopScreen, AGeneralProductWithoutDailyMedalsIsRefusedAsData)
{
    // The row names a general but gives neither prize items nor daily medals, so there is no form
    // that fits it. The scene has to report the product and show no buy button.
    AddPayRows(R"([{"Id": 80, "Dollars": 1.00, "PrizeGeneralId": 9}])");
    CVarSet args;
    args.AddPointer(const_cast<PaySetting*>(CDataSystem::FromKernel(Kernel())->GetPaySetting(80)));
    Kernel().OpenScene("SceneProductDetail", args);
    m_machine->Frame();
    EXPECT_TRUE(m_machine->log.Reported("product 80 has neither prize items nor daily medals"));
    EXPECT_EQ(m_machine->Control("btn_buy"), nullptr);
}

TEST_F(ShopScreen, TheUnlockDialogRestoresThroughTheStoreAndEachButtonCloses)
{
    ConnectStore();
    // The dialog is opened anew for each button, because each one closes it. Of the three, one
    // restores, so the store's count ends at 1 and not at 3.
    for (const char* button : {"btn_restore", "btn_unlock", "inner_winbtn_close"}) {
        ASSERT_NE(Kernel().OpenScene("SceneUnlockIAP", CVarSet()), nullptr);
        m_machine->Frame();
        m_machine->Click(button);
        m_machine->Frame();
        EXPECT_EQ(Kernel().FindScene("SceneUnlockIAP"), nullptr) << button;
    }
    EXPECT_EQ(m_store.restores, 1);
}

// The player's purchase of a medal pack through the shop, the sandbox store's payment dialog and
// the game's server; the medals outlast a restart.
class ShopOverServer : public testing::Test {
protected:
    // The keys must exist before the server starts, since their paths are among its arguments. The
    // outcome is kept in a member because an ASSERT cannot be used in a constructor; the test
    // checks it first.
    ShopOverServer()
    {
        keys = MakeStoreKeys(folder, "store");
        const std::string products = std::string(HEXMARCH_DATA_DIR) + "/json/PaySettings.json";
        started = server.Start({"--store-products", products, "--store-public-key", keys.publicKey, "--store-key",
                                keys.privateKey});
    }

    // The key folder is declared before the server, so the server object is destroyed first and
    // its key files outlast it.
    TempDirectory folder;
    TempDirectory documents;
    StoreKeyFiles keys;
    CServerProcess server;
    bool started = false;
};

TEST_F(ShopOverServer, AMedalPackIsPaidInTheSandboxAndItsMedalsArriveAndStay)
{
    ASSERT_TRUE(started) << server.Log();
    int medals = 0;
    {
        // The inner block ends the first machine before a second one opens the same documents
        // folder. The medal count is kept outside so both can be compared with it.
        COnlineMachine machine(documents.Path(), COnlineMachine::For(server, "shop-device"));
        machine.Open("SceneMain");
        machine.Frame();
        ASSERT_NE(CSandboxStoreSystem::FromKernel(machine.Kernel())->GetStore(), nullptr);
        medals = machine.Corps().GetMedal();
        auto* shop = dynamic_cast<CScenePurchase*>(machine.Open("ScenePurchase"));
        ASSERT_NE(shop, nullptr);
        machine.Frame();
        CRepeater* offers = shop->GetOffers();
        CElement* buy = nullptr;
        for (int i = 0; i < offers->GetItemCount(); ++i) {
            CElement* button = offers->GetItem(i)->FindChild("btn_buy");
            if (static_cast<const PaySetting*>(button->GetUserData())->id == 4)
                buy = button;
        }
        ASSERT_NE(buy, nullptr);
        buy->Notify(GUI_NOTIFY_CLICK, 0);
        // The dialog opens once the server has answered the order, so frames are run until it is
        // on top.
        ASSERT_TRUE(machine.FramesUntil([&] { return machine.TopName() == "SceneSandboxPayment"; }))
            << machine.OpenNames();
        EXPECT_EQ(machine.TextOf("lbl_sandbox"), COnlineMachine::Localised("sandbox_pay_desc"));
        EXPECT_EQ(machine.TextOf("lbl_price"), "$0.99");
        machine.Click("btn_confirm");
        // Confirming is not yet delivery: the payment has to pass through the server first. The
        // condition asks for exactly 60 more.
        ASSERT_TRUE(machine.FramesUntil([&] { return machine.Corps().GetMedal() == medals + 60; }))
            << machine.Corps().GetMedal();
        // Traffic is allowed to finish and one more frame is run, so a second delivery triggered
        // by a late reply would show in the count.
        ASSERT_TRUE(machine.FramesUntil([&] { return !machine.Network().IsSending(); }));
        machine.Frame();
        EXPECT_EQ(machine.Corps().GetMedal(), medals + 60) << "delivered once";
    }
    // The same folder and device name make this the same player after a restart. The medals have
    // to come from the save and must not be granted again on connecting.
    COnlineMachine again(documents.Path(), COnlineMachine::For(server, "shop-device"));
    again.Frame();
    again.Frame();
    EXPECT_EQ(again.Corps().GetMedal(), medals + 60);
}

} // namespace
