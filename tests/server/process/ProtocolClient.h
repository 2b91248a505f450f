#pragma once

#include "framework/online/protocol/ReplyCheck.h"

#include <memory>
#include <optional>
#include <string>

namespace httplib {
class SSLClient;
}

// One device talking to the test server over HTTPS with the server's certificate trusted and
// checked, signing requests as the game does and checking each reply as the game does.
class CProtocolClient {
public:
    CProtocolClient(int port, const std::string& trustedCertificate, std::string device, int32_t firstSequence = 10000);
    ~CProtocolClient();

    struct Answer {
        int status = -1;  // -1: no HTTP answer at all
        OnlineProtocol::ReplyVerdict verdict = OnlineProtocol::ReplyVerdict::TooShort;
        std::string body; // the reply's CommandBody when accepted
    };

    // Signs (with the game's salt and the local clock) and posts one request.
    Answer Send(int32_t command, std::optional<std::string> body);
    // Posts bytes as they are.
    Answer PostRaw(const std::string& bytes, int32_t expectedSequence = 0);

    const std::string& Device() const { return m_device; }

private:
    std::unique_ptr<httplib::SSLClient> m_client;
    std::string m_device;
    int32_t m_sequence = 0;
};
