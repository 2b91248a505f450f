#pragma once

#include "framework/online/http/HttpRequest.h"
#include "framework/online/http/HttpResponse.h"
#include "framework/online/http/IHttpTransport.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// The game's HTTPS transport: requests run one at a time on a worker thread of the client's own,
// finished responses wait until the main thread takes them, one per frame. The server's
// certificate chain and host name are always verified (against the system's authorities, or a
// self-hosted server's authority file); a pin additionally ties the connection to one certificate.
// Only https addresses are used, redirects included. Cookies the server sets are kept for the run.
//
// Counts of requests and responses are touched on the main thread only: the worker merely moves
// its references between the queues and the response it makes.
class HttpClient : public IHttpTransport {
public:
    struct Settings {
        int32_t connectTimeoutSeconds = 30;
        int32_t totalTimeoutSeconds = 60;
        // Empty: the system's certificate authorities.
        std::string caFile;
        std::string pinText;
    };

    HttpClient();
    // Aborts the transfer under way, drops what is still queued and waits for the worker.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetConnectTimeout(int32_t seconds);
    void SetTotalTimeout(int32_t seconds);
    void SetCAFile(const std::string& path);
    // False for a text that is neither empty nor a 40-digit fingerprint (logged). Until a good
    // pin is set, every request then fails without being sent: a broken pin never means "no pin".
    [[nodiscard]] bool SetSSLFingerprint(const std::string& text);

    void Send(HttpRequestPtr request) override;
    bool DispatchResponse() override;

private:
    void WorkerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HttpRequestPtr> m_requests;
    std::deque<HttpResponsePtr> m_responses;
    Settings m_settings;
    std::atomic<bool> m_quit = false;
    std::thread m_worker;
};
