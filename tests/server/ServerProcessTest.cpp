// The server as its own process over HTTPS on the loopback address: many devices at once, a kill
// in the middle of writes, and bytes that are no request at all.
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "tests/server/process/ProtocolClient.h"
#include "tests/server/process/ServerProcess.h"
#include "tests/server/process/StoreKeys.h"
#include "settings/GameSettings.h"
#include "tests/support/HangGuard.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace Varnel::Protobuf;
using OnlineProtocol::ReplyVerdict;

// Gives a value only when HTTP status is 200, the envelope check accepted the reply and the body
// parses as the expected message; anything else becomes nullopt. A refused certificate, a dead
// server and a reply outside the time window therefore look alike here, so tests that must tell
// them apart look at the Answer itself.
template <typename Reply>
std::optional<Reply> Read(const CProtocolClient::Answer& answer)
{
    Reply reply;
    if (answer.status != 200 || answer.verdict != ReplyVerdict::Accepted || !reply.ParseFromString(answer.body))
        return std::nullopt;
    return reply;
}

// The progress is derived from the player, so a loaded record can be checked against itself:
// player "device-3/save-2" must come back with progress "progress:device-3/save-2".
std::string SaveBody(const std::string& player, const std::string& extra)
{
    SaveRecordArgs args;
    args.set_player(player);
    args.set_progress("progress:" + player);
    args.set_extra(extra);
    return args.SerializeAsString();
}

// The body names no device; the envelope that Send signs around it does.
std::string LoadBody()
{
    LoadRecordArgs args;
    args.set_forcible(false);
    return args.SerializeAsString();
}

TEST(ServerProcess, AnswersOverHttpsToAClientThatChecksItsCertificate)
{
    HangGuard guard(120);
    CServerProcess server;
    ASSERT_TRUE(server.Start());
    EXPECT_NE(server.Log().find("listening on 127.0.0.1"), std::string::npos) << "the loopback address by default";

    CProtocolClient client(server.Port(), server.CertificateFile(), "device-time");
    const std::optional<IntRtArgs> time = Read<IntRtArgs>(client.Send(GetUTCTime, std::nullopt));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->code(), OK);
    EXPECT_GT(time->value(), 1700000000);

    // Never started: constructing it is enough to make a second certificate. Both certificates
    // carry the same subject and the same IP address, so the refusal below comes from trust and
    // not from a name mismatch. The handshake fails before any HTTP answer, which leaves the
    // status at -1.
    CServerProcess stranger;
    CProtocolClient untrusting(server.Port(), stranger.CertificateFile(), "device-time");
    EXPECT_EQ(untrusting.Send(GetUTCTime, std::nullopt).status, -1) << "a certificate the client does not trust";
    EXPECT_TRUE(server.Stop());
}

TEST(ServerProcess, ARetryAfterAnHttpFailureIsAnsweredAndDoneOnce)
{
    HangGuard guard(120);
    CServerProcess server;
    // The test expects the fault to hit the first Coupon request only: status 500 once, then
    // normal answers.
    ASSERT_TRUE(server.Start({"--test-fault", "Coupon:status=500x1"}));
    CProtocolClient client(server.Port(), server.CertificateFile(), "device-coupon");
    // Built once by hand and posted three times, so sequence 4242 and every byte stay the same.
    // Send would not do here, because it takes a new sequence number for each call.
    const std::string request = OnlineProtocol::SignedEnvelope(
        {"device-coupon", 1, Coupon, [] { StringArgs a; a.set_value("WELCOME"); return a.SerializeAsString(); }(), 4242,
         int32_t(std::time(nullptr))},
        GameSettings::Online::Salt);
    EXPECT_EQ(client.PostRaw(request, 4242).status, 500);
    EXPECT_EQ(Read<CouponArgs>(client.PostRaw(request, 4242))->code(), OK);
    EXPECT_EQ(Read<CouponArgs>(client.PostRaw(request, 4242))->code(), OK) << "the same request, the same result";
    StringArgs again;
    again.set_value("WELCOME");
    // A new request rather than a repeat: the client's own counter gives it sequence 10001. The
    // coupon now counts as used, while the repeats of 4242 above still got the first result.
    EXPECT_EQ(Read<CouponArgs>(client.Send(Coupon, again.SerializeAsString()))->code(), CouponCodeUsed);
    EXPECT_TRUE(server.Stop());
}

