#pragma once

#include "framework/online/protocol/ProtocolEnvelope.h"
#include "framework/online/protocol/ReplyCheck.h"

#include <cstdint>
#include <vector>

struct OpenedReply {
    OnlineProtocol::ReplyVerdict verdict = OnlineProtocol::ReplyVerdict::TooShort;
    // The reply's body message, when accepted.
    std::vector<uint8_t> body;
};

// The server protocol's envelope as the network system uses it: sealing a request and opening a
// reply with every check. The game's is the protocol itself; tests read and write plain text.
class IEnvelopeCodec {
public:
    virtual ~IEnvelopeCodec() = default;

    virtual std::vector<uint8_t> Seal(const OnlineProtocol::EnvelopeFields& fields, int32_t salt) const = 0;
    // The time request's answer is how a device learns the server's clock: it is not held to the
    // time window (every other check holds), or a device whose clock is off could never set
    // itself right.
    virtual OpenedReply Open(const std::vector<uint8_t>& bytes, const OnlineProtocol::ReplyExpectation& expected,
                             bool timeRequest) const = 0;
    // The body every handler reads as its own reply with the code RequestFailed.
    virtual std::vector<uint8_t> RequestFailedBody() const = 0;
};
