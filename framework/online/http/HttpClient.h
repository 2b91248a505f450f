#pragma once

#include "framework/online/http/HttpRequest.h"
#include "framework/online/http/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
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
class HttpClient {
public:
    struct Settings {
        int32_t connectTimeoutSeconds = 30;
        int32_t totalTimeoutSeconds = 60;
        // Empty: the system's certificate authorities.
        std::string caFile;
        std::string pinText;
    };

    // The game's transport, made on first use.
    static HttpClient& Instance();
    // Stops the game's transport (see the destructor); Instance makes a new one.
    static void DestroyInstance();

    HttpClient();
    // Aborts the transfer under way, drops what is still queued and waits for the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void SetConnectTimeout(int32_t seconds);
    void SetTotalTimeout(int32_t seconds);
    void SetCAFile(const std::string& path);
    // False for a text that is neither empty nor a 40-digit fingerprint (logged). Until a good
    // pin is set, every request then fails without being sent: a broken pin never means "no pin".
    [[nodiscard]] bool SetSSLFingerprint(const std::string& text);

    // A null request does nothing.
    void Send(HttpRequestPtr request);
    // Delivers at most one finished response to its request's callback; true when it did.
    bool DispatchResponse();

private:
    void WorkerLoop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<HttpRequestPtr> m_requests;
    std::deque<HttpResponsePtr> m_responses;
    Settings m_settings;
    std::atomic<bool> m_quit = false;
    std::thread m_worker;

    static std::unique_ptr<HttpClient> s_instance;
};
