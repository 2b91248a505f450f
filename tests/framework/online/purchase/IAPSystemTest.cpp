// The purchase system over a scripted store and a game that counts its goods: the orders' states,
// goods delivered once per order, and replies settled against the order they answer.
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "tests/framework/online/purchase/PurchaseDoubles.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A system over a recording game and a scripted store.
struct PurchaseWorld {
    // The store's reports go to its listener, so the system must be given the store before a test
    // calls Report.
    PurchaseWorld()
    {
        system.LoadProducts();
        system.SetProvider(&store);
    }

    // A purchase of the item under the order number, paid by the store and sent to the server.
    CIAPOrder* PaidAndSent(int itemId, const std::string& orderNo)
    {
        // Reaches SENT only while the host is idle. With host.sending set the order stops at PAID
        // and waits for an Update, and a test that wants the order in flight must free the host
        // first.
        system.StartPurchase(itemId, orderNo);
        store.Report(itemId, orderNo, CIAPProtocol::STATUS_PURCHASED, "receipt-" + orderNo);
        return system.FindOrder(orderNo);
    }

    // The server's answer reaches the system as the reply receiver passes it.
    void Reply(int result)
    {
        // The request is marked as answered before the result is handed over, so whatever the
        // system does in response finds the host free to send.
        host.Answered();
        system.OnEndRecharge(result);
    }

    // The system holds a reference to the host and is given the store's address. Declared last, it
    // is built after both and destroyed before them.
    CRecordingPurchaseHost host;
    CScriptedStore store;
    CIAPSystem system{host};
};

// Each test gets a new world, and the world's members can be used by their bare names.
class IAPSystemTest : public testing::Test, public PurchaseWorld {};

