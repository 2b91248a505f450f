/*
 * Checks which replies the codec opens and what bytes it makes for requests. The window tests
 * build a signed reply whose sequence number and device match the expectation, then vary only its
 * time stamp, its salt and whether it answers the time request. The remaining tests compare a
 * sealed request with the signed envelope and read the body made for a request that was given up.
 */
#include "framework/online/net/ProtocolCodec.h"

#include "framework/online/protocol/PayCenter.pb.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using OnlineProtocol::ReplyVerdict;

namespace {

constexpr int32_t kSalt = 4242;
constexpr int64_t kNow = 1'800'000'000;

std::vector<uint8_t> Reply(int64_t stampedAt, int32_t salt)
{
    OnlineProtocol::EnvelopeFields fields;
    fields.uuid = "dev-1";
    fields.commandId = 11;
    fields.sequenceNo = 10001;
    // The envelope's time is an int32; even the latest stamp used here, 1,800,086,400, stays below
    // the limit of 2,147,483,647.
    fields.unixTime = static_cast<int32_t>(stampedAt);
    // 0x58 is the tag of field 11 as a varint (11 * 8 + 0), so the body says that field 11 is 1.
    fields.body = std::string("\x58\x01", 2);
    const std::string bytes = OnlineProtocol::SignedEnvelope(fields, salt);
    return {bytes.begin(), bytes.end()};
}

OnlineProtocol::ReplyExpectation Expected()
{
    OnlineProtocol::ReplyExpectation expected;
    expected.sequenceNo = 10001;
    expected.deviceUuid = "dev-1";
    expected.now = kNow;
    expected.salt = kSalt;
    return expected;
}

struct WindowCase {
    const char* name = "";
    int64_t offset = 0;
    int32_t salt = kSalt;
    bool timeRequest = false;
    bool accepted = false;
};

// Lets a failing case print its name; without this operator GoogleTest would print the bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const WindowCase& c)
{
    return out << c.name;
}

class ProtocolCodecWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(ProtocolCodecWindowTest, OnlyTheTimeRequestIsExemptFromTheWindowAndNeverFromTheChecksum)
{
    const WindowCase& c = GetParam();
    const OpenedReply reply = CProtocolCodec().Open(Reply(kNow + c.offset, c.salt), Expected(), c.timeRequest);
    EXPECT_EQ(reply.verdict == ReplyVerdict::Accepted, c.accepted);
    // A refused reply must also come back with an empty body, so its content can't be used by
    // mistake.
    const std::vector<uint8_t> body = c.accepted ? std::vector<uint8_t>{0x58, 0x01} : std::vector<uint8_t>();
    EXPECT_EQ(reply.body, body);
}

// The window includes its edge: a stamp 300 seconds ahead passes and one 301 seconds behind fails.
// A time answer a whole day off still passes, but not with another salt.
const WindowCase kWindowCases[] = {
    {"in_time", 0, kSalt, false, true},
    {"at_the_edge", 300, kSalt, false, true},
    {"past_the_edge", -301, kSalt, false, false},
    {"time_answer_from_far_off", 86'400, kSalt, true, true},
    {"time_answer_with_another_salt", 86'400, kSalt + 1, true, false},
    {"in_time_with_another_salt", 0, kSalt + 1, false, false},
};

INSTANTIATE_TEST_SUITE_P(Replies, ProtocolCodecWindowTest, testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtocolCodecTest, ASealedRequestIsTheSignedEnvelope)
{
    OnlineProtocol::EnvelopeFields fields;
    fields.uuid = "dev-1";
    fields.commandId = 6;
    fields.sequenceNo = 10002;
    fields.unixTime = 1'800'000'000;
    const std::vector<uint8_t> sealed = CProtocolCodec().Seal(fields, kSalt);
    const std::string expected = OnlineProtocol::SignedEnvelope(fields, kSalt);
    EXPECT_EQ(std::string(sealed.begin(), sealed.end()), expected);
}

TEST(ProtocolCodecTest, AGivenUpRequestReadsAsAnyReplyWithRequestFailed)
{
    // The body is parsed as a CouponArgs to show that a receiver expecting its own reply type
    // finds the code and no medal field.
    const std::vector<uint8_t> body = CProtocolCodec().RequestFailedBody();
    Varnel::Protobuf::CouponArgs coupon;
    ASSERT_TRUE(coupon.ParseFromArray(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(coupon.code(), Varnel::Protobuf::RequestFailed);
    EXPECT_FALSE(coupon.has_medaladjust());
}

} // namespace
