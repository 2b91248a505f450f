#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/INetwork.h"
#include "framework/online/http/IHttpTransport.h"
#include "framework/online/net/IEnvelopeCodec.h"
#include "framework/online/net/RequestQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HttpResponse;

// Where the game server is and how it is trusted, from the kernel's properties at Init.
struct ServerSettings {
    std::string url;
    std::string caFile;
    std::string pin;
    int32_t salt = 0;
};

struct NetworkHooks {
    // The transport for the settings; the game's is the HTTPS client.
    std::function<std::unique_ptr<IHttpTransport>(const ServerSettings&)> makeTransport;
    std::function<std::unique_ptr<IEnvelopeCodec>()> makeCodec;
    // This installation's identity, read for every request: an account change gives the device
    // another one in the middle of a run.
    std::function<std::string()> deviceId;
    // Milliseconds of a steady clock.
    std::function<int64_t()> clockMs;
    // The first sequence number of the run less one.
    std::function<int32_t()> firstSequence;
    // An answer whose screen closed before it came; may be empty. A coupon the server spent must
    // still be given.
    std::function<void(CKernel& kernel, int32_t commandId, const std::vector<uint8_t>& body)> orphanReply;
};

// The kernel system "Network": one request at a time to the game server, the connecting overlay
// after a second, the retry popup on failure, and each answer to the screen that asked. Every
// request ends for its screen: with the server's answer or with RequestFailed (given up, dropped,
// refused by a check, no server set), never with silence.
class CNetworkSystem : public IEntity, public INetwork {
public:
    // Overlay states.
    enum { Idle = 0, Connecting = 1, Failed = 2 };
    static constexpr int64_t kOverlayDelayMs = 1000;
    static constexpr int32_t kConnectTimeoutSeconds = 8;
    static constexpr int32_t kTotalTimeoutSeconds = 8;
    // Commands the system itself treats apart.
    static constexpr int32_t kGetUTCTime = 11;
    // The status the retry popup shows the wrong-clock text for.
    static constexpr int kWrongTimeStatus = 400;

    explicit CNetworkSystem(NetworkHooks hooks);
    ~CNetworkSystem() override;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;

    void SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver, bool silent) override;
    bool IsSending() const override { return m_queue.IsSending(); }
    bool IsSilent() const override { return m_silent; }
    int GetOverlayState() const override { return m_overlayState; }

    // The retry popup's buttons: post the failed request again (same bytes), or drop it and tell
    // its screen RequestFailed.
    void Retry();
    void GiveUp();
    // A server is set.
    bool IsConfigured() const { return !m_settings.url.empty(); }

private:
    struct LocalFailure {
        int32_t commandId = 0;
        ReplyTarget target;
    };

    void PostHead();
    void OnResponse(HttpResponse& response);
    void OnTransportFailure(int64_t httpCode, const std::string& reason);
    void EnterFailedState(int status);
    void CloseOverlay();
    void Deliver(const ReplyTarget& target, int32_t commandId, const std::vector<uint8_t>& body);
    void FailLater(int32_t commandId, const ReplyTarget& target);
    void DeliverLocalFailures();
    ReplyTarget TargetOf(CSceneBase* receiver) const;

    NetworkHooks m_hooks;
    ServerSettings m_settings;
    std::unique_ptr<IHttpTransport> m_transport;
    std::unique_ptr<IEnvelopeCodec> m_codec;
    CRequestQueue m_queue;
    std::vector<LocalFailure> m_localFailures;
    int32_t m_sequence = 0;
    // The sequence number of the request on its way; its response is the only one taken.
    int32_t m_postedSequence = 0;
    bool m_silent = false;
    int m_overlayState = Idle;
    int64_t m_sendTimeMs = 0;
    bool m_toldNoServer = false;
};