// An order's state after each event the system hears; nullopt: the order is gone.
TEST_F(IAPSystemTest, EachEventMovesAnOrderAsTheStateTableSays)
{
    // The optional keeps an order that is gone apart from one that is still CREATED.
    struct Case {
        const char* name = nullptr;
        std::function<void(PurchaseWorld&)> events;
        std::optional<int32_t> state;
    };
    using T = PurchaseWorld;
    // The numbers in the names are the states: 0 CREATED, 1 PURCHASING, 2 PAID, 3 SENT, 4
    // FINISHED, 5 FAILED. In the reports a status of 0 counts as paid, while 3 drops the order
    // like a failure.
    const Case cases[] = {
        {"0 -> 1: the store starts the purchase", [](T& t) { t.system.StartPurchase(4, "A"); }, CIAPOrder::PURCHASING},
        {"0 -> gone: the store refuses", [](T& t) { t.store.acceptsPurchases = false; t.system.StartPurchase(4, "A"); },
         std::nullopt},
        {"0 waits for the login", [](T& t) { t.store.needsLogin = true; t.host.loggedIn = false; t.system.StartPurchase(4, "A"); },
         CIAPOrder::CREATED},
        {"0 -> gone: the login is given up", [](T& t) {
             t.store.needsLogin = true; t.host.loggedIn = false; t.system.StartPurchase(4, "A"); t.system.CancelPendingPurchase(); },
         std::nullopt},
        {"0 -> 1: resumed after the login", [](T& t) {
             // The host still says it is not logged in, so ResumePurchase goes on without asking
             // about the login again.
             t.store.needsLogin = true; t.host.loggedIn = false; t.system.StartPurchase(4, "A"); t.system.ResumePurchase(); },
         CIAPOrder::PURCHASING},
        {"1 -> gone: failed", [](T& t) { t.system.StartPurchase(4, "A"); t.store.Report(4, "A", CIAPProtocol::STATUS_FAILED, ""); },
         std::nullopt},
        {"1 -> gone: cancelled with no order number", [](T& t) {
             // The empty order number is matched to the purchase under way for that item;
             // otherwise A would stay in PURCHASING.
             t.system.StartPurchase(4, "A"); t.store.Report(4, "", CIAPProtocol::STATUS_CANCELLED, ""); },
         std::nullopt},
        {"1 -> gone: a status that is no payment", [](T& t) { t.system.StartPurchase(4, "A"); t.store.Report(4, "A", 3); },
         std::nullopt},
        {"1 -> 2: paid while a request is in flight", [](T& t) {
             // The payment is kept although it cannot be sent yet, so a busy connection does not
             // lose it.
             t.host.sending = true; t.system.StartPurchase(4, "A"); t.store.Report(4, "A", 0); },
         CIAPOrder::PAID},
        {"1 -> 3: paid and sent", [](T& t) { t.PaidAndSent(4, "A"); }, CIAPOrder::SENT},
        {"1 -> 4: paid for a general already owned", [](T& t) {
             // Product 1 gives general 9, which the player has, so the order is finished with no
             // answer from the server.
             t.host.generals.insert(9); t.system.StartPurchase(1, "A"); t.store.Report(1, "A", 0); },
         CIAPOrder::FINISHED},
        {"2 -> 3: sent by the next frame", [](T& t) {
             t.host.sending = true; t.system.StartPurchase(4, "A"); t.store.Report(4, "A", 0);
             t.host.Answered(); t.system.Update(nullptr, 0.016f); },
         CIAPOrder::SENT},
        {"2 stays while the screens hold it", [](T& t) {
             // The host is idle here, yet CanSendQueued alone is enough to hold a waiting order
             // back in Update.
             t.host.sending = true; t.system.StartPurchase(4, "A"); t.store.Report(4, "A", 0);
             t.host.Answered(); t.host.canSendQueued = false; t.system.Update(nullptr, 0.016f); },
         CIAPOrder::PAID},
        {"2 -> 4: owned by the time it would be sent", [](T& t) {
             // Product 8 gives seat 3. It is still locked when the payment comes and is unlocked
             // while the order waits, so ownership has to be looked at again at the moment of
             // sending.
             t.host.sending = true; t.system.StartPurchase(8, "A"); t.store.Report(8, "A", 0);
             t.host.Answered(); t.host.seats.insert(3); t.system.Update(nullptr, 0.016f); },
         CIAPOrder::FINISHED},
        {"3 -> 4: accepted", [](T& t) { t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_OK); }, CIAPOrder::FINISHED},
        {"3 -> 4: accomplished before", [](T& t) { t.PaidAndSent(1, "A"); t.Reply(CIAPSystem::END_ACCOMPLISHED); },
         CIAPOrder::FINISHED},
        {"3 stays: medals accomplished before wait for the account's total", [](T& t) {
             // Owning a general or a seat shows that the goods arrived, but medals leave no such
             // trace. The order stays open until the account's total settles it.
             t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_ACCOMPLISHED); },
         CIAPOrder::SENT},
        {"3 -> 4: the account's total is taken", [](T& t) {
             t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_ACCOMPLISHED); t.system.OnAccountTotalTaken(); },
         CIAPOrder::FINISHED},
        {"3 -> 5: rejected", [](T& t) { t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_REJECTED); }, CIAPOrder::FAILED},
        {"3 -> 5: the request was given up", [](T& t) { t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_REQUEST_FAILED); },
         CIAPOrder::FAILED},
        {"3 -> gone: rejected, never reported by the store", [](T& t) {
             // The order is built by hand and both flags are cleared, as if the store had never
             // reported a payment. A rejection then removes it, while an order the store did
             // report is kept as FAILED.
             t.system.AddOrder("A", 4, "receipt-A", CIAPOrder::PAID); t.system.AddIncompleteOrder(4, "A");
             t.system.FindOrder("A")->paid = false; t.system.FindOrder("A")->transaction = false;
             t.system.Update(nullptr, 0.016f); t.Reply(CIAPSystem::END_REJECTED); },
         std::nullopt},
        {"4 stays: the store reports it again", [](T& t) {
             t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_OK); t.store.Report(4, "A", 0); },
         CIAPOrder::FINISHED},
        {"4 stays: a failure reported for it", [](T& t) {
             // A failure reported late must not undo a delivery.
             t.PaidAndSent(4, "A"); t.Reply(CIAPSystem::END_OK); t.store.Report(4, "A", CIAPProtocol::STATUS_FAILED, ""); },
         CIAPOrder::FINISHED},
    };
    for (const Case& c : cases) {
        // Every row names its order "A", so a world of its own keeps orders and switches from
        // leaking into the next row.
        PurchaseWorld t;
        c.events(t);
        const CIAPOrder* order = t.system.FindOrder("A");
        // Stops the test on a mismatch, because the comparison below reads the optional and needs
        // it to hold a value whenever the order exists.
        ASSERT_EQ(order != nullptr, c.state.has_value()) << c.name;
        if (order) {
            EXPECT_EQ(order->state, *c.state) << c.name;
        }
    }
}

