// The server's answers, command by command, without HTTP: what it checks, what it keeps, and that a
// repeated request is answered again instead of done twice.
#include "tests/server/HandlerFixture.h"

#include <random>

namespace {

using namespace Varnel::Protobuf;
using OnlineProtocol::ReplyVerdict;

using RequestChecks = HandlerFixture;

// The suite names in this file are other names for HandlerFixture; GoogleTest builds a new fixture
// for each test, so no records, coupons or faults carry over.
TEST_F(RequestChecks, AnEnvelopeThatFailsACheckIsAnsweredWithArgumentsError)
{
    struct Case {
        const char* name = nullptr;
        int32_t command = 0;
        std::optional<std::string> body;
        int64_t clientTime = kStart;
        int32_t salt = kSalt;
        ResultCode code = OK;
    };
    // The time window is 300 seconds, the limit included: 300 passes and 301 does not, whether the
    // client is slow or fast. The time request is spared the window, since a device with a wrong
    // clock needs it to learn the right time, but its checksum is still checked.
    const Case cases[] = {
        {"a good save", SaveRecord, Record("p", "{}"), kStart, kSalt, OK},
        {"another salt", SaveRecord, Record("p", "{}"), kStart, kSalt + 1, ArgumentsError},
        {"300 s slow", SaveRecord, Record("p", "{}"), kStart - 300, kSalt, OK},
        {"301 s slow", SaveRecord, Record("p", "{}"), kStart - 301, kSalt, ArgumentsError},
        {"301 s fast", GetRecordInfo, std::nullopt, kStart + 301, kSalt, ArgumentsError},
        {"the time request a day off", GetUTCTime, std::nullopt, kStart - 86400, kSalt, OK},
        {"the time request with another salt", GetUTCTime, std::nullopt, kStart, kSalt + 1, ArgumentsError},
    };
    for (const Case& c : cases) {
        const Sent sent = Send("device-a", c.command, c.body, c.clientTime, c.salt);
        // A refusal is an ordinary HTTP answer; the code inside the signed body tells it from a
        // success.
        EXPECT_EQ(sent.reply.status, 200) << c.name;
        // ResultArgs can read the code out of the longer replies too, because protobuf passes over
        // fields a message does not know.
        EXPECT_EQ(Body<ResultArgs>(sent).code(), c.code) << c.name;
        EXPECT_EQ(sent.envelope.commandid(), c.command) << c.name << ": the command is echoed";
    }
}

TEST_F(RequestChecks, AnotherGameIsRefused)
{
    ProtocolData request;
    ASSERT_TRUE(request.ParseFromString(OnlineProtocol::SignedEnvelope({"device-a", 1, GetUTCTime, std::nullopt, 5, int32_t(kStart)}, kSalt)));
    // The checksum is made again after the change. With the old one the request would be refused
    // for its signature and the game id would never be tested.
    request.set_gameid(Flint_TG);
    request.set_checksum(OnlineProtocol::EnvelopeChecksum(request, kSalt));
    EXPECT_EQ(Body<ResultArgs>(Post("device-a", OnlineProtocol::SerializeEnvelope(request))).code(), ArgumentsError);
}

TEST_F(RequestChecks, CommandsTheServerDoesNotServeAnswerArgumentsError)
{
    // The purchase commands and every command the game never sends.
    for (int32_t command : {BeginRecharge, EndRecharge, GetAccountInfo, ConsumeMedal, ConsumeGift, MigrateBegin, MigrateEnd,
                            MigrateCancel, GetIncompleteOrderNos, GetCompleteOrderNos, ProxyRequest, CobaltPVP,
                            CobaltGetPlayerBoss}) {
        // The purchase commands are among these because this fixture never calls ServePurchases.
        const Sent sent = Send("device-a", command, std::string());
        EXPECT_EQ(Body<ResultArgs>(sent).code(), ArgumentsError) << command;
    }
    // Values outside the enumeration reach the server as unknown fields: no command at all.
    for (int value : {0, 19, 20, 23, 1000}) {
        ProtocolData request;
        ASSERT_TRUE(request.ParseFromString(
            OnlineProtocol::SignedEnvelope({"device-a", 1, GetUTCTime, std::nullopt, ++sequence, int32_t(kStart)}, kSalt)));
        // The valid command is taken out and another value is appended in wire form, so that the
        // parser meets it just as it would arrive from a client.
        request.clear_commandid();
        std::string bytes = OnlineProtocol::SerializeEnvelope(request);
        bytes += char(0x78);
        // A varint holds seven bits a byte, lowest first, with the top bit set when more follow.
        // 1000 is 7 * 128 + 104, so it goes out as 0xE8 and then 0x07; the other values fit in one
        // byte.
        bytes += char(value & 0x7F) | (value > 127 ? char(0x80) : char(0));
        if (value > 127)
            bytes += char(value >> 7);
        ProtocolData withUnknown;
        ASSERT_TRUE(OnlineProtocol::ParseEnvelope(bytes, withUnknown));
        // Signed only after the extra bytes were read in, so the refusal comes from the command
        // and not from the checksum.
        withUnknown.set_checksum(OnlineProtocol::EnvelopeChecksum(withUnknown, kSalt));
        const Sent sent = Post("device-a", OnlineProtocol::SerializeEnvelope(withUnknown));
        EXPECT_EQ(Body<ResultArgs>(sent).code(), ArgumentsError) << value;
        // The server has no command to echo, and leaves the field out instead of sending a
        // default.
        EXPECT_FALSE(sent.envelope.has_commandid()) << value;
    }
}

TEST_F(RequestChecks, BytesThatAreNoEnvelopeGetABareBadRequest)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(53);
    std::vector<std::string> cases = {std::string(), std::string("abc"), std::string("\x82\x01\xFF\xFF\xFF\xFF\x0F", 7)};
    const std::string good = OnlineProtocol::SignedEnvelope({"device-a", 1, SaveRecord, Record("p", "{}"), 7, int32_t(kStart)}, kSalt);
    // Cuts a good envelope at every third byte, which ends it inside a tag, a length or a value as
    // well as between two fields.
    for (size_t cut = 4; cut < good.size(); cut += 3)
        cases.push_back(good.substr(0, cut));
    for (int i = 0; i < 200; ++i) {
        std::string noise(random() % 64, '\0');
        for (char& c : noise)
            c = char(random());
        cases.push_back(noise);
    }
    for (const std::string& bytes : cases) {
        const ServerReply reply = handler->Handle(bytes, now);
        // Both answers are allowed because protobuf has no end mark: bytes cut between two fields
        // can still parse, and are then answered with a signed reply. What does not parse gets 400
        // and no body.
        EXPECT_TRUE(reply.status == 400 || reply.status == 200) << reply.status;
        if (reply.status == 400) {
            EXPECT_TRUE(reply.body.empty());
        }
    }
}

