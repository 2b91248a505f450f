#pragma once

#include "tests/framework/online/http/TestCertificates.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

// An HTTPS server on 127.0.0.1 at a port the system picks, for the transport's tests:
//   /ok          200 "hello" (any method)
//   /empty       200 with no body
//   /missing     404, /broken 500
//   /redirect    302 to /ok
//   /echo        200 with "<method> <body>"
//   /set-cookie  200, sets the cookie "session=k42"; /cookie 200 with the Cookie header it got
//   /stall       answers only once Release() is called (or the server stops)
class LoopbackHttpsServer {
public:
    explicit LoopbackHttpsServer(const TestCertificates& certificates);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    bool IsRunning() const { return m_port > 0; }
    // "https://<host>:<port><path>".
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    int RequestCount() const { return m_requests; }
    void Release();

private:
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_requests = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

// A port of 127.0.0.1 where nothing listens (it was free a moment ago).
int ClosedLoopbackPort();
