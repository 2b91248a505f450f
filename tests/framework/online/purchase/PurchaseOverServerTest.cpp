// The purchase system against the game's real server and its sandbox store on the loopback
// address: a scripted store pays at the sandbox store for real receipts, the server accomplishes
// the orders, and the goods arrive once.
#include "framework/online/http/HttpClient.h"
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/StoreProducts.h"
#include "framework/online/purchase/IAPSystem.h"
#include "framework/online/purchase/PurchaseRecordFile.h"
#include "framework/online/purchase/SandboxStoreProvider.h"
#include "settings/GameSettings.h"
#include "tests/framework/online/purchase/PurchaseDoubles.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/server/process/StoreKeys.h"
#include "tests/support/HangGuard.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace Varnel::Protobuf;

// The game's side: EndRecharge goes to the server at once, and its answer waits to be handed over
// as the reply receiver would.
class CServerHost : public CRecordingPurchaseHost {
public:
    explicit CServerHost(CProtocolClient& client) : m_client(client) {}

    // The exchange with the server is finished before this returns, so the reply code is already
    // in answers when the system goes on. True means the request was made, not that it was
    // accepted: a failed one also returns true and leaves RequestFailed in answers.
    bool SendEndRecharge(const std::string& orderNo, const std::string& receipt) override
    {
        // The base class comes first because its recording fills the sent list the tests read, and
        // its refusal has to keep the request from the server.
        if (!CRecordingPurchaseHost::SendEndRecharge(orderNo, receipt))
            return false;
        EndRechargeArgs args;
        args.set_orderno(orderNo);
        args.set_receiptdata(receipt);
        const CProtocolClient::Answer answer = m_client.Send(EndRecharge, args.SerializeAsString());
        EndRechargeRtArgs reply;
        // What the network system hands over for a request it gave up on.
        if (answer.status != 200 || !reply.ParseFromString(answer.body))
            reply.set_code(RequestFailed);
        answers.push_back(reply.code());
        return true;
    }

    // Reply codes in the order the requests were made. Nothing here removes one, so a test can
    // compare the whole history, and an answer that was not delivered still counts as received.
    std::vector<int> answers;

private:
    // Not owned. Player declares its client before its host, so the client outlives this
    // reference.
    CProtocolClient& m_client;
};

class PurchaseOverServer : public testing::Test {
public:
    // The key and product files must exist before the server starts, since their paths are its
    // arguments. A constructor cannot hold an ASSERT, so the outcome goes into started and each
    // test checks it first.
    PurchaseOverServer()
    {
        keys = MakeStoreKeys(folder, "store");
        const std::string products = folder.Write("products.json", kTestStoreProducts);
        started = server.Start({"--store-products", products, "--store-public-key", keys.publicKey, "--store-key",
                                keys.privateKey});
    }

    // One player's game: its system, its store account and its record folder.
    struct Player {
        // The order of the steps matters: product ids are set on products already loaded, and the
        // orders are read through the record file set just before. The scripted store is attached
        // last; the sandbox store tests then replace it with a second SetProvider.
        Player(PurchaseOverServer& test, const std::string& device, const std::string& recordFolder)
            : client(test.server.Port(), test.server.CertificateFile(), device)
            , host(client)
        {
            system.LoadProducts();
            for (int itemId : OnlineProtocol::kStoreItemIds)
                system.SetProductId(itemId, OnlineProtocol::StoreProductId(GameSettings::Store::ProductPrefix, itemId));
            // The one device string serves as both device id and UUID. A second Player with the
            // same device and folder therefore reads the first one's record, while a new folder
            // starts without any.
            system.SetRecordFile(std::make_unique<CPurchaseRecordFile>(recordFolder + "/" + CPurchaseRecordFile::FILE_NAME, CPurchaseRecordFile::Machine{device, device}));
            system.LoadOrders();
            system.SetProvider(&store);
        }