TEST(ServerProcess, AClockMovedForTestsFailsTheGamesTimeWindow)
{
    HangGuard guard(120);
    CServerProcess server;
    ASSERT_TRUE(server.Start({"--test-clock-offset", "400"}));
    CProtocolClient client(server.Port(), server.CertificateFile(), "device-late");
    // The Answer is kept whole instead of going through Read, since the point is which check
    // failed: HTTP succeeds, and only the comparison of the reply's time with the client's clock
    // refuses it.
    const CProtocolClient::Answer answer = client.Send(GetUTCTime, std::nullopt);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.verdict, ReplyVerdict::OutsideTimeWindow);
    EXPECT_TRUE(server.Stop());
}

TEST(ServerProcess, ManyDevicesAtOnceKeepTheirOwnRecords)
{
    HangGuard guard(300);
    CServerProcess server;
    // Every device loads straight after each of its saves, so a cooldown between loads would
    // refuse the later rounds.
    ASSERT_TRUE(server.Start({"--load-cooldown", "0"}));
    constexpr int kDevices = 50;
    constexpr int kSaves = 4;
    // The threads only count what went wrong; the single expectation on the count runs in the
    // test's own thread after the joins.
    std::atomic<int> failures{0};
    std::vector<std::thread> devices;
    for (int d = 0; d < kDevices; ++d) {
        // The device number is copied because the loop goes on changing it; the server and the
        // counter are captured by reference and outlive the threads thanks to the joins below.
        // Each thread has its own client, and so its own connection and sequence numbers.
        devices.emplace_back([&, d] {
            CProtocolClient client(server.Port(), server.CertificateFile(), "device-" + std::to_string(d));
            for (int s = 0; s < kSaves; ++s) {
                const std::string player = client.Device() + "/save-" + std::to_string(s);
                const std::optional<SaveRecordRtArgs> saved =
                    Read<SaveRecordRtArgs>(client.Send(SaveRecord, SaveBody(player, "{\"v\":" + std::to_string(s) + "}")));
                const std::optional<LoadRecordRtArgs> loaded = Read<LoadRecordRtArgs>(client.Send(LoadRecord, LoadBody()));
                // The optionals are tested before they are read. A record from another device or
                // from an earlier round fails on the player: device 7 in round 2 accepts only
                // "device-7/save-2".
                if (!saved || saved->code() != OK || !loaded || loaded->code() != OK || loaded->player() != player ||
                    loaded->progress() != "progress:" + player)
                    ++failures;
            }
        });
    }
    for (std::thread& device : devices)
        device.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(server.Stop());
}