TEST_F(IAPSystemTest, AReplyCodeBecomesItsResult)
{
    // 1, 21 and 99 have results of their own. The other codes tried, 0 among them, become
    // END_REJECTED, so 0 does not pass for success.
    const std::pair<int, int> codes[] = {{1, CIAPSystem::END_OK},       {21, CIAPSystem::END_ACCOMPLISHED},
                                         {99, CIAPSystem::END_REQUEST_FAILED}, {20, CIAPSystem::END_REJECTED},
                                         {23, CIAPSystem::END_REJECTED}, {0, CIAPSystem::END_REJECTED},
                                         {9, CIAPSystem::END_REJECTED}};
    for (const auto& [code, result] : codes)
        EXPECT_EQ(CIAPSystem::EndRechargeResultOf(code), result) << code;
}

TEST_F(IAPSystemTest, GoodsAreDeliveredOncePerOrder)
{
    PaidAndSent(4, "A");
    Reply(CIAPSystem::END_OK);
    // The host notes the item of each grant, so a second delivery would show up as {4, 4}.
    EXPECT_EQ(host.medalGrants, std::vector<int>{4});
    EXPECT_EQ(store.finished, std::vector<int>{4}) << "the store's transaction is finished after the delivery";
    EXPECT_EQ(host.saves, 1);

    // The store reports the same transaction again (a restart before it was finished).
    store.Report(4, "A", CIAPProtocol::STATUS_PURCHASED, "receipt-A");
    // Answers nothing: the repeated report sent no request, so this result finds no order in
    // flight and must not grant again.
    Reply(CIAPSystem::END_OK);
    EXPECT_EQ(host.medalGrants, std::vector<int>{4});
    EXPECT_EQ(host.sent.size(), 1u) << "a finished order is not sent again";

    // Reported again with no order number: the server finds the order it paid and says so.
    store.Report(4, "", CIAPProtocol::STATUS_PURCHASED, "receipt-A");
    // Without a number the report is not matched to the finished order A, so the receipt goes out
    // as a second request.
    ASSERT_EQ(host.sent.size(), 2u);
    Reply(CIAPSystem::END_ACCOMPLISHED);
    EXPECT_EQ(host.medalGrants, std::vector<int>{4}) << "medals come with the first acceptance only";
}

TEST_F(IAPSystemTest, ARestoredReceiptAccomplishedBeforeGivesWhatLastsWithoutMedals)
{
    // A restore on another machine: the store reports without order numbers, and the server
    // accomplished these orders long ago.
    system.Restore();
    // One request can be in flight at a time, so each receipt is answered before the next is
    // reported.
    for (int itemId : {1, 15, 16, 8}) {
        store.Report(itemId, "", CIAPProtocol::STATUS_PURCHASED, "receipt-" + std::to_string(itemId));
        Reply(CIAPSystem::END_ACCOMPLISHED);
    }
    system.OnRestoreFinished(false);
    EXPECT_EQ(host.generals, (std::set<int>{9, 12}));
    EXPECT_EQ(host.seats, std::set<int>{3});
    // Only the packs 15 and 16 are counted; the general and the seat show by being owned.
    EXPECT_EQ(host.counts, (std::map<int, int>{{15, 1}, {16, 1}}));
    // Product 16 has an empty item list, so 15 alone hands out prize items.
    EXPECT_EQ(host.itemGrants, std::vector<int>{15});
    // 500 from product 15 and 100 from product 16.
    EXPECT_EQ(host.gold, 600);
    // Products 1 and 15 do carry medals, but a restored receipt has no order number to show that
    // they are still owed.
    EXPECT_TRUE(host.medalGrants.empty());
    EXPECT_EQ(store.finished, (std::vector<int>{1, 15, 16, 8}));
}

