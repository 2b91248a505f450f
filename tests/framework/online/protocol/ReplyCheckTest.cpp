// A reply is handed on only when it answers this game's request from this device, lies within the
// time window and carries the checksum of the shared salt; each check is tried alone.
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "framework/online/protocol/ReplyCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using namespace Varnel::Protobuf;
using OnlineProtocol::ReplyVerdict;

// Reply signs with this value by default and Check expects it, so signing with kSalt + 1 puts
// nothing but the checksum out of step.
constexpr int32_t kSalt = 1513918951;
// The clock that Check passes in. It fits an int32_t, and so does kNow + 301, so the casts in the
// cases keep their value.
constexpr int64_t kNow = 1700000000;
const char* const kDevice = "5b1e0c2d-device";

// The server's reply to request 20001, re-signed after the change so only that field is off.
std::string Reply(const std::function<void(OnlineProtocol::EnvelopeFields&)>& change, int32_t salt = kSalt)
{
    IntRtArgs body;
    body.set_code(OK);
    body.set_value(int32_t(kNow));
    // Filled by position, so the values must follow the struct's member order. The device, 20001
    // and the time are what Check expects, so an unchanged reply is accepted.
    OnlineProtocol::EnvelopeFields fields{kDevice, Default, GetUTCTime, body.SerializeAsString(), 20001, int32_t(kNow)};
    // The change runs before the signing. The checksum then covers the changed value, and a case
    // fails at its own check instead of at the checksum.
    change(fields);
    return OnlineProtocol::SignedEnvelope(fields, salt);
}

// Parses, changes and serializes again, keeping the old checksum.
std::string Tampered(const std::string& bytes, const std::function<void(ProtocolData&)>& change)
{
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    ProtocolData envelope;
    EXPECT_TRUE(envelope.ParseFromString(bytes));
    change(envelope);
    // Nothing is signed anew here. A change that passes the earlier checks therefore ends as
    // WrongChecksum, while a changed game id is caught before the checksum matters.
    return OnlineProtocol::SerializeEnvelope(envelope);
}

// Checks against fixed expectations and drops the parsed envelope; AnAcceptedReplyHandsOnItsBody
// looks at that output.
ReplyVerdict Check(const std::string& bytes)
{
    ProtocolData envelope;
    return OnlineProtocol::CheckReply(bytes, {20001, kDevice, kNow, kSalt}, envelope);
}

TEST(ReplyCheck, EachWrongFieldDropsTheReply)
{
    const auto same = [](OnlineProtocol::EnvelopeFields&) {};
    struct Case {
        const char* name = nullptr;
        std::string bytes;
        ReplyVerdict verdict = ReplyVerdict::Accepted;
    };
    // The limits are tried from both sides: 3 bytes are too short while 4 are already judged by
    // their game, and 300 s is accepted while 301 s is not, ahead or behind. The added '\0' makes
    // sure the device ids are compared over their full length and not up to the first zero byte.
    const Case cases[] = {
        {"the right reply", Reply(same), ReplyVerdict::Accepted},
        {"another command echoed is still this request's reply",
         Reply([](auto& f) { f.commandId = SaveRecord; }), ReplyVerdict::Accepted},
        {"three bytes", Reply(same).substr(0, 3), ReplyVerdict::TooShort},
        {"nothing", std::string(), ReplyVerdict::TooShort},
        {"cut inside the body", Reply(same).substr(0, 5), ReplyVerdict::Unreadable},
        {"four bytes of another message", std::string("\x70\x05\x78\x01", 4), ReplyVerdict::OtherGame},
        {"another game", Tampered(Reply(same), [](ProtocolData& e) { e.set_gameid(Flint_GP); }), ReplyVerdict::OtherGame},
        {"no game", Tampered(Reply(same), [](ProtocolData& e) { e.clear_gameid(); }), ReplyVerdict::OtherGame},
        {"the next sequence number", Reply([](auto& f) { f.sequenceNo = 20002; }), ReplyVerdict::OtherSequence},
        {"the previous sequence number", Reply([](auto& f) { f.sequenceNo = 20000; }), ReplyVerdict::OtherSequence},
        {"another device", Reply([](auto& f) { f.uuid = "5b1e0c2d-devicf"; }), ReplyVerdict::OtherDevice},
        {"the device's id with one more byte", Reply([](auto& f) { f.uuid += '\0'; }), ReplyVerdict::OtherDevice},
        {"no device", Reply([](auto& f) { f.uuid.clear(); }), ReplyVerdict::OtherDevice},
        {"300 s ahead", Reply([](auto& f) { f.unixTime = int32_t(kNow + 300); }), ReplyVerdict::Accepted},
        {"300 s behind", Reply([](auto& f) { f.unixTime = int32_t(kNow - 300); }), ReplyVerdict::Accepted},
        {"301 s ahead", Reply([](auto& f) { f.unixTime = int32_t(kNow + 301); }), ReplyVerdict::OutsideTimeWindow},
        {"301 s behind", Reply([](auto& f) { f.unixTime = int32_t(kNow - 301); }), ReplyVerdict::OutsideTimeWindow},
        {"a negative time", Reply([](auto& f) { f.unixTime = -1; }), ReplyVerdict::OutsideTimeWindow},
        {"signed with another salt", Reply(same, kSalt + 1), ReplyVerdict::WrongChecksum},
        {"one byte of the body changed",
         Tampered(Reply(same), [](ProtocolData& e) { (*e.mutable_commandbody())[1] ^= 1; }), ReplyVerdict::WrongChecksum},
        {"the body taken away", Tampered(Reply(same), [](ProtocolData& e) { e.clear_commandbody(); }),
         ReplyVerdict::WrongChecksum},
        {"the checksum missing", Tampered(Reply(same), [](ProtocolData& e) { e.clear_checksum(); }),
         ReplyVerdict::WrongChecksum},
        {"another platform after signing", Tampered(Reply(same), [](ProtocolData& e) { e.set_platform(WXPay); }),
         ReplyVerdict::WrongChecksum},
        {"a field the schema does not know, added after signing", Reply(same) + std::string("\xA0\x06\x01", 3),
         ReplyVerdict::WrongChecksum},
    };
    // The second Check runs only when the expectation fails, to name the verdict that came
    // instead.
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.bytes), c.verdict) << c.name << ": " << OnlineProtocol::ReplyVerdictName(Check(c.bytes));
}

