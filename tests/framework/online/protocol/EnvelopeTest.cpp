// The envelope's bytes as the server and the game must both produce them, and how the generated
// messages read what they did not write.
#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Varnel::Protobuf;
using OnlineProtocol::EnvelopeFields;

// Takes ints so that values above 0x7F can be listed without a narrowing error, and keeps zero
// bytes, at which a plain C string would end.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(char(b));
    return out;
}

// Written out by hand from the field table: tags in field-number order, varints, a negative int32
// as ten bytes, and the Adler-32 of the same bytes with the salt in place of the checksum.
TEST(Envelope, SignedBytesMatchTheWireFormatByHand)
{
    struct Case {
        const char* name = nullptr;
        EnvelopeFields fields;
        int32_t salt = 0;
        int32_t checksum = 0;
        std::string bytes;
    };
    // The fields are listed as device, platform, command, body, sequence number and time. A tag is
    // the field number times 8 plus the wire type, so 0x60 is field 12 as a varint, while field 16
    // with a length gives 130, which takes the two bytes 82 01. The sequence number 10001 is
    // written 91 4E, because 0x11 + 0x4E * 128 = 17 + 9984. The time -5 is extended to 64 bits
    // first and so becomes FB, eight times FF, and 01.
    const Case cases[] = {
        {"a command without body (GetUTCTime)", {"dev", 1, GetUTCTime, std::nullopt, 10001, 1700000000}, 0, 1739262051,
         Bytes({0x60, 0x07, 0x68, 0xE3, 0x90, 0xAC, 0xBD, 0x06, 0x70, 0x91, 0x4E, 0x78, 0x0B, 0x82, 0x01, 0x03, 0x64,
                0x65, 0x76, 0x88, 0x01, 0x80, 0xE2, 0xCF, 0xAA, 0x06, 0x90, 0x01, 0x01})},
        {"a body first, whatever its content (SaveRecord)", {"3f2a9c", 1, SaveRecord, Bytes({0x5A, 0x02, 'h', 'q'}), 300001, 1700000123},
         1513918951, 723717888,
         Bytes({0x5A, 0x04, 0x5A, 0x02, 0x68, 0x71, 0x60, 0x07, 0x68, 0x80, 0x9E, 0x8C, 0xD9, 0x02, 0x70, 0xE1, 0xA7,
                0x12, 0x78, 0x01, 0x82, 0x01, 0x06, 0x33, 0x66, 0x32, 0x61, 0x39, 0x63, 0x88, 0x01, 0xFB, 0xE2, 0xCF,
                0xAA, 0x06, 0x90, 0x01, 0x01})},
        {"an empty body, a negative checksum and time in ten bytes (Coupon)", {"u", 20, Coupon, std::string(), 12345, -5},
         -1, -790489279,
         Bytes({0x5A, 0x00, 0x60, 0x07, 0x68, 0xC1, 0xAE, 0x88, 0x87, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x70, 0xB9,
                0x60, 0x78, 0x03, 0x82, 0x01, 0x01, 0x75, 0x88, 0x01, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                0xFF, 0x01, 0x90, 0x01, 0x14})},
    };
    for (const Case& c : cases) {
        const std::string bytes = OnlineProtocol::SignedEnvelope(c.fields, c.salt);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        ProtocolData envelope;
        ASSERT_TRUE(envelope.ParseFromString(bytes)) << c.name;
        EXPECT_EQ(envelope.checksum(), c.checksum) << c.name;
        // Computes the checksum again from the parsed envelope, as a receiver does. The envelope
        // already carries its checksum here, so that value must not influence the result.
        EXPECT_EQ(OnlineProtocol::EnvelopeChecksum(envelope, c.salt), c.checksum) << c.name;
        // An empty body counts as present, since the coupon case writes it as 5A 00; only nullopt
        // leaves the field out.
        EXPECT_EQ(envelope.has_commandbody(), c.fields.body.has_value()) << c.name;
        EXPECT_EQ(OnlineProtocol::SignedEnvelope(c.fields, c.salt), bytes) << c.name << ": signed twice";
    }
}

TEST(Envelope, FieldsGoOutInNumberOrderWhateverOrderTheyWereSet)
{
    // The setters run from the highest field number down to the lowest, the reverse of the order
    // on the wire.
    ProtocolData backwards;
    backwards.set_platform(Default);
    backwards.set_unixtime(1700000000);
    backwards.set_uuid("dev");
    backwards.set_commandid(GetUTCTime);
    backwards.set_sequenceno(10001);
    // The same checksum as in the first case by hand, which has the same fields and a salt of 0,
    // so the two envelopes can be compared byte for byte.
    backwards.set_checksum(1739262051);
    backwards.set_gameid(Flint);
    const std::string signedBytes = OnlineProtocol::SignedEnvelope({"dev", 1, GetUTCTime, std::nullopt, 10001, 1700000000}, 0);
    EXPECT_EQ(OnlineProtocol::SerializeEnvelope(backwards), signedBytes);
    EXPECT_EQ(OnlineProtocol::SerializeEnvelope(backwards), OnlineProtocol::SerializeEnvelope(backwards));
}