using CloudRecords = HandlerFixture;

TEST_F(CloudRecords, SaveInfoLoadAndTheCooldown)
{
    EXPECT_EQ(Body<GetRecordInfoRtArgs>(Send("device-a", GetRecordInfo, std::nullopt)).code(), NoRecord);
    // A load that finds nothing must not start the cool-down; the first real load below would be
    // refused otherwise.
    EXPECT_EQ(Body<LoadRecordRtArgs>(Send("device-a", LoadRecord, Load())).code(), NoRecord);

    const SaveRecordRtArgs saved = Body<SaveRecordRtArgs>(Send("device-a", SaveRecord, Record("corps", "{\"Level\":4}")));
    EXPECT_EQ(saved.code(), OK);
    EXPECT_EQ(saved.extra(), "{\"Level\":4}");
    EXPECT_EQ(saved.timestamp(), kStart);

    now += 10;
    GetRecordInfoRtArgs info = Body<GetRecordInfoRtArgs>(Send("device-a", GetRecordInfo, std::nullopt, now));
    EXPECT_EQ(info.code(), OK);
    EXPECT_EQ(info.extra(), "{\"Level\":4}");
    EXPECT_EQ(info.savetime(), kStart);
    // Saving starts no cool-down, only a load does.
    EXPECT_EQ(info.cd(), 0);
    EXPECT_EQ(Body<GetRecordInfoRtArgs>(Send("device-b", GetRecordInfo, std::nullopt, now)).code(), NoRecord)
        << "records are the device's own";

    const LoadRecordRtArgs loaded = Body<LoadRecordRtArgs>(Send("device-a", LoadRecord, Load(), now));
    EXPECT_EQ(loaded.code(), OK);
    EXPECT_EQ(loaded.player(), "corps");
    EXPECT_EQ(loaded.progress(), "progress of corps");
    // The load that succeeds starts the cool-down and already reports its full 600 seconds.
    EXPECT_EQ(loaded.cd(), kCooldown);

    now += 125;
    const LoadRecordRtArgs early = Body<LoadRecordRtArgs>(Send("device-a", LoadRecord, Load(), now));
    EXPECT_EQ(early.code(), LoadRecordCD);
    // 125 seconds have passed since the load, so 600 - 125 = 475 are left.
    EXPECT_EQ(early.cd(), kCooldown - 125);
    // The refusal must not carry the record, or the cool-down would hold nothing back.
    EXPECT_FALSE(early.has_player());
    EXPECT_EQ(Body<GetRecordInfoRtArgs>(Send("device-a", GetRecordInfo, std::nullopt, now)).cd(), kCooldown - 125);

    EXPECT_EQ(Body<SaveRecordRtArgs>(Send("device-a", SaveRecord, Record("newer", "{}"), now)).code(), OK);
    EXPECT_EQ(Body<LoadRecordRtArgs>(Send("device-a", LoadRecord, Load(), now)).code(), LoadRecordCD)
        << "a new save does not end the cool-down";

    // Brings the clock to exactly 600 seconds after the first load. The cool-down is over at that
    // second, and the two refused loads in between have not extended it.
    now += kCooldown - 125;
    const LoadRecordRtArgs later = Body<LoadRecordRtArgs>(Send("device-a", LoadRecord, Load(), now));
    EXPECT_EQ(later.code(), OK);
    EXPECT_EQ(later.player(), "newer");
}