// The game died after the server accomplished the order and before the delivery was saved: the
// store reports the transaction again under its order number.
TEST_F(IAPSystemTest, AnOrderAccomplishedBeforeItsDeliveryWasSavedGetsItsGoodsOnce)
{
    // No purchase was started in this run, so the orders come into being through the reports. The
    // first pair spells out its type because the list's element type is deduced from it.
    for (const auto& [itemId, orderNo] : {std::pair{1, std::string("G")}, {15, "P"}, {4, "M"}}) {
        store.Report(itemId, orderNo, CIAPProtocol::STATUS_PURCHASED, "receipt-" + orderNo);
        Reply(CIAPSystem::END_ACCOMPLISHED);
    }
    EXPECT_EQ(host.generals, std::set<int>{9});
    EXPECT_EQ(host.counts, (std::map<int, int>{{15, 1}}));
    // General 9 was not owned and pack 15 had a count of 0, which proves that their delivery was
    // lost, medals included. For product 4 nothing in the game can prove it.
    EXPECT_EQ(host.medalGrants, (std::vector<int>{1, 15})) << "the medals saved with goods that were missing";
    EXPECT_EQ(store.finished, (std::vector<int>{1, 15})) << "the medal product waits for the account's total";
    EXPECT_TRUE(system.NeedsAccountTotal());
    EXPECT_EQ(system.FindOrder("M")->state, CIAPOrder::SENT) << "not saved as delivered before the total is";

    system.Update(nullptr, 0.016f);
    // With no order left to send, Update asks for the account's total that M is waiting for.
    EXPECT_EQ(host.accountQueries, 1);
    host.Answered();
    // The total has not been taken yet although the host is free again, so only the system's own
    // memory of having asked prevents a second query.
    system.Update(nullptr, 0.016f);
    EXPECT_EQ(host.accountQueries, 1) << "asked once";
    // Finishes M without a grant: the total takes the place of its medals, and granting them as
    // well could count them twice.
    system.OnAccountTotalTaken();
    EXPECT_EQ(store.finished, (std::vector<int>{1, 15, 4}));
    EXPECT_EQ(system.FindOrder("M")->state, CIAPOrder::FINISHED);

    // Reported once more (the store had not heard the finish): the record knows them delivered.
    for (const auto& [itemId, orderNo] : {std::pair{1, std::string("G")}, {15, "P"}, {4, "M"}})
        store.Report(itemId, orderNo, CIAPProtocol::STATUS_PURCHASED, "receipt-" + orderNo);
    EXPECT_EQ(host.sent.size(), 3u) << "nothing delivered is sent again";
    EXPECT_EQ(host.medalGrants, (std::vector<int>{1, 15}));
    // A report for a finished order is passed straight on to FinishTransaction, so each item
    // appears a second time.
    EXPECT_EQ(store.finished, (std::vector<int>{1, 15, 4, 1, 15, 4}));
}

TEST_F(IAPSystemTest, TheAccountTotalWaitsForTheOrdersStillToSend)
{
    // The busy host makes both reports wait, so M and N are queued together.
    host.sending = true;
    store.Report(4, "M", CIAPProtocol::STATUS_PURCHASED, "receipt-M");
    store.Report(4, "N", CIAPProtocol::STATUS_PURCHASED, "receipt-N");
    host.Answered();
    system.Update(nullptr, 0.016f);
    // M now waits for the total while N is still in the queue.
    Reply(CIAPSystem::END_ACCOMPLISHED);
    system.Update(nullptr, 0.016f);
    EXPECT_EQ(host.accountQueries, 0) << "the other order goes first";
    EXPECT_EQ(host.sent.back().first, "N");
    Reply(CIAPSystem::END_OK);
    // N is settled and the queue is empty, so this frame is free for the query.
    system.Update(nullptr, 0.016f);
    EXPECT_EQ(host.accountQueries, 1);
    // The one grant belongs to N, which was accepted for the first time; M gets none.
    EXPECT_EQ(host.medalGrants, std::vector<int>{4});
}

