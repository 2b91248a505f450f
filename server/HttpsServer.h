#pragma once

#include <memory>
#include <string>

class CRequestHandler;
class CSandboxStore;
struct ServerOptions;

namespace httplib {
class SSLServer;
}

// The HTTPS front: every POST body goes to the request handler, whatever the path; one thread per
// connection from a pool, so many clients are served at once.
class CHttpsServer {
public:
    CHttpsServer(CRequestHandler& handler, int64_t clockOffset);
    ~CHttpsServer();

    // Before Bind: the sandbox store answers its own paths ("/sandbox-store/pay", "restore",
    // "unfinished" and "finish"); every other path stays the game server's.
    void ServeStore(CSandboxStore& store) { m_store = &store; }

    // Loads the certificate and binds; the bound port (the one the system chose for port 0), or
    // -1 with the failure logged.
    [[nodiscard]] int Bind(const ServerOptions& options);
    // Serves until Stop; false when serving failed.
    [[nodiscard]] bool Serve();
    void Stop();

private:
    void ServeStorePaths();
    int64_t Now() const;

    CRequestHandler& m_handler;
    int64_t m_clockOffset = 0;
    CSandboxStore* m_store = nullptr;
    std::unique_ptr<httplib::SSLServer> m_server;
};