// Writers save growing versions; once enough were acknowledged the server is killed. After a
// restart every device finds at least the version it was told was saved, with its own bytes.
TEST(ServerProcess, AKillDuringWritesLosesNoAcknowledgedRecord)
{
    HangGuard guard(300);
    CServerProcess server;
    ASSERT_TRUE(server.Start({"--load-cooldown", "0"}));
    constexpr int kWriters = 8;
    constexpr int kAcknowledgedBeforeKill = 80;
    // Guards both the map and the total while the writers run.
    std::mutex mutex;
    std::condition_variable enough;
    std::map<std::string, int> acknowledged;
    int total = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            CProtocolClient client(server.Port(), server.CertificateFile(), "writer-" + std::to_string(w));
            // Bounded: the server is killed long before a writer gets this far.
            for (int version = 1; version <= 10000; ++version) {
                // The version goes into the player and, through SaveBody, into the extra text, so
                // that after the restart two different replies can be compared for the same
                // record.
                const std::string player = client.Device() + "#" + std::to_string(version);
                const std::optional<SaveRecordRtArgs> saved =
                    Read<SaveRecordRtArgs>(client.Send(SaveRecord, SaveBody(player, std::to_string(version))));
                // This is how a writer normally ends: once the server is killed, Send gets no HTTP
                // answer and Read returns nullopt.
                if (!saved || saved->code() != OK)
                    return;
                // Noted only after the reply has arrived, so the map never runs ahead of what the
                // server acknowledged, though it may lag behind what the server stored.
                const std::lock_guard lock(mutex);
                acknowledged[client.Device()] = version;
                // Equality makes the notification happen once, although other writers may push the
                // total past 80 before the kill.
                if (++total == kAcknowledgedBeforeKill)
                    enough.notify_one();
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        // The predicate covers a total that reached 80 before this wait began, when the
        // notification would already have passed.
        enough.wait(lock, [&] { return total >= kAcknowledgedBeforeKill; });
    }
    // The kill comes before the joins because the writers stop only when a request fails; joining
    // first would let each run through all its versions. Once they are joined, the map can be read
    // without the lock.
    server.Kill();
    for (std::thread& writer : writers)
        writer.join();

    // The same object is started again, so it reuses its data folder and certificate. The port may
    // differ, which is why the clients below are made anew from Port().
    ASSERT_TRUE(server.Start({"--load-cooldown", "0"}));
    for (const auto& [device, version] : acknowledged) {
        // A writer's numbers start after 10000 and can reach 20000 at most, so starting from
        // 900000 keeps these requests from repeating a number used before the kill.
        CProtocolClient client(server.Port(), server.CertificateFile(), device, 900000);
        const std::optional<GetRecordInfoRtArgs> info = Read<GetRecordInfoRtArgs>(client.Send(GetRecordInfo, std::nullopt));
        ASSERT_TRUE(info) << device;
        ASSERT_EQ(info->code(), OK) << device;
        const int kept = std::stoi(info->extra());
        // Greater is allowed: a save may have been stored when the kill cut off its reply. If
        // version 12 was acknowledged and 13 was stored unanswered, kept is 13 and the test
        // passes; 11 would be a lost record.
        EXPECT_GE(kept, version) << device;
        const std::optional<LoadRecordRtArgs> loaded = Read<LoadRecordRtArgs>(client.Send(LoadRecord, LoadBody()));
        ASSERT_TRUE(loaded) << device;
        // The load must agree with the info: when kept is 13 for writer-3, the player has to be
        // "writer-3#13", not a mix of two versions.
        EXPECT_EQ(loaded->player(), device + "#" + std::to_string(kept));
    }
    EXPECT_TRUE(server.Stop());
}

TEST(ServerProcess, BytesThatAreNoRequestAreAnsweredWithoutACrash)
{
    HangGuard guard(300);
    CServerProcess server;
    ASSERT_TRUE(server.Start());
    CProtocolClient client(server.Port(), server.CertificateFile(), "device-noise");
    std::vector<std::string> cases = {std::string(), std::string("\x82\x01\xFF\xFF\xFF\xFF\x0F", 7),
                                      std::string("\x5A\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", 11)};
    // A properly signed request, used only as material for the cuts below; the loop stops short of
    // its full size, so it is never posted whole.
    const std::string good = OnlineProtocol::SignedEnvelope(
        {"device-noise", 1, SaveRecord, SaveBody("p", "{}"), 1, int32_t(std::time(nullptr))}, GameSettings::Online::Salt);
    for (size_t cut = 1; cut < good.size(); cut += 5)
        cases.push_back(good.substr(0, cut));
    // A fixed seed gives the same noise on every run, so a failure can be repeated. Lengths run
    // from 0 to 199 bytes.
    std::mt19937 random(5301);
    for (int i = 0; i < 100; ++i) {
        std::string noise(random() % 200, '\0');
        for (char& c : noise)
            c = char(random());
        cases.push_back(noise);
    }
    for (const std::string& bytes : cases) {
        // Only the HTTP status counts here, so the verdict is ignored. A server that died would
        // give -1 and fail on the very bytes that brought it down.
        const int status = client.PostRaw(bytes).status;
        EXPECT_TRUE(status == 400 || status == 200) << status;
    }
    EXPECT_EQ(client.PostRaw(std::string(5 * 1024 * 1024, 'x')).status, 413) << "larger than any record";

    // A plain HTTPS client, because CProtocolClient can only post.
    httplib::SSLClient raw("127.0.0.1", server.Port());
    raw.set_ca_cert_path(server.CertificateFile().c_str());
    raw.enable_server_certificate_verification(true);
    const httplib::Result get = raw.Get("/");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404) << "only posted envelopes are served";

    // Sent to the same process after all the noise, so it shows that ordinary requests still work.
    EXPECT_EQ(Read<IntRtArgs>(client.Send(GetUTCTime, std::nullopt))->code(), OK) << "still serving";
    EXPECT_TRUE(server.Stop()) << server.Log();
}

} // namespace