TEST(Envelope, MissingAnyRequiredFieldFailsTheInitialisationCheck)
{
    using Clear = void (*)(ProtocolData&);
    // Each entry clears one required field. The body is not among them, because the complete
    // envelope below counts as initialised without one.
    const std::pair<const char*, Clear> cases[] = {
        {"UUID", [](ProtocolData& e) { e.clear_uuid(); }},
        {"GameId", [](ProtocolData& e) { e.clear_gameid(); }},
        {"Platform", [](ProtocolData& e) { e.clear_platform(); }},
        {"CommandId", [](ProtocolData& e) { e.clear_commandid(); }},
        {"SequenceNo", [](ProtocolData& e) { e.clear_sequenceno(); }},
        {"UnixTime", [](ProtocolData& e) { e.clear_unixtime(); }},
        {"CheckSum", [](ProtocolData& e) { e.clear_checksum(); }},
    };
    ProtocolData complete;
    ASSERT_TRUE(complete.ParseFromString(OnlineProtocol::SignedEnvelope({"dev", 1, GetUTCTime, std::nullopt, 1, 2}, 3)));
    ASSERT_TRUE(complete.IsInitialized());
    for (const auto& [field, clear] : cases) {
        // A fresh copy per case, so exactly one field is missing each time.
        ProtocolData envelope = complete;
        clear(envelope);
        EXPECT_FALSE(envelope.IsInitialized()) << field;
        ProtocolData parsed;
        // ParseEnvelope accepts an envelope with gaps, where protobuf's ParseFromString would
        // return false. A caller therefore can't take its success as proof that the required
        // fields are there.
        EXPECT_TRUE(OnlineProtocol::ParseEnvelope(OnlineProtocol::SerializeEnvelope(envelope), parsed))
            << field << ": the receiver reads what is there and checks the fields it needs";
    }
}

// An unset enum still reads as a valid name: an envelope without a command claims to be
// SaveRecord. Only the has_ methods or IsInitialized tell a missing field from a set one. A reply
// without a code reads as UnknownError, so it can't pass for a success.
TEST(Envelope, UnsetFieldsReadAsTheirDefaults)
{
    const ProtocolData envelope;
    EXPECT_EQ(envelope.gameid(), Amber);
    EXPECT_EQ(envelope.platform(), Default);
    EXPECT_EQ(envelope.commandid(), SaveRecord);
    EXPECT_EQ(envelope.sequenceno(), 0);
    EXPECT_EQ(envelope.uuid(), "");
    EXPECT_FALSE(envelope.has_commandbody());
    EXPECT_EQ(CouponArgs().code(), UnknownError);
    EXPECT_FALSE(LoadRecordArgs().forcible());
    EXPECT_EQ(LoadRecordRtArgs().player(), "");
}

// The network system answers a request it gave up with a ResultArgs; each receiver parses it as its
// own reply type and must see RequestFailed with nothing else set.
TEST(Envelope, AFailedResultReadsAsEveryReplyWithOnlyItsCode)
{
    ResultArgs failed;
    failed.set_code(RequestFailed);
    const std::string bytes = failed.SerializeAsString();
    // The list is filled by a lambda that is called on the spot, because unique_ptrs can't be
    // copied out of an initializer list. A new reply type has to be added here by hand to be
    // covered.
    const std::vector<std::unique_ptr<google::protobuf::Message>> replies = [] {
        std::vector<std::unique_ptr<google::protobuf::Message>> all;
        all.push_back(std::make_unique<BoolRtArgs>());
        all.push_back(std::make_unique<IntRtArgs>());
        all.push_back(std::make_unique<FloatRtArgs>());
        all.push_back(std::make_unique<StringRtArgs>());
        all.push_back(std::make_unique<CouponArgs>());
        all.push_back(std::make_unique<BeginRechargeRtArgs>());
        all.push_back(std::make_unique<EndRechargeRtArgs>());
        all.push_back(std::make_unique<GetIncompleteOrderNosRtArgs>());
        all.push_back(std::make_unique<GetCompleteOrderNosRtArgs>());
        all.push_back(std::make_unique<SaveRecordRtArgs>());
        all.push_back(std::make_unique<LoadRecordRtArgs>());
        all.push_back(std::make_unique<GetRecordInfoRtArgs>());
        all.push_back(std::make_unique<GetAccountInfoRtArgs>());
        all.push_back(std::make_unique<BindAccountRtArgs>());
        return all;
    }();
    for (const auto& reply : replies) {
        const std::string name = reply->GetDescriptor()->name();
        // ParseFromString also fails when a required field is missing, so this line breaks if a
        // reply type gains a required field besides its code.
        ASSERT_TRUE(reply->ParseFromString(bytes)) << name;
        const google::protobuf::FieldDescriptor* code = reply->GetDescriptor()->FindFieldByName("Code");
        ASSERT_NE(code, nullptr) << name;
        // The number is what makes the shared result work: a reply type that gave its code another
        // number would put the incoming field among its unknown ones and read its default instead.
        EXPECT_EQ(code->number(), 11) << name;
        // Reflection reads the field through the base class, so one loop serves types that have no
        // common accessor for the code.
        EXPECT_EQ(reply->GetReflection()->GetEnumValue(*reply, code), RequestFailed) << name;
        std::vector<const google::protobuf::FieldDescriptor*> set;
        // Lists only the fields that are set, so a size of 1 means the code and nothing else.
        reply->GetReflection()->ListFields(*reply, &set);
        EXPECT_EQ(set.size(), 1u) << name << ": only the code";
    }
}

