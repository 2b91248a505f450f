// "prd.sav": what is kept of each order, the checks a stored record must pass, and a refused
// record set aside instead of read.
#include "framework/online/purchase/PurchaseRecordFile.h"

#include "protobuf/Game.pb.h"
#include "settings/GameSettings.h"
#include "tests/support/TempDirectory.h"
#include "utility/MD5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The machine the records belong to. Load compares a record's device id and UUID with these, so
// the refusal cases change one of them at a time.
const CPurchaseRecordFile::Machine kHere{"device-here", "uuid-here"};

// The receipt is derived from the order number so that ExpectOrders can check it without being
// told. An empty number gives the plain prefix "receipt-of-".
std::unique_ptr<CIAPOrder> Order(int32_t itemId, std::string orderNo, int32_t state, bool paid, bool transaction = false)
{
    auto order = std::make_unique<CIAPOrder>();
    order->itemId = itemId;
    order->orderNo = std::move(orderNo);
    order->receipt = "receipt-of-" + order->orderNo;
    order->state = state;
    order->paid = paid;
    order->transaction = transaction;
    return order;
}

// One order in each of five states, with the paid and transaction flags mixed. Item 15 has no
// order number, as when a store reports a transaction without one. The sequence matters, since
// loaded orders are compared by position.
IAPOrderList SampleOrders()
{
    IAPOrderList orders;
    orders.push_back(Order(4, "HM1", CIAPOrder::CREATED, false));
    orders.push_back(Order(5, "HM2", CIAPOrder::FINISHED, true));
    orders.push_back(Order(15, "", CIAPOrder::PAID, true, true));
    orders.push_back(Order(8, "HM4", CIAPOrder::FAILED, false));
    orders.push_back(Order(1, "HM5", CIAPOrder::SENT, true, true));
    return orders;
}

struct OrderSeen {
    int32_t itemId = 0;
    const char* orderNo = "";
    int32_t state = CIAPOrder::CREATED;
    bool paid = false;
    bool transaction = false;
};

void ExpectOrders(const IAPOrderList& orders, std::initializer_list<OrderSeen> expected)
{
    // The sizes are compared first because the loop steps through both lists together; a shorter
    // loaded list would otherwise be read past its end.
    ASSERT_EQ(orders.size(), expected.size());
    auto order = orders.begin();
    for (const OrderSeen& e : expected) {
        EXPECT_EQ((*order)->itemId, e.itemId);
        EXPECT_EQ((*order)->orderNo, e.orderNo);
        EXPECT_EQ((*order)->receipt, std::string("receipt-of-") + e.orderNo);
        EXPECT_EQ((*order)->state, e.state) << e.itemId;
        EXPECT_EQ((*order)->paid, e.paid) << e.itemId;
        EXPECT_EQ((*order)->transaction, e.transaction) << e.itemId;
        ++order;
    }
}

// The file's fields rebuilt by hand, so each check can be broken on its own.
std::string Envelope(const std::string& payload, uint32_t version, int64_t lengthShift, bool salted)
{
    // The result is a 4-byte magic, version, payload length, digest and then the payload. With
    // MD5's 16 bytes the header takes 4 + 4 + 4 + 16 = 28 bytes, which is why a file cut to 20
    // counts as shorter than its header.
    uint8_t digest[CMD5::kDigestSize];
    CMD5::Context context;
    // The digest covers the payload and the salt but not the fields before it. A changed magic,
    // version or length therefore leaves the digest valid, and the refusal must come from that
    // field's own check.
    CMD5::Update(context, payload.data(), uint32_t(payload.size()));
    if (salted)
        CMD5::Update(context, GameSettings::Data::PurchaseRecordSalt, sizeof(GameSettings::Data::PurchaseRecordSalt));
    CMD5::Final(digest, context);
    std::string bytes = "QORV";
    // Writes the lowest byte first, whatever the machine's byte order: version 1 becomes 01 00 00
    // 00.
    const auto put = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += char(value >> (8 * i));
    };
    put(version);
    // The sum is done in 64 signed bits so that a shift of -1 gives a length one short. Only the
    // stated length changes; the payload stays whole.
    put(uint32_t(int64_t(payload.size()) + lengthShift));
    bytes.append(reinterpret_cast<const char*>(digest), sizeof digest);
    return bytes + payload;
}

// The message holds one finished order. Device id and UUID are parameters so a record can be
// correctly sealed and still belong to another machine.
std::string Payload(const std::string& deviceId, const std::string& uuid)
{
    Game::ProtoBuf::PurchaseRecordArgs record;
    record.set_deviceid(deviceId);
    record.set_uuid(uuid);
    Game::ProtoBuf::LocalOrderArgs* order = record.add_orders();
    order->set_itemid(4);
    order->set_orderno("HM9");
    order->set_receiptdata("receipt-of-HM9");
    order->set_status(Game::ProtoBuf::LocalOrderArgs::Finished);
    return record.SerializeAsString();
}

// The one file moved aside in the folder; empty when there is none.
std::string SetAside(const TempDirectory& folder)
{
    // The name is matched by its prefix because the part after ".damaged-" is not fixed here. The
    // first match is returned, so callers need a folder with at most one such file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        if (entry.path().filename().string().starts_with(std::string(CPurchaseRecordFile::FILE_NAME) + ".damaged-"))
            return entry.path().string();
    }
    return std::string();
}