        // As the purchase screen does: an order from the server, then the store's purchase.
        std::string Begin(int itemId)
        {
            BeginRechargeArgs args;
            args.set_itemid(itemId);
            // The result is used without a check, so itemId has to be one of the loaded products.
            args.set_productid(system.FindProduct(itemId)->storeProductId);
            BeginRechargeRtArgs reply;
            const CProtocolClient::Answer answer = client.Send(BeginRecharge, args.SerializeAsString());
            // A lost request, an unreadable reply and a refusal by the server all end here with an
            // empty string, before the store hears of a purchase.
            if (answer.status != 200 || !reply.ParseFromString(answer.body) || reply.code() != OK)
                return std::string();
            // The order number is returned whether or not the system starts the purchase. With
            // another purchase still open, the caller gets a valid number and the store gets no
            // new request.
            system.StartPurchase(itemId, reply.orderno());
            return reply.orderno();
        }

        // The server's last answer reaches the system, as the reply receiver passes it.
        void Deliver()
        {
            // A failed ASSERT leaves only this method; the calling test runs on.
            ASSERT_FALSE(host.answers.empty());
            host.Answered();
            // The code is read, not taken out, so a second call without a new request in between
            // would hand over the same answer again.
            system.OnEndRecharge(CIAPSystem::EndRechargeResultOf(host.answers.back()));
        }

        // The declaration order is needed: the host keeps a reference to the client and the system
        // is built on the host. Destruction runs backwards, so the system goes before the host,
        // store and client it works with.
        CProtocolClient client;
        CServerHost host;
        CScriptedStore store;
        CIAPSystem system{host};
    };

    // What the sandbox store answers at the path; empty when it refused.
    std::string AskStore(const std::string& path, const std::string& body)
    {
        httplib::SSLClient store("127.0.0.1", server.Port());
        // The server's own certificate file is the trust root, which lets verification stay on for
        // a loopback server.
        store.set_ca_cert_path(server.CertificateFile().c_str());
        store.enable_server_certificate_verification(true);
        const httplib::Result answer = store.Post(path, body, "text/plain");
        // A connection that failed gives the empty string too, so callers cannot tell it from a
        // refusal.
        return answer && answer->status == 200 ? answer->body : std::string();
    }

    // The sandbox store's receipt for the item, bought by the store account for the order.
    std::string Pay(const std::string& account, int itemId, const std::string& orderNo = std::string())
    {
        const std::string productId = OnlineProtocol::StoreProductId(GameSettings::Store::ProductPrefix, itemId);
        // The fields are separated by newlines with none at the end: two lines without an order
        // number, three with one. The purchase tests use both forms.
        return AskStore("/sandbox-store/pay", account + "\n" + productId + (orderNo.empty() ? "" : "\n" + orderNo));
    }

    // The store account's unfinished transactions, a line each.
    std::string Unfinished(const std::string& account) { return AskStore("/sandbox-store/unfinished", account); }

    GetAccountInfoRtArgs AccountInfo(Player& player)
    {
        GetAccountInfoRtArgs info;
        const CProtocolClient::Answer answer = player.client.Send(GetAccountInfo, std::nullopt);
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failure the caller gets whatever was parsed, by default an empty message.
        EXPECT_TRUE(answer.status == 200 && info.ParseFromString(answer.body));
        return info;
    }

    // Declared first, so it is built before the server starts and destroyed after the server is
    // gone. The folder comes next for the same reason: it holds the files the server was started
    // with.
    HangGuard guard{180};
    TempDirectory folder;
    StoreKeyFiles keys;
    CServerProcess server;
    bool started = false;
};