TEST_F(CloudRecords, ASaveWithoutItsRecordsIsRefused)
{
    SaveRecordArgs noProgress;
    noProgress.set_player("p");
    // An empty body is a valid protobuf message without fields, so it has to be refused for the
    // missing records and not by the parser.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"no body", std::nullopt},
        {"an empty body", std::string()},
        {"no progress", noProgress.SerializeAsString()},
        {"a broken body", std::string("\x5A\x7F", 2)},
    };
    for (const auto& [name, body] : cases)
        EXPECT_EQ(Body<SaveRecordRtArgs>(Send("device-a", SaveRecord, body)).code(), ArgumentsError) << name;
    // None of the refused saves may leave a record behind, not even the one that had a player.
    EXPECT_EQ(Body<GetRecordInfoRtArgs>(Send("device-a", GetRecordInfo, std::nullopt)).code(), NoRecord);
}

using RepeatedRequests = HandlerFixture;

TEST_F(RepeatedRequests, TheSameBytesGetTheSameResultAndAreDoneOnce)
{
    const Sent first = Send("device-a", Coupon, Text("ONCEEACH"));
    EXPECT_EQ(Body<CouponArgs>(first).code(), OK);
    now += 30;
    const Sent again = Post("device-a", first.request);
    // Only the command's result is kept from the first time. The envelope around it is new, as the
    // next check shows.
    EXPECT_EQ(again.envelope.commandbody(), first.envelope.commandbody()) << "the same result";
    EXPECT_EQ(again.envelope.unixtime(), now) << "signed anew, so a late retry still passes the time window";
    EXPECT_EQ(Body<CouponArgs>(Send("device-a", Coupon, Text("ONCEEACH"), now)).code(), CouponCodeUsed)
        << "a new request finds the code spent once";
    // The clock is now 630 seconds past the time in the first request, more than twice the window,
    // so known bytes must be recognised before their age can refuse them.
    now += 600;
    EXPECT_EQ(Body<CouponArgs>(Post("device-a", first.request)).code(), OK)
        << "a retry long after the lost answer still gets it, though its own time is out of the window";

    // A record is needed first, as the coupon requests above saved none.
    EXPECT_EQ(Body<SaveRecordRtArgs>(Send("device-a", SaveRecord, Record("a", "{}"), now)).code(), OK);
    const Sent firstLoad = Send("device-a", LoadRecord, Load(), now);
    EXPECT_EQ(Body<LoadRecordRtArgs>(firstLoad).code(), OK);
    // Were the load done again it would answer LoadRecordCD, since the first one has just started
    // the 600 seconds.
    EXPECT_EQ(Body<LoadRecordRtArgs>(Post("device-a", firstLoad.request)).code(), OK)
        << "a retried download is not stopped by its own cool-down";
}

