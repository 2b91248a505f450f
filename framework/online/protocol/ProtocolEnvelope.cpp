/*
 * Builds, signs and reads the protobuf envelopes exchanged with the game server. SignedEnvelope
 * fills the message, adds the checksum last and serializes the result; both the sum and the posted
 * bytes come from SerializeEnvelope, so they share one encoding.
 */
#include "framework/online/protocol/ProtocolEnvelope.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "utility/Assert.h"

#include <zlib.h>

namespace OnlineProtocol {

using Varnel::Protobuf::ProtocolData;

int32_t EnvelopeChecksum(const ProtocolData& envelope, int32_t salt)
{
    ProtocolData salted = envelope;
    // The salt replaces whatever checksum the envelope already carries, so a received envelope can
    // be summed as it stands. The work is done on a copy, which leaves the caller's checksum there
    // to compare with.
    salted.set_checksum(salt);
    const std::string bytes = SerializeEnvelope(salted);
    const uLong sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
    return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

std::string SerializeEnvelope(const ProtocolData& envelope)
{
    std::string bytes(envelope.ByteSizeLong(), '\0');
    const bool written = envelope.SerializePartialToArray(bytes.data(), int(bytes.size()));
    RK_ASSERT(written);
    return bytes;
}

std::string SignedEnvelope(const EnvelopeFields& fields, int32_t salt)
{
    RK_ASSERT(Varnel::Protobuf::Platform_IsValid(fields.platform));
    RK_ASSERT(Varnel::Protobuf::CommandId_IsValid(fields.commandId));
    ProtocolData envelope;
    envelope.set_uuid(fields.uuid);
    envelope.set_gameid(Varnel::Protobuf::Flint);
    envelope.set_platform(static_cast<Varnel::Protobuf::Platform>(fields.platform));
    envelope.set_commandid(static_cast<Varnel::Protobuf::CommandId>(fields.commandId));
    envelope.set_sequenceno(fields.sequenceNo);
    envelope.set_unixtime(fields.unixTime);
    if (fields.body)
        envelope.set_commandbody(*fields.body);
    envelope.set_checksum(EnvelopeChecksum(envelope, salt));
    return SerializeEnvelope(envelope);
}

// With now at 1000, a time of 700 gives 600 and 1300 gives 0, both accepted; 1301 gives -1, which
// wraps and is refused.
bool IsWithinTimeWindow(int64_t now, int32_t unixTime)
{
    // One unsigned comparison covers both sides: a time ahead of the window wraps to a huge value.
    return static_cast<uint64_t>(now + kTimeWindowSeconds - int64_t(unixTime)) <= uint64_t(2 * kTimeWindowSeconds);
}

bool ParseEnvelope(std::string_view bytes, ProtocolData& envelope)
{
    envelope.Clear();
    // The parser takes an int length, which a larger size would not fit.
    if (bytes.size() > size_t(INT32_MAX))
        return false;
    return envelope.ParsePartialFromArray(bytes.data(), int(bytes.size()));
}

} // namespace OnlineProtocol