// The five items cover medals, generals and packs. Each goes through the full path: an order from
// the server, a real receipt, the server's answer, then the goods and the store's finish.
TEST_F(PurchaseOverServer, EachKindOfProductIsBoughtAndDeliveredOnce)
{
    ASSERT_TRUE(started);
    Player player(*this, "device-one", folder.Path());
    for (int itemId : {4, 1, 8, 15, 16}) {
        const std::string orderNo = player.Begin(itemId);
        ASSERT_FALSE(orderNo.empty()) << itemId;
        ASSERT_EQ(player.store.purchases.back(), (std::pair<int, std::string>{itemId, orderNo}));
        // Report leads to SendEndRecharge within the call, which is why Deliver can follow at once
        // without any waiting.
        player.store.Report(itemId, orderNo, CIAPProtocol::STATUS_PURCHASED, Pay("account-one", itemId));
        player.Deliver();
        EXPECT_EQ(player.host.answers.back(), OK) << itemId;
        EXPECT_EQ(player.system.FindOrder(orderNo)->state, CIAPOrder::FINISHED) << itemId;
    }
    // One purchase can give several things: item 1 appears here and also brings a general, and
    // item 15 appears here and in counts. Items 8 and 16 grant no medals.
    EXPECT_EQ(player.host.medalGrants, (std::vector<int>{4, 1, 15}));
    EXPECT_EQ(player.host.generals, (std::set<int>{9, 12}));
    EXPECT_EQ(player.host.seats, std::set<int>{3});
    EXPECT_EQ(player.host.counts, (std::map<int, int>{{15, 1}, {16, 1}}));
    EXPECT_EQ(player.store.finished, (std::vector<int>{4, 1, 8, 15, 16}));
    EXPECT_EQ(player.Begin(15), "") << "the server sells a pack once";

    const GetAccountInfoRtArgs info = AccountInfo(player);
    // The 60 comes from item 4 alone, as in the tests that buy nothing else. The medal grants of
    // items 1 and 15 are not part of this total.
    EXPECT_EQ(info.totalmedal(), 60);
    // Each pack sets the bit of its item number less one: 15 sets bit 14 and 16 sets bit 15,
    // together 16384 + 32768 = 49152.
    EXPECT_EQ(info.gift(), (1 << 14) | (1 << 15));
}

// Failure, cancellation and silence are tried in turn with one player. The first two must close
// the purchase, or the next Begin would not reach the store.
TEST_F(PurchaseOverServer, AFailedCancelledOrSilentStoreDeliversNothing)
{
    ASSERT_TRUE(started);
    Player player(*this, "device-two", folder.Path());
    const std::string failed = player.Begin(4);
    player.store.Report(4, failed, CIAPProtocol::STATUS_FAILED, "");
    const std::string cancelled = player.Begin(4);
    // The report carries no order number, so the system has to match the cancellation to the
    // purchase that is open.
    player.store.Report(4, "", CIAPProtocol::STATUS_CANCELLED, "");
    EXPECT_EQ(player.system.FindOrder(failed), nullptr);
    EXPECT_EQ(player.system.FindOrder(cancelled), nullptr);

    const std::string silent = player.Begin(4);
    EXPECT_EQ(player.system.GetCurrentOrder(), player.system.FindOrder(silent));
    player.Begin(1);
    // Begin ran four times, but the last one found the silent purchase still open, so the store
    // saw three.
    EXPECT_EQ(player.store.purchases.size(), 3u) << "a store that never answers holds the purchase open";
    EXPECT_TRUE(player.host.sent.empty());
    EXPECT_TRUE(player.host.medalGrants.empty());
    EXPECT_EQ(AccountInfo(player).totalmedal(), 0);
}

// A rejected receipt must not finish the store's transaction, because the player has paid and the
// transaction is what lets a later start claim the goods.
TEST_F(PurchaseOverServer, ARejectedOrderIsSentAgainAfterARestartAndPaidOnce)
{
    ASSERT_TRUE(started);
    std::string receipt;
    {
        Player player(*this, "device-three", folder.Path());
        player.store.keepsPending = false;
        const std::string orderNo = player.Begin(4);
        receipt = Pay("account-three", 4);
        // The receipt is spoiled on its way: the server rejects it and the store keeps it unfinished.
        player.store.Report(4, orderNo, CIAPProtocol::STATUS_PURCHASED, receipt + "A");
        player.Deliver();
        EXPECT_EQ(player.host.answers.back(), OrderNotPurchase);
        EXPECT_EQ(player.system.FindOrder(orderNo)->state, CIAPOrder::FAILED);
        EXPECT_TRUE(player.store.finished.empty());
        // The record has to be written before the block ends, since the next Player loads its
        // orders from the same folder.
        EXPECT_TRUE(player.system.SaveOrders());
    }
    // The next start: the store reports its unfinished transaction again, without an order number.
    Player again(*this, "device-three", folder.Path());
    again.store.Report(4, "", CIAPProtocol::STATUS_PURCHASED, receipt);
    again.Deliver();
    EXPECT_EQ(again.host.answers.back(), OK);
    EXPECT_EQ(again.host.medalGrants, std::vector<int>{4});
    EXPECT_EQ(again.store.finished, std::vector<int>{4});
    // The receipt already accepted is reported once more. The server answers OrderAccomplished
    // instead of OK, and the system must not grant medals on that answer; the total stays 60
    // rather than 120.
    again.store.Report(4, "", CIAPProtocol::STATUS_PURCHASED, receipt);
    again.Deliver();
    EXPECT_EQ(again.host.answers.back(), OrderAccomplished);
    EXPECT_EQ(again.host.medalGrants, std::vector<int>{4}) << "the same receipt pays once";
    EXPECT_EQ(AccountInfo(again).totalmedal(), 60);
}

