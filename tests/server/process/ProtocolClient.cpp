/*
 * Signs commands into envelopes, posts them over one verified HTTPS client and checks what comes
 * back. Send numbers and signs a request and hands it to PostRaw, which also takes ready-made
 * bytes, so a test can repeat or damage a request. The sequence counter is plain shared state, so
 * each thread should have its own client.
 */
#include "tests/server/process/ProtocolClient.h"

#include "framework/online/protocol/PayCenter.pb.h"
#include "framework/online/protocol/ProtocolEnvelope.h"
#include "settings/GameSettings.h"

#include <httplib.h>

#include <chrono>
#include <csignal>

namespace {

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

CProtocolClient::CProtocolClient(int port, const std::string& trustedCertificate, std::string device, int32_t firstSequence)
    : m_client(std::make_unique<httplib::SSLClient>("127.0.0.1", port))
    , m_device(std::move(device))
    , m_sequence(firstSequence)
{
    // A server killed by a test closes sockets under a write: that is an answer, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    m_client->set_ca_cert_path(trustedCertificate.c_str());
    m_client->enable_server_certificate_verification(true);
    m_client->set_keep_alive(true);
    m_client->set_tcp_nodelay(true);
    m_client->set_connection_timeout(10, 0);
    m_client->set_read_timeout(30, 0);
}

// Defined here, where SSLClient is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CProtocolClient::~CProtocolClient() = default;

CProtocolClient::Answer CProtocolClient::Send(int32_t command, std::optional<std::string> body)
{
    // Raised before use, so the default start of 10000 makes the first request 10001. The same
    // number goes to PostRaw for checking the reply.
    ++m_sequence;
    const std::string bytes = OnlineProtocol::SignedEnvelope(
        {m_device, 1, command, std::move(body), m_sequence, int32_t(Now())}, GameSettings::Online::Salt);
    return PostRaw(bytes, m_sequence);
}

CProtocolClient::Answer CProtocolClient::PostRaw(const std::string& bytes, int32_t expectedSequence)
{
    Answer answer;
    const httplib::Result result = m_client->Post("/", bytes, "application/octet-stream");
    // The defaults stay in place: status -1, verdict TooShort and an empty body.
    if (!result)
        return answer;
    answer.status = result->status;
    Varnel::Protobuf::ProtocolData envelope;
    answer.verdict = OnlineProtocol::CheckReply(result->body, {expectedSequence, m_device, Now(), GameSettings::Online::Salt},
                                                envelope);
    if (answer.verdict == OnlineProtocol::ReplyVerdict::Accepted)
        answer.body = envelope.commandbody();
    return answer;
}
