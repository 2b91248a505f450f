/*
 * Decides whether a server reply belongs to the request that was sent. CheckReply parses the bytes
 * into the caller's envelope, compares its fields with the expectation and leaves the checksum for
 * last; ReplyVerdictName turns the outcome into log text.
 */
#include "framework/online/protocol/ReplyCheck.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"

namespace OnlineProtocol {

ReplyVerdict CheckReply(std::string_view bytes, const ReplyExpectation& expected, Varnel::Protobuf::ProtocolData& envelope)
{
    if (bytes.size() < kShortestEnvelope)
        return ReplyVerdict::TooShort;
    // From here on the caller's envelope is overwritten, even when the reply is refused; a reply
    // that is too short leaves it untouched.
    if (!ParseEnvelope(bytes, envelope))
        return ReplyVerdict::Unreadable;
    if (envelope.gameid() != kGameId)
        return ReplyVerdict::OtherGame;
    if (envelope.sequenceno() != expected.sequenceNo)
        return ReplyVerdict::OtherSequence;
    if (envelope.uuid() != expected.deviceUuid)
        return ReplyVerdict::OtherDevice;
    if (!IsWithinTimeWindow(expected.now, envelope.unixtime()))
        return ReplyVerdict::OutsideTimeWindow;
    // The sum needs a copy and a full serialization, so it is taken only for replies whose fields
    // already match.
    if (EnvelopeChecksum(envelope, expected.salt) != envelope.checksum())
        return ReplyVerdict::WrongChecksum;
    return ReplyVerdict::Accepted;
}

const char* ReplyVerdictName(ReplyVerdict verdict)
{
    switch (verdict) {
    case ReplyVerdict::Accepted: return "accepted";
    case ReplyVerdict::TooShort: return "too short";
    case ReplyVerdict::Unreadable: return "unreadable";
    case ReplyVerdict::OtherGame: return "another game";
    case ReplyVerdict::OtherSequence: return "another sequence number";
    case ReplyVerdict::OtherDevice: return "another device";
    case ReplyVerdict::OutsideTimeWindow: return "outside the time window";
    case ReplyVerdict::WrongChecksum: return "wrong checksum";
    }
    return "unknown";
}

} // namespace OnlineProtocol