// Both players use the same device name, so the server sees one account, but separate folders, so
// the second has no record of the purchases.
TEST_F(PurchaseOverServer, ARestoreOnAnotherMachineGivesWhatLastsWithoutNewMedals)
{
    ASSERT_TRUE(started);
    TempDirectory firstFolder;
    TempDirectory secondFolder;
    // Kept outside the block because the second player reports the same receipts: index 0 is item
    // 1, index 1 is item 15. The receipt for item 4 is not reported again, as medals are not
    // restored.
    std::vector<std::string> receipts;
    {
        Player first(*this, "device-four", firstFolder.Path());
        for (int itemId : {1, 15, 4}) {
            const std::string orderNo = first.Begin(itemId);
            receipts.push_back(Pay("account-four", itemId));
            first.store.Report(itemId, orderNo, CIAPProtocol::STATUS_PURCHASED, receipts.back());
            first.Deliver();
        }
        ASSERT_EQ(first.host.medalGrants, (std::vector<int>{1, 15, 4}));
    }
    // A new data folder on the same account: the store restores the general and the pack.
    Player second(*this, "device-four", secondFolder.Path());
    // Restore comes before the reports so that they arrive while a restore is running.
    // OrderAccomplished then still gives the general and the pack, but no medals.
    second.system.Restore();
    second.store.Report(1, "", CIAPProtocol::STATUS_PURCHASED, receipts[0]);
    second.Deliver();
    second.store.Report(15, "", CIAPProtocol::STATUS_PURCHASED, receipts[1]);
    second.Deliver();
    second.system.OnRestoreFinished(false);
    EXPECT_EQ(second.host.answers, (std::vector<int>{OrderAccomplished, OrderAccomplished}));
    EXPECT_EQ(second.host.generals, std::set<int>{9});
    EXPECT_EQ(second.host.counts, (std::map<int, int>{{15, 1}}));
    EXPECT_TRUE(second.host.medalGrants.empty());
}

// The game's own client of the sandbox store, over the game's HTTPS transport.
class SandboxStoreOverServer : public PurchaseOverServer {
public:
    // The base fixture is built first, so the server's certificate file is known by now.
    SandboxStoreOverServer() { transport.SetCAFile(server.CertificateFile()); }

    // Hands the transport's answers over until the condition holds; false after ten seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The 2000 rounds of 5 ms make up the ten seconds. A round that handed an answer over does
        // not sleep, so answers waiting in a row are passed on without delay.
        for (int round = 0; round < 2000 && !done(); ++round) {
            if (!transport.DispatchResponse())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the loop, so a condition met in the very last round still counts.
        return done();
    }

    HttpClient transport;
};

