/*
 * Turns envelope fields into signed bytes, and reply bytes into a verdict with a body. Open lets
 * CheckReply read and judge the reply, then may lift one verdict: a time request's
 * OutsideTimeWindow becomes Accepted if the checksum matches under the same salt.
 */
#include "framework/online/net/ProtocolCodec.h"

#include "framework/online/protocol/PayCenter.pb.h"

#include <string_view>

using OnlineProtocol::ReplyVerdict;

std::vector<uint8_t> CProtocolCodec::Seal(const OnlineProtocol::EnvelopeFields& fields, int32_t salt) const
{
    const std::string bytes = OnlineProtocol::SignedEnvelope(fields, salt);
    return {bytes.begin(), bytes.end()};
}

OpenedReply CProtocolCodec::Open(const std::vector<uint8_t>& bytes, const OnlineProtocol::ReplyExpectation& expected,
                                 bool timeRequest) const
{
    Varnel::Protobuf::ProtocolData envelope;
    // Views the caller's bytes without copying them, so it is good only during this call.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    OpenedReply reply;
    reply.verdict = OnlineProtocol::CheckReply(view, expected, envelope);
    // The checks before the window passed; the checksum, after it, must still hold.
    if (reply.verdict == ReplyVerdict::OutsideTimeWindow && timeRequest &&
        OnlineProtocol::EnvelopeChecksum(envelope, expected.salt) == envelope.checksum())
        reply.verdict = ReplyVerdict::Accepted;
    // A refused reply leaves the body empty; callers must go by the verdict.
    if (reply.verdict == ReplyVerdict::Accepted)
        reply.body.assign(envelope.commandbody().begin(), envelope.commandbody().end());
    return reply;
}

std::vector<uint8_t> CProtocolCodec::RequestFailedBody() const
{
    Varnel::Protobuf::ResultArgs result;
    result.set_code(Varnel::Protobuf::RequestFailed);
    const std::string bytes = result.SerializeAsString();
    return {bytes.begin(), bytes.end()};
}