TEST_F(IAPSystemTest, ARestoreLeavesADeliveredOrderAndItsNumberAlone)
{
    PaidAndSent(1, "G");
    Reply(CIAPSystem::END_OK);
    // Plays a game that has lost the general. If it were still owned, the restored order would be
    // finished without being sent.
    host.generals.clear();
    system.Restore();
    store.Report(1, "", CIAPProtocol::STATUS_PURCHASED, "receipt-restored");
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent.back(), (std::pair<std::string, std::string>{"", "receipt-restored"}))
        << "the restored receipt goes as an order of its own";
    Reply(CIAPSystem::END_ACCOMPLISHED);
    // The answer gives general 9 back even though order G was delivered before.
    EXPECT_EQ(host.generals, std::set<int>{9});
    EXPECT_EQ(host.medalGrants, std::vector<int>{1}) << "the general's medals came with the first delivery only";
    // The restored receipt must not overwrite the one that G was paid with.
    EXPECT_EQ(system.FindOrder("G")->receipt, "receipt-G");
}

TEST_F(IAPSystemTest, AnOpenOrderOfTheServerWaitsForItsReceiptFromTheStore)
{
    // True means that the order was taken in. It starts as PAID but without a receipt, and that
    // keeps Update from sending it.
    EXPECT_TRUE(system.AddIncompleteOrder(4, "O"));
    system.Update(nullptr, 0.016f);
    EXPECT_TRUE(host.sent.empty()) << "no receipt, nothing to send";
    EXPECT_EQ(system.FindOrder("O")->state, CIAPOrder::PAID);

    // The report fills in the receipt under the same order number, and as the host is idle the
    // order leaves at once.
    store.Report(4, "O", CIAPProtocol::STATUS_PURCHASED, "receipt-O");
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], (std::pair<std::string, std::string>{"O", "receipt-O"}));
    // Refused while SENT and again once FINISHED, so a repeated list from the server cannot queue
    // an order twice.
    EXPECT_FALSE(system.AddIncompleteOrder(4, "O")) << "already on its way";
    Reply(CIAPSystem::END_OK);
    EXPECT_FALSE(system.AddIncompleteOrder(4, "O")) << "delivered";
    system.Update(nullptr, 0.016f);
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.medalGrants, std::vector<int>{4});
}

TEST_F(IAPSystemTest, APackIsDeliveredOnceAndAGeneralGivesMedalsOnlyWhenNew)
{
    // Called directly, without orders, so nothing but the host's own state can prevent a double
    // delivery.
    system.DeliverProduct(15, true);
    system.DeliverProduct(15, true);
    system.DeliverProduct(1, false);
    system.DeliverProduct(1, false);
    system.DeliverProduct(4, false);
    system.DeliverProduct(4, false);
    EXPECT_EQ(host.counts[15], 1);
    // The second 15 is stopped by its purchase count and the second 1 by the general being owned.
    // Product 4 has neither, so both calls grant; guarding it is up to the order's state.
    EXPECT_EQ(host.medalGrants, (std::vector<int>{15, 1, 4, 4}));
    EXPECT_EQ(host.unlockEvents, (std::vector<int>{15, 1}));
    // Both saves come from the two calls for 15 with true; the four calls with false add none.
    EXPECT_EQ(host.saves, 2) << "a second delivery of a pack still saves";
    system.DeliverProduct(77, true);
    EXPECT_EQ(host.saves, 2) << "an item without a product delivers and saves nothing";
}

