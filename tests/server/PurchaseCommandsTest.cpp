// The purchase commands over a store in a temporary folder: orders opened, accomplished once
// against a receipt the store signed, and what a device bought summed for it again.
#include "server/PurchaseCommands.h"
#include "server/SandboxStore.h"
#include "server/Sqlite.h"
#include "server/StoreCatalogue.h"
#include "server/StoreReceipt.h"
#include "tests/server/HandlerFixture.h"
#include "tests/server/process/StoreKeys.h"

#include <functional>

namespace {

using namespace Varnel::Protobuf;

// Put before each store product's own name: item 4 is sold as test.store.iapmedals1.
constexpr const char* kPrefix = "test.store.";

// Plays both sides of a purchase. The private key stands for the store that signs receipts, the
// server's commands get only the matching public key, and a second pair supplies signatures that
// are well formed but not the store's.
class PurchaseFixture : public HandlerFixture {
public:
    PurchaseFixture()
    {
        keys = MakeStoreKeys(folder, "store");
        otherKeys = MakeStoreKeys(folder, "other");
        EXPECT_TRUE(catalogue.Parse(kTestStoreProducts, kPrefix, "test products"));
        storeKey = CStoreKey::LoadPrivate(keys.privateKey);
        otherStoreKey = CStoreKey::LoadPrivate(otherKeys.privateKey);
        publicKey = CStoreKey::LoadPublic(keys.publicKey);
        // GoogleTest's fatal assertions cannot be used in a constructor, so the failure is
        // reported by hand, and the return comes before a null public key would be dereferenced.
        if (!storeKey || !otherStoreKey || !publicKey) {
            ADD_FAILURE() << "the store's keys did not load";
            return;
        }
        purchases = std::make_unique<CPurchaseCommands>(*store, catalogue, *publicKey);
        EXPECT_TRUE(purchases->Prepare());
        // Until this call the handler answers the purchase commands with ArgumentsError, as it
        // does for the tests built on HandlerFixture alone.
        handler->ServePurchases(*purchases);
    }

    // Gives an empty id for an item the catalogue does not hold, so a test can send such an item
    // without a check of its own.
    std::string ProductId(int itemId) const
    {
        const std::optional<StoreProduct> product = catalogue.FindItem(itemId);
        return product ? product->productId : std::string();
    }

    // Without a product id the catalogue's own id for the item is sent; a given one, even an empty
    // one, is sent as it stands, which lets a test pair an item with the wrong product.
    Sent Begin(const std::string& device, int32_t itemId, std::optional<std::string> productId = std::nullopt)
    {
        BeginRechargeArgs args;
        args.set_itemid(itemId);
        args.set_productid(productId ? *productId : ProductId(itemId));
        return Send(device, BeginRecharge, args.SerializeAsString());
    }

    // A new order's number; empty when the server refused it.
    std::string Open(const std::string& device, int32_t itemId)
    {
        const BeginRechargeRtArgs reply = Body<BeginRechargeRtArgs>(Begin(device, itemId));
        return reply.code() == OK ? reply.orderno() : std::string();
    }

    // Signs what the store would sign for the item at the present time. The shift is in cents, so
    // item 4 at 99 with a shift of -1 gives a receipt over 98. An item outside the catalogue is
    // priced from 100.
    std::string Receipt(int itemId, const std::string& transactionId, int64_t priceShift = 0, const CStoreKey* key = nullptr)
    {
        const std::optional<StoreProduct> product = catalogue.FindItem(itemId);
        return (key ? *key : *storeKey)
            .Sign({transactionId, ProductId(itemId), (product ? product->priceCents : 100) + priceShift, now});
    }

    Sent End(const std::string& device, const std::string& orderNo, const std::string& receipt)
    {
        EndRechargeArgs args;
        args.set_orderno(orderNo);
        args.set_receiptdata(receipt);
        return Send(device, EndRecharge, args.SerializeAsString());
    }

