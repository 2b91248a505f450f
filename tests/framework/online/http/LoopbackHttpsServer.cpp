/*
 * Runs a real TLS server on a background thread, so that client tests meet fixed answers without
 * leaving the machine. The constructor registers the routes, binds a port and returns once the
 * accept loop runs; if the bind fails it starts no thread and the port stays non-positive.
 * Handlers run outside the test's thread, so the request count is atomic and the flag that holds
 * back the stalled route is guarded by a mutex. The destructor opens that flag first, then stops
 * the server and joins the thread.
 */
#include "tests/framework/online/http/LoopbackHttpsServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

LoopbackHttpsServer::LoopbackHttpsServer(const TestCertificates& certificates)
    : m_server(std::make_unique<httplib::SSLServer>(certificates.certificateFile.c_str(),
                                                    certificates.keyFile.c_str()))
{
    httplib::SSLServer& server = *m_server;
    // Runs ahead of the route lookup, so requests to unknown paths count too, and a followed
    // redirect counts twice. Unhandled lets the normal routing go on.
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++m_requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto ok = [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello", "text/plain");
    };
    server.Get("/ok", ok).Post("/ok", ok).Put("/ok", ok).Delete("/ok", ok);
    server.Post("/empty", [](const httplib::Request&, httplib::Response& response) { response.status = 200; });
    server.Post("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    server.Post("/broken", [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    const auto redirect = [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/ok"); };
    server.Get("/redirect", redirect).Post("/redirect", redirect).Put("/redirect", redirect).Delete("/redirect", redirect);
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.method + " " + request.body, "text/plain");
    };
    server.Post("/echo", echo).Put("/echo", echo);
    server.Post("/set-cookie", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=k42; Path=/");
    });
    server.Post("/cookie", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
    server.Post("/stall", [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        // The predicate covers a release that came before the request as well as spurious
        // wake-ups. The flag is never set back, so later stalls answer at once.
        m_released.wait(lock, [this] { return m_open; });
        response.set_content("late", "text/plain");
    });
    m_port = server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return;
    m_thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop before the loop runs would be lost and the join would wait for ever.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    // A handler still waiting in /stall would never finish, and the join below would hang on it.
    Release();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string LoopbackHttpsServer::Url(const std::string& path, const std::string& host) const
{
    return "https://" + host + ":" + std::to_string(m_port) + path;
}

void LoopbackHttpsServer::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
    }
    m_released.notify_all();
}

int ClosedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // The port is left at 0 in the address, which asks the system for a free one; getsockname
    // reads back its choice. If either call fails the result is 0.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}