TEST(PurchaseRecordFile, KeepsEachOrderAsItsStateAndTheStoreSay)
{
    TempDirectory folder;
    const CPurchaseRecordFile file(folder.File(CPurchaseRecordFile::FILE_NAME), kHere);
    // The second argument decides whether unfinished orders are kept. With true, the paid, failed
    // and sent ones come back as PAID to be sent again; with false, further down, just the
    // finished order remains.
    ASSERT_TRUE(file.Save(SampleOrders(), true));
    IAPOrderList loaded;
    ASSERT_EQ(file.Load(loaded), CPurchaseRecordFile::LoadResult::Loaded);
    // Created orders are dropped; a finished order keeps its number, so a later report finds it;
    // a paid one comes back to be sent; one the store never reported paid comes back with no flag.
    ExpectOrders(loaded, {{5, "HM2", CIAPOrder::FINISHED, true, false},
                          {15, "", CIAPOrder::PAID, true, true},
                          {8, "HM4", CIAPOrder::PAID, false, false},
                          {1, "HM5", CIAPOrder::PAID, true, true}});

    ASSERT_TRUE(file.Save(SampleOrders(), false));
    // The list still holds four orders from the first load. Finding one afterwards shows that a
    // successful load replaces the contents instead of adding to them.
    ASSERT_EQ(file.Load(loaded), CPurchaseRecordFile::LoadResult::Loaded);
    ExpectOrders(loaded, {{5, "HM2", CIAPOrder::FINISHED, true, false}});
    // The file is exactly as long as the sealed bytes, so nothing of the longer first record is
    // left behind.
    EXPECT_EQ(std::filesystem::file_size(file.Path()), file.Seal(SampleOrders(), false).size());
}

TEST(PurchaseRecordFile, AMissingRecordLeavesTheOrdersAsTheyAre)
{
    TempDirectory folder;
    IAPOrderList orders = SampleOrders();
    EXPECT_EQ(CPurchaseRecordFile(folder.File(CPurchaseRecordFile::FILE_NAME), kHere).Load(orders), CPurchaseRecordFile::LoadResult::Missing);
    EXPECT_EQ(orders.size(), 5u);
}

TEST(PurchaseRecordFile, RefusesARecordThatFailsACheckAndSetsItAside)
{
    const std::string good = Payload(kHere.deviceId, kHere.uuid);
    const std::string sealed = Envelope(good, 1, 0, true);
    struct Case {
        const char* name = nullptr;
        std::string bytes;
    };
    // Each entry departs from the good record in one respect. The unreadable payload and the
    // foreign machines carry a correct length and digest, so they get past the outer checks and
    // are refused for their content.
    const Case cases[] = {
        {"another magic", "QORW" + sealed.substr(4)},
        {"version 2", Envelope(good, 2, 0, true)},
        {"a length one byte long", Envelope(good, 1, 1, true)},
        {"a length one byte short", Envelope(good, 1, -1, true)},
        {"a digest without the salt", Envelope(good, 1, 0, false)},
        {"a payload byte changed", sealed.substr(0, sealed.size() - 1) + char(sealed.back() ^ 1)},
        {"cut short", sealed.substr(0, sealed.size() - 3)},
        {"shorter than its header", sealed.substr(0, 20)},
        {"empty", ""},
        {"no record in the payload", Envelope("\xff\xff\xff", 1, 0, true)},
        {"another device", Envelope(Payload("device-there", kHere.uuid), 1, 0, true)},
        {"another UUID", Envelope(Payload(kHere.deviceId, "uuid-there"), 1, 0, true)},
        {"no device", Envelope(Payload("", kHere.uuid), 1, 0, true)},
    };
    // Every case gets its own folder, so the file set aside can only be the one just refused.
    for (const Case& c : cases) {
        TempDirectory folder;
        const CPurchaseRecordFile file(folder.File(CPurchaseRecordFile::FILE_NAME), kHere);
        folder.Write(CPurchaseRecordFile::FILE_NAME, c.bytes);
        IAPOrderList orders = SampleOrders();
        EXPECT_EQ(file.Load(orders), CPurchaseRecordFile::LoadResult::Refused) << c.name;
        EXPECT_EQ(orders.size(), 5u) << c.name << ": the orders stay as they were";
        EXPECT_FALSE(std::filesystem::exists(file.Path())) << c.name;
        EXPECT_EQ(ReadWholeFile(SetAside(folder)), c.bytes) << c.name << ": kept aside";
    }

    // The unchanged record must load, or the refusals above could have come from a mistake in
    // Envelope or Payload rather than from the altered part.
    TempDirectory folder;
    folder.Write(CPurchaseRecordFile::FILE_NAME, sealed);
    IAPOrderList orders;
    EXPECT_EQ(CPurchaseRecordFile(folder.File(CPurchaseRecordFile::FILE_NAME), kHere).Load(orders), CPurchaseRecordFile::LoadResult::Loaded)
        << "the hand-made record itself is good";
    // An empty UUID is accepted, whereas an empty device id is refused in the table above.
    folder.Write(CPurchaseRecordFile::FILE_NAME, Envelope(Payload(kHere.deviceId, ""), 1, 0, true));
    EXPECT_EQ(CPurchaseRecordFile(folder.File(CPurchaseRecordFile::FILE_NAME), kHere).Load(orders), CPurchaseRecordFile::LoadResult::Loaded)
        << "a record written before the machine had its UUID";
}

TEST(PurchaseRecordFile, AFailedWriteIsReported)
{
    TempDirectory folder;
    // A folder in the record's place cannot be replaced, even by root.
    folder.Write(std::string(CPurchaseRecordFile::FILE_NAME) + "/keep", "x");
    const CPurchaseRecordFile file(folder.File(CPurchaseRecordFile::FILE_NAME), kHere);
    EXPECT_FALSE(file.Save(SampleOrders(), true));
    // The failed save must leave what was in the way untouched.
    EXPECT_EQ(ReadWholeFile(folder.File(std::string(CPurchaseRecordFile::FILE_NAME) + "/keep")), "x");
}

} // namespace
