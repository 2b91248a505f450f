#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Callers that read or fill the messages include "framework/online/protocol/PayCenter.pb.h" from
// .cpp files only.
namespace Varnel::Protobuf {
class ProtocolData;
}

namespace OnlineProtocol {

// This game's value of the envelope's GameId.
inline constexpr int32_t kGameId = 7;
inline constexpr int32_t kDefaultPlatform = 1;
// A reply or request whose UnixTime lies further from the receiver's time is refused.
inline constexpr int64_t kTimeWindowSeconds = 300;
// A reply body shorter than this is no envelope.
inline constexpr size_t kShortestEnvelope = 4;

// What an envelope carries besides the game and the checksum, which signing adds.
struct EnvelopeFields {
    std::string uuid;
    int32_t platform = kDefaultPlatform;
    int32_t commandId = 0;
    // The serialized body message; none for a command without one (an empty body is still sent).
    std::optional<std::string> body;
    int32_t sequenceNo = 0;
    int32_t unixTime = 0;
};

// Adler-32 (initial value 1) of the envelope serialized with the salt in its CheckSum, taken as a
// signed value: the checksum the envelope must carry.
[[nodiscard]] int32_t EnvelopeChecksum(const Varnel::Protobuf::ProtocolData& envelope, int32_t salt);

// The envelope's bytes, serialized into a buffer of exactly its size (fields in number order,
// unknown fields last).
[[nodiscard]] std::string SerializeEnvelope(const Varnel::Protobuf::ProtocolData& envelope);

// The signed envelope of this game with the fields, as bytes to post. The same fields and salt
// always give the same bytes. A platform or command outside its enumeration is a programming error.
[[nodiscard]] std::string SignedEnvelope(const EnvelopeFields& fields, int32_t salt);

// True when unixTime lies within the window either side of now, both ends included.
[[nodiscard]] bool IsWithinTimeWindow(int64_t now, int32_t unixTime);

// Reads an envelope; false when the bytes break the wire format. Required fields may be missing
// (they read as their defaults) and unknown fields are kept, as the checksum covers them.
[[nodiscard]] bool ParseEnvelope(std::string_view bytes, Varnel::Protobuf::ProtocolData& envelope);

} // namespace OnlineProtocol