    // Body also expects the reply to be signed and accepted, so a refusal counts here only when it
    // is a proper answer with a code in it.
    ResultCode EndCode(const std::string& device, const std::string& orderNo, const std::string& receipt)
    {
        return Body<EndRechargeRtArgs>(End(device, orderNo, receipt)).code();
    }

    GetAccountInfoRtArgs AccountInfo(const std::string& device) { return Body<GetAccountInfoRtArgs>(Send(device, GetAccountInfo, std::nullopt)); }

    StoreKeyFiles keys;
    StoreKeyFiles otherKeys;
    CStoreCatalogue catalogue;
    std::unique_ptr<CStoreKey> storeKey;
    std::unique_ptr<CStoreKey> otherStoreKey;
    std::unique_ptr<CStoreKey> publicKey;
    // Declared after the catalogue and the public key it is built over, and so destroyed before
    // them.
    std::unique_ptr<CPurchaseCommands> purchases;
};

TEST_F(PurchaseFixture, BeginRechargeOpensAnOrderOnlyForAProductTheStoreSells)
{
    struct Case {
        const char* name = nullptr;
        int32_t itemId = 0;
        // No value means the item's right product; see Begin.
        std::optional<std::string> productId;
        ResultCode code = OK;
    };
    // The item and the product must belong together. Item 4 exists and so does iapmedals2, yet the
    // pair is refused, and other.iapmedals1 fails through its prefix alone.
    const Case cases[] = {
        {"medals", 4, std::nullopt, OK},
        {"a seat", 8, std::nullopt, OK},
        {"an item the table does not have", 12, std::string(kPrefix) + "iapslot4", ItemIdNotExist},
        {"an item without a store product", 90, "", ItemIdNotExist},
        {"an item sold for gold", 3, std::string(kPrefix) + "iapgeneral3", ItemIdNotExist},
        {"another item's product", 4, std::string(kPrefix) + "iapmedals2", ItemIdNotExist},
        {"another deployment's product", 4, "other.iapmedals1", ItemIdNotExist},
    };
    for (const Case& c : cases) {
        const BeginRechargeRtArgs reply = Body<BeginRechargeRtArgs>(Begin("device-a", c.itemId, c.productId));
        EXPECT_EQ(reply.code(), c.code) << c.name;
        // Compares two truths: a number must be there exactly when the code is OK, so a refusal
        // that still hands out a number fails as well.
        EXPECT_EQ(reply.orderno().empty(), c.code != OK) << c.name;
    }
    // An empty string is a body that is present but names no item. That is a malformed request,
    // not an unknown item, hence the different code.
    EXPECT_EQ(Body<BeginRechargeRtArgs>(Send("device-a", BeginRecharge, std::string())).code(), ArgumentsError)
        << "no item at all";

    // The same device may hold several open orders for one item; the second does not replace or
    // return the first.
    const std::string first = Open("device-a", 4);
    const std::string second = Open("device-a", 4);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second) << "every order has its own number";
}

