#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Varnel::Protobuf {
class ProtocolData;
}

namespace OnlineProtocol {

// Why a reply was refused, in the order the checks run; the first that fails decides.
enum class ReplyVerdict {
    Accepted,
    TooShort,
    Unreadable,
    OtherGame,
    OtherSequence,
    OtherDevice,
    OutsideTimeWindow,
    WrongChecksum,
};

// What a reply must match: the request's sequence number and device, the receiver's time and the
// salt both ends share.
struct ReplyExpectation {
    int32_t sequenceNo = 0;
    std::string deviceUuid;
    int64_t now = 0;
    int32_t salt = 0;
};

// Reads the reply into envelope and runs the checks. Only an Accepted reply may be handed on.
[[nodiscard]] ReplyVerdict CheckReply(std::string_view bytes, const ReplyExpectation& expected,
                                      Varnel::Protobuf::ProtocolData& envelope);

// A short English name of the verdict for the log.
[[nodiscard]] const char* ReplyVerdictName(ReplyVerdict verdict);

} // namespace OnlineProtocol