TEST_F(IAPSystemTest, AReplySettlesTheOrderInFlightNotTheOldestWaiting)
{
    PaidAndSent(4, "A");
    // Called directly and not through Reply, so the host still counts as sending while the order
    // fails.
    system.OnEndRecharge(CIAPSystem::END_REQUEST_FAILED);
    host.Answered();
    // A late second reply for nothing in flight changes nothing.
    system.OnEndRecharge(CIAPSystem::END_OK);
    EXPECT_EQ(system.FindOrder("A")->state, CIAPOrder::FAILED);
    EXPECT_TRUE(host.medalGrants.empty());

    // Keeps B waiting behind the older, failed order A, the situation in which a reply could be
    // credited to the wrong one.
    host.sending = true;
    PaidAndSent(1, "B");
    EXPECT_EQ(system.FindOrder("B")->state, CIAPOrder::PAID) << "waits while another request is in flight";
    host.Answered();
    system.Update(nullptr, 0.016f);
    // A failed order is not sent again by Update; B is the one that goes.
    ASSERT_EQ(host.sent.back().first, "B");
    Reply(CIAPSystem::END_OK);
    EXPECT_EQ(system.FindOrder("B")->state, CIAPOrder::FINISHED);
    EXPECT_EQ(system.FindOrder("A")->state, CIAPOrder::FAILED);
    EXPECT_EQ(host.medalGrants, std::vector<int>{1});
}

TEST_F(IAPSystemTest, OnePurchaseOrRestoreAtATime)
{
    system.StartPurchase(4, "A");
    system.StartPurchase(1, "B");
    system.Restore();
    // The second purchase and the restore are dropped before they reach the store, since both
    // counters stay where they were.
    EXPECT_EQ(store.purchases.size(), 1u);
    EXPECT_EQ(store.restores, 0);
    // Cancelling A ends the purchase under way; without it the restore below would still be
    // refused.
    store.Report(4, "A", CIAPProtocol::STATUS_CANCELLED, "");

    store.canRestore = false;
    system.Restore();
    EXPECT_FALSE(system.IsRestoring()) << "a restore the store could not start does not block purchases";
    system.StartPurchase(1, "B");
    EXPECT_EQ(store.purchases.size(), 2u);
    store.Report(1, "B", CIAPProtocol::STATUS_FAILED, "");

    store.canRestore = true;
    system.Restore();
    EXPECT_TRUE(system.IsRestoring());
    system.StartPurchase(4, "C");
    EXPECT_EQ(store.purchases.size(), 2u);
    // A restore that ends with true clears the state just as one that ends with false does.
    system.OnRestoreFinished(true);
    EXPECT_FALSE(system.IsRestoring());
}

TEST_F(IAPSystemTest, OrdersLeftUnsentAreQueuedOnlyForAStoreThatKeepsThem)
{
    // The orders exist before the store is set, since SetProvider is the step that queues them.
    for (bool keeps : {false, true}) {
        CRecordingPurchaseHost freshHost;
        CIAPSystem fresh(freshHost);
        fresh.LoadProducts();
        CIAPOrder* order = fresh.AddOrder("A", 4, "receipt-A", CIAPOrder::PAID);
        order->paid = true;
        fresh.AddOrder("B", 4, "receipt-B", CIAPOrder::FINISHED);
        CScriptedStore keeper;
        // Must be set before SetProvider, which decides by it whether the unsent orders are
        // queued.
        keeper.keepsPending = keeps;
        fresh.SetProvider(&keeper);
        // With a store that keeps orders the queue holds A alone: 1 and not 2, because B is
        // finished already.
        EXPECT_EQ(fresh.GetSendQueueSize(), keeps ? 1u : 0u);
    }
}