namespace {

// The sandbox store and the game server in one process, as scripts/server runs them: a payment at
// the store, its receipt taken by the server once.
TEST(ServerProcess, TheSandboxStoresReceiptAccomplishesAnOrderOnce)
{
    HangGuard guard(120);
    CServerProcess server;
    TempDirectory folder;
    const StoreKeyFiles keys = MakeStoreKeys(folder, "store");
    const std::string products = folder.Write("products.json", kTestStoreProducts);
    ASSERT_TRUE(server.Start({"--store-products", products, "--store-public-key", keys.publicKey, "--store-key",
                              keys.privateKey}));
    const std::string productId = std::string(GameSettings::Store::ProductPrefix) + "iapmedals1";

    CProtocolClient device(server.Port(), server.CertificateFile(), "device-buyer");
    BeginRechargeArgs begin;
    begin.set_itemid(4);
    begin.set_productid(productId);
    const std::optional<BeginRechargeRtArgs> order = Read<BeginRechargeRtArgs>(device.Send(BeginRecharge, begin.SerializeAsString()));
    ASSERT_TRUE(order);
    ASSERT_EQ(order->code(), OK);

    // The store is reached on the server's own port but speaks plain text instead of signed
    // envelopes, hence the separate client.
    httplib::SSLClient store("127.0.0.1", server.Port());
    store.set_ca_cert_path(server.CertificateFile().c_str());
    store.enable_server_certificate_verification(true);
    // The body is two lines, the paying account and then the product; the body of the answer is
    // the receipt handed to EndRecharge below.
    const httplib::Result paid = store.Post("/sandbox-store/pay", "store-account-1\n" + productId, "text/plain");
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->status, 200);
    const httplib::Result unknown = store.Post("/sandbox-store/pay", "store-account-1\nno.such.product", "text/plain");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);

    EndRechargeArgs end;
    // The order number comes from the BeginRecharge reply and ties the receipt to that order.
    end.set_orderno(order->orderno());
    end.set_receiptdata(paid->body);
    const std::optional<EndRechargeRtArgs> first = Read<EndRechargeRtArgs>(device.Send(EndRecharge, end.SerializeAsString()));
    // The same order and receipt, but Send signs them under a new sequence number. It is thus a
    // second attempt to finish the order, not a repeat of one request, and must be told that the
    // order is done.
    const std::optional<EndRechargeRtArgs> second = Read<EndRechargeRtArgs>(device.Send(EndRecharge, end.SerializeAsString()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->code(), OK);
    EXPECT_EQ(second->code(), OrderAccomplished);
    const std::optional<GetAccountInfoRtArgs> info = Read<GetAccountInfoRtArgs>(device.Send(GetAccountInfo, std::nullopt));
    ASSERT_TRUE(info);
    // Read after both attempts, so medals credited a second time would show in the total.
    EXPECT_EQ(info->totalmedal(), 60);
    EXPECT_NE(server.Log().find("the sandbox store is on"), std::string::npos);
    EXPECT_TRUE(server.Stop());
}

} // namespace