// The checks run in a fixed order: with several fields wrong the first decides.
TEST(ReplyCheck, TheFirstFailingCheckDecides)
{
    // Sequence number, device and time are changed before signing and the game after it, so the
    // checksum is wrong as well.
    const std::string everythingWrong = Tampered(
        Reply([](auto& f) {
            f.sequenceNo = 1;
            f.uuid = "other";
            f.unixTime = 0;
        }),
        [](ProtocolData& e) { e.set_gameid(Ember); });
    EXPECT_EQ(Check(everythingWrong), ReplyVerdict::OtherGame);
    // The game is right from here on. Device and time are both wrong, and the device is reported.
    EXPECT_EQ(Check(Reply([](auto& f) {
                  f.uuid = "other";
                  f.unixTime = 0;
              })),
              ReplyVerdict::OtherDevice);
    // Wrong time and wrong salt together: the window is checked before the checksum.
    EXPECT_EQ(Check(Reply([](auto& f) { f.unixTime = 0; }, kSalt + 1)), ReplyVerdict::OutsideTimeWindow);
}

TEST(ReplyCheck, AnAcceptedReplyHandsOnItsBody)
{
    ProtocolData envelope;
    ASSERT_EQ(OnlineProtocol::CheckReply(Reply([](auto&) {}), {20001, kDevice, kNow, kSalt}, envelope),
              ReplyVerdict::Accepted);
    IntRtArgs body;
    // The body travels as bytes inside the envelope and needs a parse of its own; without it the
    // values below would mean nothing.
    ASSERT_TRUE(body.ParseFromString(envelope.commandbody()));
    EXPECT_EQ(body.code(), OK);
    EXPECT_EQ(body.value(), kNow);
}

TEST(ReplyCheck, TheTimeWindowHoldsAtTheEndsOfTheRange)
{
    // The time in a reply has 32 bits while the clock has 64, so the clock can lie beyond both
    // ends.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int64_t now = 0;
        int32_t unixTime = 0;
        bool within = false;
    };
    // Only the distance counts, not the sign: 0 and -300 are within. With now = kMax + 300 =
    // 2147483947 the distance to kMax is 300 and passes; one second more fails. Between 0 and kMin
    // it is 2147483648, one more than an int32_t holds, so the difference has to be taken in 64
    // bits.
    const Case cases[] = {
        {0, 0, true},
        {0, 300, true},
        {0, -300, true},
        {0, 301, false},
        {0, -301, false},
        {int64_t(kMax) + 300, kMax, true},
        {int64_t(kMax) + 301, kMax, false},
        {int64_t(kMin) - 300, kMin, true},
        {0, kMin, false},
        {0, kMax, false},
        {std::numeric_limits<int64_t>::max() / 2, kMax, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineProtocol::IsWithinTimeWindow(c.now, c.unixTime), c.within) << c.now << " vs " << c.unixTime;
}

} // namespace