TEST_F(SandboxStoreOverServer, APaidTransactionIsKeptUntilFinishedAndReportedAgainAfterACrash)
{
    ASSERT_TRUE(started);
    // Both providers get this path: what the first keeps in the file is what the second finds
    // after the crash.
    const std::string transactions = folder.File("sandbox-transactions");
    std::string orderNo;
    {
        Player player(*this, "device-five", folder.Path());
        CSandboxStoreProvider provider(transport, server.Url(), "account-five", transactions);
        // The system must know its provider before Start, which may already report transactions
        // left from an earlier run.
        player.system.SetProvider(&provider);
        provider.Start(player.system);

        orderNo = player.Begin(4);
        ASSERT_EQ(provider.GetPendingItem(), 4) << "the payment waits for the player";
        provider.ConfirmPayment();
        // The wait ends when the server has answered the receipt. Deliver is left out on purpose,
        // so the server has accomplished the order while the game has given nothing.
        ASSERT_TRUE(PumpUntil([&] { return !player.host.answers.empty(); }));
        EXPECT_EQ(player.host.answers.back(), OK);
        ASSERT_EQ(provider.GetTransactions().size(), 1u) << "paid, not finished: kept";
        // The game dies before it hands the server's answer over.
    }
    CSandboxStoreProvider restarted(transport, server.Url(), "account-five", transactions);
    // The transaction is already there before Start, so the file is read when the provider is
    // built.
    ASSERT_EQ(restarted.GetTransactions().size(), 1u);
    Player again(*this, "device-five", folder.Path());
    again.system.SetProvider(&restarted);
    restarted.Start(again.system);
    ASSERT_EQ(again.host.sent.size(), 1u) << "reported again at the start";
    EXPECT_EQ(again.host.sent[0].first, orderNo) << "with the order number it was paid for";
    again.Deliver();
    EXPECT_EQ(again.host.answers.back(), OrderAccomplished);
    EXPECT_TRUE(again.host.medalGrants.empty()) << "the server's account keeps the medals for the medal log";
    // The medals of an accomplished order come through the account's total instead of a grant.
    // Update sends that query, and the transaction may be finished only after OnAccountTotalTaken;
    // finishing earlier could lose the medals in another crash.
    again.system.Update(nullptr, 0.016f);
    EXPECT_EQ(again.host.accountQueries, 1) << "the account's total is asked for";
    EXPECT_EQ(restarted.GetTransactions().size(), 1u) << "kept until the total is in the medal log";
    again.system.OnAccountTotalTaken();
    EXPECT_TRUE(restarted.GetTransactions().empty()) << "finished once the total was taken";
    EXPECT_TRUE(ReadWholeFile(transactions).empty());
    // The local file is cleared at once, but the finish still has to travel to the store, so the
    // transport needs pumping.
    ASSERT_TRUE(PumpUntil([&] { return Unfinished("account-five").empty(); })) << "finished at the store too";
    EXPECT_EQ(AccountInfo(again).totalmedal(), 60);
}