TEST_F(PurchaseFixture, EndRechargeAccomplishesAnOrderOnceAgainstAReceiptOfItsProductAndPrice)
{
    // Each case writes the number and the receipt to send into its two out parameters and returns
    // the code the server should give, so it can open further orders or sign with another key on
    // the way.
    struct Case {
        const char* name = nullptr;
        // Builds the request for a fresh order of item 4 of device-a; returns the expected code.
        std::function<ResultCode(PurchaseFixture&, const std::string& orderNo, std::string& sentOrderNo,
                                 std::string& receipt)>
            make;
    };
    // Every signed receipt has a transaction id of its own. Were one shared, a later case could be
    // refused because the receipt was spent and not for the reason it is named after.
    const Case cases[] = {
        {"its receipt", [](PurchaseFixture& f, const std::string& o, std::string& n, std::string& r) {
             n = o; r = f.Receipt(4, "t-good"); return OK; }},
        {"an unknown order", [](PurchaseFixture& f, const std::string&, std::string& n, std::string& r) {
             n = "HM-nobody"; r = f.Receipt(4, "t-unknown"); return OrderNotExist; }},
        {"another device's order", [](PurchaseFixture& f, const std::string&, std::string& n, std::string& r) {
             // The order is real but device-b opened it. The answer is the same as for a number
             // that was never given out, so a device learns nothing about the orders of others.
             n = f.Open("device-b", 4); r = f.Receipt(4, "t-other-device"); return OrderNotExist; }},
        {"another product's receipt", [](PurchaseFixture& f, const std::string& o, std::string& n, std::string& r) {
             n = o; r = f.Receipt(5, "t-product"); return OrderNoError; }},
        {"a cent short", [](PurchaseFixture& f, const std::string& o, std::string& n, std::string& r) {
             n = o; r = f.Receipt(4, "t-price", -1); return OrderMoneyError; }},
        {"another store's signature", [](PurchaseFixture& f, const std::string& o, std::string& n, std::string& r) {
             n = o; r = f.Receipt(4, "t-forged", 0, f.otherStoreKey.get()); return OrderNotPurchase; }},
        {"a receipt in clear text", [](PurchaseFixture&, const std::string& o, std::string& n, std::string& r) {
             // The fields would fit the order, but nothing signs them.
             n = o; r = "t-clear\ntest.store.iapmedals1\n99"; return OrderNotPurchase; }},
        {"no receipt", [](PurchaseFixture&, const std::string& o, std::string& n, std::string& r) {
             n = o; r.clear(); return OrderNotPurchase; }},
        {"an empty number, the receipt names the product", [](PurchaseFixture& f, const std::string&, std::string& n,
                                                              std::string& r) {
             // Every earlier pass ends with its order paid, so the order just opened is the only
             // open one of item 4 on device-a, and the receipt's product leads to it.
             n.clear(); r = f.Receipt(4, "t-no-number"); return OK; }},
    };
    for (const Case& c : cases) {
        const std::string orderNo = Open("device-a", 4);
        std::string sentOrderNo;
        std::string receipt;
        // Has to run before the request is sent, since it fills in both strings.
        const ResultCode expected = c.make(*this, orderNo, sentOrderNo, receipt);
        EXPECT_EQ(EndCode("device-a", sentOrderNo, receipt), expected) << c.name;
        if (expected == OK) {
            EXPECT_EQ(EndCode("device-a", sentOrderNo, receipt), OrderAccomplished) << c.name << ", shown again";
        }
        // Whatever happened, the order still takes its own good receipt once.
        const std::string good = Receipt(4, std::string("t-after-") + c.name);
        // Sent under the number opened at the start of this pass, whatever number the case itself
        // used, and with a fresh transaction id.
        const ResultCode after = EndCode("device-a", orderNo, good);
        // A refused case must have left the order open, so there only OK passes. OrderAccomplished
        // is accepted just where the case itself paid the order, as with its own receipt or an
        // empty number.
        EXPECT_TRUE(after == OK || (expected == OK && after == OrderAccomplished)) << c.name << ": " << after;
    }
}

TEST_F(PurchaseFixture, AReceiptPaysOneOrderOnly)
{
    const std::string first = Open("device-a", 4);
    const std::string second = Open("device-a", 4);
    const std::string receipt = Receipt(4, "t-once");
    // This ties transaction t-once to the first order. The next three requests then try that
    // receipt on another order, that receipt without a number, and another receipt on the paid
    // order.
    EXPECT_EQ(EndCode("device-a", first, receipt), OK);
    EXPECT_EQ(EndCode("device-a", second, receipt), OrderNoError) << "the receipt already paid the first order";
    EXPECT_EQ(EndCode("device-a", "", receipt), OrderAccomplished) << "an empty number finds the order it paid";
    EXPECT_EQ(EndCode("device-a", first, Receipt(4, "t-twice")), OrderAccomplished) << "a second receipt pays nothing more";
    // One order of item 4 is worth 60 medals, so 120 here would mean that the second order or the
    // second receipt had counted.
    EXPECT_EQ(AccountInfo("device-a").totalmedal(), 60);
}