TEST_F(RepeatedRequests, TheSameSequenceNumberWithOtherBytesIsANewRequest)
{
    // Both envelopes are signed by hand to give them the same number 777, which Send would never
    // do.
    const std::string first = OnlineProtocol::SignedEnvelope({"device-a", 1, Coupon, Text("ONCEEACH"), 777, int32_t(kStart)}, kSalt);
    const std::string other = OnlineProtocol::SignedEnvelope({"device-a", 1, Coupon, Text("FIRSTONLY"), 777, int32_t(kStart)}, kSalt);
    EXPECT_EQ(Body<CouponArgs>(Post("device-a", first)).code(), OK);
    const CouponArgs second = Body<CouponArgs>(Post("device-a", other));
    // If the number alone marked a retry, this would return the kept answer for ONCEEACH and the
    // device would never get its second coupon.
    EXPECT_EQ(second.code(), OK);
    EXPECT_EQ(second.couponcode(), "FIRSTONLY");
}

using Coupons = HandlerFixture;

TEST_F(Coupons, EachCodeIsUsedOncePerDeviceOrOnceInAll)
{
    struct Case {
        const char* device = nullptr;
        const char* code = nullptr;
        ResultCode result = OK;
    };
    // The steps share one store and build on each other. ONCEEACH has the scope device, so
    // device-b may still use it after device-a; FIRSTONLY has the scope global, so once device-b
    // has it device-a comes too late. Codes are matched with their case.
    const Case steps[] = {
        {"device-a", "NOSUCHCODE", CouponCodeNotExist},
        {"device-a", "onceeach", CouponCodeNotExist},
        {"device-a", "ONCEEACH", OK},
        {"device-a", "ONCEEACH", CouponCodeUsed},
        {"device-b", "ONCEEACH", OK},
        {"device-b", "FIRSTONLY", OK},
        {"device-b", "FIRSTONLY", CouponCodeUsed},
        {"device-a", "FIRSTONLY", CouponCodeUsed},
        {"device-a", "", ArgumentsError},
    };
    for (const Case& step : steps) {
        const CouponArgs reply = Body<CouponArgs>(Send(step.device, Coupon, Text(step.code)));
        EXPECT_EQ(reply.code(), step.result) << step.device << " " << step.code;
        // The code is sent back only where the table knows it; an unknown or empty one is not
        // checked for an echo.
        if (reply.code() == OK || reply.code() == CouponCodeUsed) {
            EXPECT_EQ(reply.couponcode(), step.code);
        }
    }
}