// The game's side of a payment dies at each point after the store took the money: the store's own
// list of unfinished transactions, and the purchase record of delivered orders, end it with one
// delivery.
TEST_F(SandboxStoreOverServer, APaymentWhoseAnswerWasLostIsDeliveredOnceAndADeliveredOneIsOnlyFinished)
{
    ASSERT_TRUE(started);
    const std::string transactions = folder.File("sandbox-transactions");
    std::string lost;
    std::string delivered;
    {
        Player player(*this, "device-seven", folder.Path());
        // Answer lost: the store was paid, and the answer never reached the game.
        lost = player.Begin(4);
        // The payment goes straight to the sandbox store, past the game, which leaves a paid
        // transaction there that the system knows nothing about.
        ASSERT_FALSE(Pay("account-seven", 4, lost).empty());
        // The open purchase has to be closed, or the next Begin would be held off as with a silent
        // store.
        player.system.CancelPendingPurchase();
        // Delivered, not finished: the game died before the store heard the finish.
        delivered = player.Begin(4);
        // The scripted store hears the finish here, not the sandbox store, so the latter still
        // lists this transaction as unfinished although the goods were given.
        player.store.Report(4, delivered, CIAPProtocol::STATUS_PURCHASED, Pay("account-seven", 4, delivered));
        player.Deliver();
        ASSERT_EQ(player.host.medalGrants, std::vector<int>{4});
        ASSERT_TRUE(player.system.SaveOrders());
    }
    ASSERT_NE(lost, delivered);
    const std::string unfinished = Unfinished("account-seven");
    // The store ends each transaction with a newline, so two newlines mean both payments are still
    // open.
    ASSERT_EQ(std::count(unfinished.begin(), unfinished.end(), '\n'), 2);
    {
        Player again(*this, "device-seven", folder.Path());
        CSandboxStoreProvider restarted(transport, server.Url(), "account-seven", transactions);
        again.system.SetProvider(&restarted);
        restarted.Start(again.system);
        // No transactions file was written in the first block, so everything reported here comes
        // from the store's own list and needs a round trip.
        ASSERT_TRUE(PumpUntil([&] { return !again.host.answers.empty(); }));
        ASSERT_EQ(again.host.sent.size(), 1u) << "the delivered order is only finished";
        EXPECT_EQ(again.host.sent[0].first, lost) << "the lost answer's order, by its number";
        // The saved record knows the delivered order as finished, so its transaction is dropped
        // without asking the server. Both are for item 4, so only the order number tells them
        // apart.
        ASSERT_EQ(restarted.GetTransactions().size(), 1u);
        EXPECT_EQ(restarted.GetTransactions()[0].orderNo, lost)
            << "the delivered one is finished, not the older one of the same product";
        again.Deliver();
        EXPECT_EQ(again.host.answers.back(), OK);
        EXPECT_EQ(again.host.medalGrants, std::vector<int>{4});
        EXPECT_EQ(again.system.FindOrder(delivered)->state, CIAPOrder::FINISHED);
        EXPECT_TRUE(restarted.GetTransactions().empty());
        ASSERT_TRUE(PumpUntil([&] { return Unfinished("account-seven").empty(); })) << Unfinished("account-seven");
    }
    // Everything finished: the next start reports nothing of its own.
    Player last(*this, "device-seven", folder.Path());
    CSandboxStoreProvider quiet(transport, server.Url(), "account-seven", transactions);
    last.system.SetProvider(&quiet);
    quiet.Start(last.system);
    EXPECT_TRUE(last.host.sent.empty());
    EXPECT_TRUE(quiet.GetTransactions().empty());
    // Two payments of 60 medals each, both credited once.
    EXPECT_EQ(AccountInfo(last).totalmedal(), 120);
}

TEST_F(SandboxStoreOverServer, ACancelledPaymentChargesNothingAndARestoreBringsBackWhatLasts)
{
    ASSERT_TRUE(started);
    TempDirectory secondFolder;
    {
        Player player(*this, "device-six", folder.Path());
        CSandboxStoreProvider provider(transport, server.Url(), "account-six", folder.File("transactions"));
        player.system.SetProvider(&provider);
        provider.Start(player.system);
        player.Begin(4);
        provider.CancelPayment();
        EXPECT_EQ(player.system.GetCurrentOrder(), nullptr);
        // With no payment pending the item is -1, and the purchase of item 1 below can start.
        EXPECT_EQ(provider.GetPendingItem(), -1);

        player.Begin(1);
        provider.ConfirmPayment();
        ASSERT_TRUE(PumpUntil([&] { return !player.host.answers.empty(); }));
        player.Deliver();
        EXPECT_EQ(player.host.medalGrants, std::vector<int>{1});
        // Unlike the crash test, the answer was delivered, so the transaction is finished and no
        // longer kept.
        EXPECT_TRUE(provider.GetTransactions().empty());
    }
    Player second(*this, "device-six", secondFolder.Path());
    CSandboxStoreProvider provider(transport, server.Url(), "account-six", secondFolder.File("transactions"));
    second.system.SetProvider(&provider);
    provider.Start(second.system);
    second.system.Restore();
    ASSERT_TRUE(PumpUntil([&] { return !second.system.IsRestoring(); }));
    // One answer means one restored transaction, the one for item 1. Waiting for IsRestoring to
    // turn false makes sure the store's list has been dealt with before the count.
    ASSERT_EQ(second.host.answers, std::vector<int>{OrderAccomplished});
    second.Deliver();
    EXPECT_EQ(second.host.generals, std::set<int>{9});
    EXPECT_TRUE(second.host.medalGrants.empty());
    EXPECT_EQ(AccountInfo(second).totalmedal(), 0) << "the cancelled medals were never paid";
}

} // namespace