TEST_F(IAPSystemTest, ProductsComeFromThePaySettingsInTheirOrder)
{
    ASSERT_EQ(system.GetProductCount(), 5);
    // The order is that of the pay list, where 4 is added first, not that of the item ids.
    EXPECT_EQ(system.GetProductByIndex(0)->itemId, 4);
    EXPECT_EQ(system.GetProductByIndex(5), nullptr);
    EXPECT_EQ(system.GetProductByIndex(-1), nullptr);
    // The setting holds "9.99"; the currency sign is added as long as the store has given no
    // price.
    EXPECT_STREQ(system.GetPrice(1), "$9.99");
    EXPECT_EQ(system.GetPrice(77), nullptr);
    EXPECT_EQ(system.FindProduct(8)->seatId, 3);
    EXPECT_EQ(system.FindProduct(1)->seatId, 0);
    system.SetProductId(4, "x.iapmedals1");
    // The store's own text replaces the price from the settings and is handed back unchanged.
    system.SetPrice(4, "1,09 €");
    EXPECT_EQ(system.FindProductByProductId("x.iapmedals1"), system.FindProduct(4));
    EXPECT_EQ(system.FindProductByProductId(""), nullptr);
    EXPECT_STREQ(system.GetPrice(4), "1,09 €");
}

} // namespace

namespace {

TEST_F(IAPSystemTest, TheOrdersOutliveARestartInThePurchaseRecord)
{
    TempDirectory folder;
    // The record is tied to these two values, and LoadOrders takes it only where both are the
    // same.
    const CPurchaseRecordFile::Machine machine{"device", "uuid"};
    system.SetRecordFile(std::make_unique<CPurchaseRecordFile>(folder.File(CPurchaseRecordFile::FILE_NAME), machine));
    store.keepsPending = true;
    PaidAndSent(4, "A");
    Reply(CIAPSystem::END_OK);
    // B is sent but never answered, so it is saved as an order whose outcome is unknown.
    PaidAndSent(1, "B");
    ASSERT_TRUE(system.SaveOrders());

    // The next run: the paid order goes to the server again, the finished one is only known.
    CRecordingPurchaseHost nextHost;
    CIAPSystem next(nextHost);
    next.LoadProducts();
    next.SetRecordFile(std::make_unique<CPurchaseRecordFile>(folder.File(CPurchaseRecordFile::FILE_NAME), machine));
    // Loading comes after the products and before SetProvider, which can queue only orders that
    // are already there.
    next.LoadOrders();
    EXPECT_FALSE(next.NeedsServerOrders());
    CScriptedStore nextStore;
    nextStore.keepsPending = true;
    next.SetProvider(&nextStore);
    // B alone: it was SENT when saved and has to go again, because its answer may have been lost.
    // A was FINISHED.
    ASSERT_EQ(next.GetSendQueueSize(), 1u);
    next.Update(nullptr, 0.016f);
    ASSERT_EQ(nextHost.sent.size(), 1u);
    EXPECT_EQ(nextHost.sent[0], (std::pair<std::string, std::string>{"B", "receipt-B"}));
    nextStore.Report(4, "A", CIAPProtocol::STATUS_PURCHASED, "receipt-A");
    EXPECT_EQ(nextHost.sent.size(), 1u) << "a finished order reported again is finished, not sent";
    EXPECT_EQ(nextStore.finished, std::vector<int>{4});

    // A record of another machine is refused, and the server's orders are asked for instead.
    CIAPSystem stranger(nextHost);
    // One differing value, the device, is enough for the record to be refused.
    stranger.SetRecordFile(std::make_unique<CPurchaseRecordFile>(folder.File(CPurchaseRecordFile::FILE_NAME), CPurchaseRecordFile::Machine{"other", "uuid"}));
    stranger.LoadOrders();
    EXPECT_TRUE(stranger.GetOrders().empty());
    EXPECT_TRUE(stranger.NeedsServerOrders());
    // The request for B from the earlier part is still open on this host and would hold back the
    // query.
    nextHost.Answered();
    nextHost.canSendQueued = false;
    stranger.Update(nullptr, 0.016f);
    EXPECT_EQ(nextHost.incompleteQueries, 0) << "not before the screens let requests go";
    nextHost.canSendQueued = true;
    stranger.Update(nullptr, 0.016f);
    nextHost.Answered();
    // The host is free and the screens allow requests, so a second query would go out here if the
    // system did not remember the first.
    stranger.Update(nullptr, 0.016f);
    EXPECT_EQ(nextHost.incompleteQueries, 1) << "asked once";
    EXPECT_FALSE(stranger.NeedsServerOrders());
}

} // namespace