// An enum value the schema does not know stays out of the field but is kept for the checksum.
TEST(Envelope, AnUnknownEnumValueIsKeptAsAnUnknownField)
{
    ProtocolData envelope;
    ASSERT_TRUE(envelope.ParseFromString(OnlineProtocol::SignedEnvelope({"dev", 1, GetUTCTime, std::nullopt, 1, 2}, 3)));
    // Appends a second game id, as 0x60 is field 12 and 0x37 is 55, a value outside the
    // enumeration. For a known value the last occurrence would win; this one goes to the unknown
    // fields and leaves Flint in place.
    const std::string withOtherGame = OnlineProtocol::SerializeEnvelope(envelope) + Bytes({0x60, 0x37});
    ProtocolData parsed;
    ASSERT_TRUE(OnlineProtocol::ParseEnvelope(withOtherGame, parsed));
    EXPECT_EQ(parsed.gameid(), Flint) << "the known value read first stays";
    ProtocolData unknownOnly;
    // The unknown game id comes first here and sequence number 5 second. Writing the envelope out
    // again swaps them, so the bytes differ from those received although no field is lost.
    ASSERT_TRUE(OnlineProtocol::ParseEnvelope(Bytes({0x60, 0x37, 0x70, 0x05}), unknownOnly));
    EXPECT_FALSE(unknownOnly.has_gameid());
    EXPECT_EQ(unknownOnly.gameid(), Amber);
    EXPECT_EQ(unknownOnly.sequenceno(), 5);
    EXPECT_EQ(OnlineProtocol::SerializeEnvelope(unknownOnly), Bytes({0x70, 0x05, 0x60, 0x37}))
        << "unknown fields go out last";
}

// The game only signs what the schema knows; anything else is a fault of the caller.
TEST(EnvelopeDeathTest, SigningAValueOutsideItsEnumerationStops)
{
    EXPECT_DEATH((void)OnlineProtocol::SignedEnvelope({"dev", 1, 19, std::nullopt, 1, 2}, 3), "CommandId_IsValid");
    // Platform numbers have gaps: 1 and 20 are signed in the cases above, while 2 between them is
    // not a member.
    EXPECT_DEATH((void)OnlineProtocol::SignedEnvelope({"dev", 2, GetUTCTime, std::nullopt, 1, 2}, 3), "Platform_IsValid");
}

TEST(Envelope, BrokenWireFormatIsRefused)
{
    // These inputs are malformed, not merely incomplete. The first announces 127 bytes for the
    // device and supplies one. In the second the last byte still has its continuation bit set. The
    // length in the fourth decodes to 4,294,967,295, which must be refused without trying to read
    // or reserve that much.
    const std::string cases[] = {
        Bytes({0x82, 0x01, 0x7F, 'a'}),         // a length beyond the end
        Bytes({0x68, 0xFF, 0xFF, 0xFF}),         // a varint cut short
        Bytes({0x07}),                           // wire type 7 does not exist
        Bytes({0x5A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),  // a huge length
    };
    for (const std::string& bytes : cases) {
        ProtocolData envelope;
        // PrintToString shows unprintable bytes as escapes, so a failure names the input that was
        // accepted.
        EXPECT_FALSE(OnlineProtocol::ParseEnvelope(bytes, envelope)) << testing::PrintToString(bytes);
    }
}

} // namespace
