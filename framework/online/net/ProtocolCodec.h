/*
 * Declares the codec that signs requests, checks replies and builds the failure body, with no
 * state of its own kept between calls.
 */
#pragma once

#include "framework/online/net/IEnvelopeCodec.h"

// The envelope of the game server's protocol.
class CProtocolCodec : public IEnvelopeCodec {
public:
    std::vector<uint8_t> Seal(const OnlineProtocol::EnvelopeFields& fields, int32_t salt) const override;
    OpenedReply Open(const std::vector<uint8_t>& bytes, const OnlineProtocol::ReplyExpectation& expected,
                     bool timeRequest) const override;
    std::vector<uint8_t> RequestFailedBody() const override;
};