TEST_F(PurchaseFixture, ARetriedRequestGetsItsFirstAnswerAndIsDoneOnce)
{
    const std::string orderNo = Open("device-a", 4);
    const Sent first = End("device-a", orderNo, Receipt(4, "t-retry"));
    // Post sends the identical bytes. End would take a new sequence number and so make a new
    // request, which gets OrderAccomplished instead.
    const Sent again = Post("device-a", first.request);
    EXPECT_EQ(Body<EndRechargeRtArgs>(first).code(), OK);
    EXPECT_EQ(Body<EndRechargeRtArgs>(again).code(), OK) << "the retry of the same bytes is answered as the first";
    EXPECT_EQ(AccountInfo("device-a").totalmedal(), 60);

    const Sent begun = Begin("device-a", 4);
    EXPECT_EQ(Body<BeginRechargeRtArgs>(Post("device-a", begun.request)).orderno(),
              Body<BeginRechargeRtArgs>(begun).orderno())
        << "a retried BeginRecharge opens no second order";
    const GetIncompleteOrderNosRtArgs open = Body<GetIncompleteOrderNosRtArgs>(Send("device-a", GetIncompleteOrderNos, std::nullopt));
    // The first order is paid and no longer listed. The one left is the order begun above; a
    // second entry would come from its retry.
    EXPECT_EQ(open.orders_size(), 1);
}

TEST_F(PurchaseFixture, AOneTimePackIsSoldOnce)
{
    const std::string pack = Open("device-a", 15);
    // Opened while the first order is still unpaid. What blocks the pack is an accomplished order,
    // not an open one, so both numbers are given out.
    const std::string unpaid = Open("device-a", 15);
    EXPECT_FALSE(unpaid.empty()) << "an open order is no purchase yet";
    EXPECT_EQ(EndCode("device-a", pack, Receipt(15, "t-pack")), OK);
    // Refused when the order is begun, before the player could pay the store for a pack this
    // device already has.
    EXPECT_EQ(Body<BeginRechargeRtArgs>(Begin("device-a", 15)).code(), OrderAccomplished);
    EXPECT_FALSE(Open("device-b", 15).empty()) << "another device buys its own";
}

TEST_F(PurchaseFixture, TheAccountSumsMedalsOfAccomplishedMedalOrdersAndTheBoughtPacks)
{
    // Opens an order and pays it by its number. The arguments may be evaluated in either order,
    // which does no harm because Receipt only signs and sends nothing to the server.
    const auto buy = [this](int itemId, const std::string& transaction) {
        EXPECT_EQ(EndCode("device-a", Open("device-a", itemId), Receipt(itemId, transaction)), OK) << itemId;
    };
    buy(4, "t-medals-1");
    buy(4, "t-medals-2");
    buy(5, "t-medals-with-items");
    buy(1, "t-general");
    buy(16, "t-daily-pack");
    // Two orders are left unpaid on purpose. The purchase after them opens and names its own
    // order, so the older open order of item 4 must stay as it is.
    Open("device-a", 4);
    Open("device-a", 15);
    buy(4, "t-medals-3");

    const GetAccountInfoRtArgs info = AccountInfo("device-a");
    EXPECT_EQ(info.code(), OK);
    // Item 4 was paid three times, 3 * 60 = 180. Item 5 has medals together with other things and
    // adds none, and the unpaid order would have made it 240.
    EXPECT_EQ(info.totalmedal(), 180) << "medals alone count; unpaid orders do not";
    // Bit 15 belongs to item 16, the daily pack, and not to item 15, whose order is still open.
    // The value is 32768 with no other bit set.
    EXPECT_EQ(info.gift(), 1 << 15) << "the daily pack is bought, the other pack only ordered";
    EXPECT_EQ(info.utctime(), int32_t(now));

    const GetIncompleteOrderNosRtArgs open = Body<GetIncompleteOrderNosRtArgs>(Send("device-a", GetIncompleteOrderNos, std::nullopt));
    // Fatal, because the lines below index into the list. The orders come in the order they were
    // opened.
    ASSERT_EQ(open.orders_size(), 2);
    EXPECT_EQ(open.orders(0).itemid(), 4);
    EXPECT_EQ(open.orders(1).itemid(), 15);

    const GetAccountInfoRtArgs stranger = AccountInfo("device-b");
    EXPECT_EQ(stranger.totalmedal(), 0);
    EXPECT_EQ(stranger.gift(), 0);
}