TEST_F(Coupons, AnOkCarriesTheCodesGifts)
{
    const CouponArgs reply = Body<CouponArgs>(Send("device-a", Coupon, Text("FIRSTONLY")));
    EXPECT_EQ(reply.code(), OK);
    EXPECT_EQ(reply.uuid(), "device-a");
    // The amounts come from the fixture's row 3, 0, 1, 0, 0, 9: the first is the commander, the
    // third the level and the last res3.
    EXPECT_EQ(reply.commander(), 3);
    EXPECT_EQ(reply.hqleveladjust(), 1);
    EXPECT_EQ(reply.res3adjust(), 9);
    EXPECT_EQ(reply.medaladjust(), 0);
    // An amount of 0 reads the same as a missing field, so its presence is checked separately.
    EXPECT_TRUE(reply.has_medaladjust()) << "every amount is sent";
}

using Accounts = HandlerFixture;

TEST_F(Accounts, TheFirstDeviceOwnsTheAccount)
{
    const BindAccountRtArgs first = Body<BindAccountRtArgs>(Send("device-a", BindAccount, Bind("player-1")));
    EXPECT_EQ(first.code(), OK);
    EXPECT_EQ(first.masteruuid(), "device-a");
    EXPECT_FALSE(first.masteropenid().empty());

    struct Case {
        const char* name = nullptr;
        const char* device = nullptr;
        const char* account = nullptr;
        ResultCode code = OK;
        // Stays empty in a refusal, which names no owner.
        const char* master = "";
    };
    // The rows depend on their order. device-a already owns player-1 and so cannot take player-2,
    // and that refusal must leave player-2 free for device-c in the next row.
    const Case cases[] = {
        {"the owner again", "device-a", "player-1", AlreadyBind, ""},
        {"a second machine", "device-b", "player-1", OK, "device-a"},
        {"the owner with a new account", "device-a", "player-2", NoAccount, ""},
        {"a fresh device with the new account", "device-c", "player-2", OK, "device-c"},
        {"no account", "device-d", "", ArgumentsError, ""},
    };
    for (const Case& c : cases) {
        const BindAccountRtArgs reply = Body<BindAccountRtArgs>(Send(c.device, BindAccount, Bind(c.account)));
        EXPECT_EQ(reply.code(), c.code) << c.name;
        EXPECT_EQ(reply.masteruuid(), c.master) << c.name;
        if (std::string(c.account) == "player-1") {
            // The open id belongs to the account and not to the device, and it comes even with
            // AlreadyBind, where the owner's uuid is left empty.
            EXPECT_EQ(reply.masteropenid(), first.masteropenid()) << c.name;
        }
    }
}

using Sharing = HandlerFixture;

TEST_F(Sharing, ARecordMovesToOneOtherDeviceOnly)
{
    EXPECT_EQ(Body<SaveRecordRtArgs>(Send("old-phone", SaveRecord, Record("veteran", "{}"))).code(), OK);
    struct Case {
        const char* device = nullptr;
        const char* from = nullptr;
        ResultCode code = OK;
    };
    // The device that wants the record asks, and names the one that has it. The second request of
    // new-laptop has a new sequence number, so its OK is decided again and not replayed; the
    // record is bound to that device, and third-box is refused.
    const Case steps[] = {
        {"old-phone", "old-phone", RecordTargetIsSelf},
        {"new-laptop", "", ArgumentsError},
        {"new-laptop", "old-phone", OK},
        {"new-laptop", "old-phone", OK},
        {"third-box", "old-phone", RecordSharedToOther},
    };
    for (const Case& step : steps)
        EXPECT_EQ(Body<ResultArgs>(Send(step.device, ShareRecord, Text(step.from))).code(), step.code)
            << step.device << " from " << step.from;
    // The moved record loads at once, so sharing starts no cool-down for the new device.
    const LoadRecordRtArgs moved = Body<LoadRecordRtArgs>(Send("new-laptop", LoadRecord, Load()));
    EXPECT_EQ(moved.code(), OK);
    EXPECT_EQ(moved.player(), "veteran");
}