TEST_F(PurchaseFixture, AReceiptVerifiesOnlyAsSignedByTheStore)
{
    // Signs with the private key and reads back with the public one, the only key the server's
    // commands are given.
    const std::string receipt = storeKey->Sign({"t-1", ProductId(4), 99, 1700000000});
    const std::optional<StoreReceipt> read = publicKey->Verify(receipt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->transactionId, "t-1");
    EXPECT_EQ(read->productId, ProductId(4));
    EXPECT_EQ(read->priceCents, 99);
    EXPECT_EQ(read->purchasedAt, 1700000000);

    // A receipt is two base64 parts with a dot between them: the fields first, then the signature
    // over them.
    const size_t dot = receipt.find('.');
    std::string flippedField = receipt;
    // One base64 letter is swapped for another, never for a character outside the alphabet, so the
    // text still decodes and the signature check has to refuse it.
    flippedField[2] = flippedField[2] == 'A' ? 'B' : 'A';
    std::string flippedSignature = receipt;
    // Changes a letter near the start of the signature. The last letters of a base64 text can hold
    // unused bits, where a change might decode to the same bytes.
    flippedSignature[dot + 3] = flippedSignature[dot + 3] == 'A' ? 'B' : 'A';
    // Besides wrong signatures the table covers text that must be refused for its form: a blank in
    // place of the first letter, a part that is not base64, and a field part of 100000 letters
    // followed by a real signature.
    const std::pair<const char*, std::string> refused[] = {
        {"a field changed", flippedField},
        {"the signature changed", flippedSignature},
        {"the signature cut", receipt.substr(0, receipt.size() - 4)},
        {"no signature", receipt.substr(0, dot)},
        {"not base64", receipt.substr(0, dot) + ".!!!!"},
        {"blanks in the base64", " " + receipt.substr(1)},
        {"another store's key", otherStoreKey->Sign({"t-1", ProductId(4), 99, 1700000000})},
        {"empty", ""},
        {"huge", std::string(100000, 'A') + "." + receipt.substr(dot + 1)},
    };
    for (const auto& [name, text] : refused)
        EXPECT_FALSE(publicKey->Verify(text)) << name;
    // Sign answers with an empty string instead of a receipt when the transaction id holds a line
    // break, since the fields are told apart by lines.
    EXPECT_TRUE(storeKey->Sign({"t\n2", ProductId(4), 99, 1}).empty()) << "a field that would split a line";
}

TEST_F(PurchaseFixture, TheSandboxStoreSignsWhatItSellsAndRestoresWhatStaysOwned)
{
    // The sandbox gets the private key because it plays the store; what it returns is then read
    // with the public key, as the server would.
    const std::unique_ptr<CSandboxStore> sandbox = CSandboxStore::Open(folder.File("store.db"), catalogue, *storeKey);
    ASSERT_TRUE(sandbox);
    EXPECT_TRUE(sandbox->Pay("account-1", "unknown.product", now).empty());
    EXPECT_TRUE(sandbox->Pay("", ProductId(4), now).empty()) << "no store account";
    EXPECT_TRUE(sandbox->Pay("account-1", ProductId(3), now).empty()) << "sold for gold, not by the store";

    const std::string medals = sandbox->Pay("account-1", ProductId(4), now);
    const std::string general = sandbox->Pay("account-1", ProductId(1), now);
    const std::string pack = sandbox->Pay("account-1", ProductId(15), now);
    ASSERT_TRUE(publicKey->Verify(medals));
    EXPECT_EQ(publicKey->Verify(medals)->priceCents, 99);
    EXPECT_NE(publicKey->Verify(medals)->transactionId, publicKey->Verify(general)->transactionId);

    CSandboxStore::Restored restored;
    // Three things were paid, but item 4 is consumable, so only the general and the pack can be
    // restored.
    ASSERT_TRUE(sandbox->Restore("account-1", restored));
    ASSERT_EQ(restored.size(), 2u) << "medals are used up when bought";
    EXPECT_EQ(restored[0].first, ProductId(1));
    // Compared by transaction id and not as text, so the check does not depend on whether the
    // receipt is signed again.
    EXPECT_EQ(publicKey->Verify(restored[0].second)->transactionId, publicKey->Verify(general)->transactionId);
    EXPECT_EQ(restored[1].first, ProductId(15));
    EXPECT_EQ(publicKey->Verify(restored[1].second)->transactionId, publicKey->Verify(pack)->transactionId);
    // The list still holds the two entries of account-1, so this also shows that Restore empties
    // what it is given.
    ASSERT_TRUE(sandbox->Restore("account-2", restored));
    EXPECT_TRUE(restored.empty());
}