using Faults = HandlerFixture;

TEST_F(Faults, EachPlannedFaultSpoilsTheReplyAsAsked)
{
    struct Case {
        const char* rule = nullptr;
        int status = 200;
        ReplyVerdict verdict = ReplyVerdict::Accepted;
        int32_t delayMs = 0;
    };
    // A rule is a command, a colon and a fault, with a value for status and delay and an optional
    // count after x. Each way of spoiling a reply is noticed by a different check in the client,
    // while a delay leaves the reply valid.
    const Case cases[] = {
        {"Coupon:status=500x1", 500, ReplyVerdict::TooShort, 0},
        {"Coupon:short", 200, ReplyVerdict::TooShort, 0},
        {"Coupon:wrong-fields", 200, ReplyVerdict::OtherSequence, 0},
        {"Coupon:other-salt", 200, ReplyVerdict::WrongChecksum, 0},
        {"Coupon:delay=1500x1", 200, ReplyVerdict::Accepted, 1500},
    };
    int device = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(faults.Add(c.rule)) << c.rule;
        // A new device for each case, since ONCEEACH works once for each device.
        const std::string name = "device-" + std::to_string(++device);
        const Sent sent = Send(name, Coupon, Text("ONCEEACH"));
        EXPECT_EQ(sent.reply.status, c.status) << c.rule;
        EXPECT_EQ(sent.verdict, c.verdict) << c.rule;
        EXPECT_EQ(sent.reply.delayMs, c.delayMs) << c.rule;
        // A rule for zero requests, put in before the retry so that the fault under test does not
        // spoil that answer as well.
        ASSERT_TRUE(faults.Add("Coupon:status=200x0"));
        const Sent retry = Post(name, sent.request);
        EXPECT_EQ(Body<CouponArgs>(retry).code(), OK) << c.rule << ": the retry gets the first result";
        // The retry got OK and a new request finds the code used, so the spoilt answer cost the
        // device nothing and the coupon was spent only once.
        EXPECT_EQ(Body<CouponArgs>(Send(name, Coupon, Text("ONCEEACH"))).code(), CouponCodeUsed) << c.rule;
    }
}

TEST_F(Faults, AFaultLastsAsManyRequestsAsAsked)
{
    ASSERT_TRUE(faults.Add("GetUTCTime:status=503x2"));
    EXPECT_EQ(Send("device-a", GetUTCTime, std::nullopt).reply.status, 503);
    EXPECT_EQ(Send("device-a", GetUTCTime, std::nullopt).reply.status, 503);
    // The count of two is used up, so the third request gets a clean answer with the server's
    // clock as its value.
    EXPECT_EQ(Body<IntRtArgs>(Send("device-a", GetUTCTime, std::nullopt)).value(), kStart);
    EXPECT_EQ(Body<IntRtArgs>(Send("device-a", SaveRecord, Record("p", "{}"))).code(), OK) << "other commands are untouched";
}

TEST(FaultRules, OnlyWellFormedRulesAreTaken)
{
    // The value has to suit the fault: status without a number is refused, and so are short with
    // one and a negative delay. A count may be left out.
    const std::pair<const char*, bool> cases[] = {
        {"SaveRecord:status=500", true},
        {"SaveRecord:status=500x3", true},
        {"GetUTCTime:delay=1500", true},
        {"LoadRecord:wrong-fields", true},
        {"ShareRecord:other-salt", true},
        {"Coupon:short", true},
        {"NoSuchCommand:short", false},
        {"SaveRecord", false},
        {"SaveRecord:status", false},
        {"SaveRecord:short=3", false},
        {"SaveRecord:delay=-5", false},
        {"SaveRecord:explode", false},
    };
    for (const auto& [rule, taken] : cases) {
        // A plan of its own for each rule, so one that was taken cannot affect the next.
        CFaultPlan plan;
        EXPECT_EQ(plan.Add(rule), taken) << rule;
    }
}

} // namespace