TEST_F(PurchaseFixture, TheSandboxStoreKeepsAPaidTransactionUnfinishedUntilTheGameFinishesIt)
{
    const std::string path = folder.File("store.db");
    // Kept outside the block below, as the receipts are compared again after the store has been
    // closed and reopened.
    std::string medals;
    std::string general;
    {
        const std::unique_ptr<CSandboxStore> sandbox = CSandboxStore::Open(path, catalogue, *storeKey);
        ASSERT_TRUE(sandbox);
        medals = sandbox->Pay("account-1", ProductId(4), now, "HM-order-1");
        general = sandbox->Pay("account-1", ProductId(1), now);
        EXPECT_TRUE(sandbox->Pay("account-1", ProductId(4), now, "HM\tsplit").empty())
            << "an order number that splits a line";
        ASSERT_FALSE(medals.empty());
        ASSERT_FALSE(general.empty());
        EXPECT_EQ(sandbox->Finish("account-1", medals), CSandboxStore::FinishResult::Finished);
        // Finishing must be repeatable, because a game that lost the first answer will ask again.
        EXPECT_EQ(sandbox->Finish("account-1", medals), CSandboxStore::FinishResult::Finished) << "finished twice";
        // None of these may finish anything. The receipt that was never sold carries the store's
        // own good signature, so a signature is not enough: the transaction must be on record for
        // that account.
        const std::pair<const char*, std::string> unknown[] = {
            {"another account's", general},
            {"another store's", otherStoreKey->Sign({"t-1", ProductId(4), 99, now})},
            {"never sold", storeKey->Sign({"sandbox-none", ProductId(4), 99, now})},
            {"no receipt", "not a receipt"},
        };
        for (const auto& [name, receipt] : unknown) {
            // The label decides the account: the general was paid by account-1, so account-2 shows
            // it. Renaming that row without this line would finish the transaction and spoil the
            // list checked below.
            const std::string account = std::string(name) == "another account's" ? "account-2" : "account-1";
            EXPECT_EQ(sandbox->Finish(account, receipt), CSandboxStore::FinishResult::Unknown) << name;
        }
    }
    // The store keeps what stays unfinished across its own restart.
    const std::unique_ptr<CSandboxStore> sandbox = CSandboxStore::Open(path, catalogue, *storeKey);
    ASSERT_TRUE(sandbox);
    // Paid one second after the others, and expected behind the general in the list.
    const std::string later = sandbox->Pay("account-1", ProductId(4), now + 1, "HM-order-3");
    std::vector<CSandboxStore::Unfinished> unfinished;
    ASSERT_TRUE(sandbox->ListUnfinished("account-1", unfinished));
    // Of three payments by account-1 the first medals were finished, which leaves the general and
    // the later medals.
    ASSERT_EQ(unfinished.size(), 2u);
    EXPECT_EQ(unfinished[0].productId, ProductId(1));
    // The general was paid without an order number, and such a payment is listed with an empty
    // one.
    EXPECT_EQ(unfinished[0].orderNo, "");
    EXPECT_EQ(unfinished[0].receipt, general) << "the same signed receipt as at the payment";
    EXPECT_EQ(unfinished[1].orderNo, "HM-order-3");
    EXPECT_EQ(unfinished[1].receipt, later);
    ASSERT_TRUE(sandbox->ListUnfinished("account-2", unfinished));
    EXPECT_TRUE(unfinished.empty());
}

TEST_F(PurchaseFixture, ASandboxStoreOfTheOlderFormCountsItsTransactionsAsFinished)
{
    const std::string path = folder.File("older-store.db");
    {
        // The block closes this connection before the sandbox opens the same file.
        CSqliteDatabase older;
        ASSERT_TRUE(older.Open(path));
        // This table has no column for an order number and none that tells whether a transaction
        // was finished.
        ASSERT_TRUE(older.Execute("CREATE TABLE transactions(transaction_id TEXT PRIMARY KEY, account TEXT NOT NULL, "
                                  "product_id TEXT NOT NULL, price_cents INTEGER NOT NULL, "
                                  "purchased_at INTEGER NOT NULL);"
                                  "INSERT INTO transactions VALUES('sandbox-old', 'account-1', "
                                  "'test.store.iapgeneral1', 199, 1700000000);"));
    }
    const std::unique_ptr<CSandboxStore> sandbox = CSandboxStore::Open(path, catalogue, *storeKey);
    ASSERT_TRUE(sandbox);
    std::vector<CSandboxStore::Unfinished> unfinished;
    ASSERT_TRUE(sandbox->ListUnfinished("account-1", unfinished));
    // Nothing in the old row says whether the game finished it. Listing it would hand a settled
    // purchase to the game once more.
    EXPECT_TRUE(unfinished.empty());
    CSandboxStore::Restored restored;
    ASSERT_TRUE(sandbox->Restore("account-1", restored));
    EXPECT_EQ(restored.size(), 1u) << "its purchases stay";
    // The opened store must also take new payments with an order number, which the table written
    // above had no place for. Only this new one is then unfinished.
    ASSERT_FALSE(sandbox->Pay("account-1", ProductId(4), now, "HM-new").empty());
    ASSERT_TRUE(sandbox->ListUnfinished("account-1", unfinished));
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].orderNo, "HM-new");
}

TEST(StoreCatalogue, RefusesATableThatDoesNotRead)
{
    // Each table has one defect, and one bad entry refuses the whole table: of the item given
    // twice, neither price is taken.
    const std::pair<const char*, const char*> tables[] = {
        {"no array", R"({"Id": 4})"},
        {"a text id", R"([{"Id": "4", "Dollars": 1}])"},
        {"no price", R"([{"Id": 4}])"},
        {"a negative price", R"([{"Id": 4, "Dollars": -1}])"},
        {"an item twice", R"([{"Id": 4, "Dollars": 1}, {"Id": 4, "Dollars": 2}])"},
        {"items that are no list", R"([{"Id": 4, "Dollars": 1, "PrizeItems": 3}])"},
        {"cut short", R"([{"Id": 4, "Dollars": 1})"},
    };
    for (const auto& [name, json] : tables) {
        // A new catalogue for each table, so nothing read earlier can affect the result.
        CStoreCatalogue catalogue;
        EXPECT_FALSE(catalogue.Parse(json, kPrefix, name)) << name;
    }
    CStoreCatalogue catalogue;
    ASSERT_TRUE(catalogue.Parse(kTestStoreProducts, kPrefix, "test products"));
    // The six are items 1, 4, 5, 8, 15 and 16, which the tests above order or pay for.
    EXPECT_EQ(catalogue.Size(), 6u) << "gold products and items without a store product are left out";
    EXPECT_EQ(catalogue.FindItem(16)->productId, std::string(kPrefix) + "iappack2");
    EXPECT_EQ(catalogue.FindItem(5)->priceCents, 499);
    // Consumable means used up when bought, which holds for medals alone. Item 5 has other things
    // with its medals and item 8 is a seat, so both stay owned and can be restored.
    EXPECT_TRUE(catalogue.FindItem(4)->Consumable());
    EXPECT_FALSE(catalogue.FindItem(5)->Consumable());
    EXPECT_FALSE(catalogue.FindItem(8)->Consumable());
}

} // namespace
