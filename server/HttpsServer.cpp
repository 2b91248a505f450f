#include "server/HttpsServer.h"

#include "server/RequestHandler.h"
#include "server/SandboxStore.h"
#include "server/ServerOptions.h"
#include "utility/Log.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// A cloud record is far below this; anything larger is refused before it is read.
constexpr size_t kLargestRequest = 4 * 1024 * 1024;

} // namespace

CHttpsServer::CHttpsServer(CRequestHandler& handler, int64_t clockOffset)
    : m_handler(handler)
    , m_clockOffset(clockOffset)
{
}

CHttpsServer::~CHttpsServer() = default;

int CHttpsServer::Bind(const ServerOptions& options)
{
    m_server = std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.privateKey.c_str());
    if (!m_server->is_valid()) {
        LogError("server: cannot load the certificate %s or its key %s", options.certificate.c_str(),
                 options.privateKey.c_str());
        return -1;
    }
    const int threads = options.threads;
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    m_server->set_payload_max_length(kLargestRequest);
    m_server->set_read_timeout(10, 0);
    m_server->set_write_timeout(10, 0);
    m_server->set_keep_alive_max_count(1000);
    // Headers and body go out as separate writes; without this each answer waits for the
    // client's delayed acknowledgement (tens of milliseconds).
    m_server->set_tcp_nodelay(true);
    if (m_store)
        ServeStorePaths();
    m_server->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const ServerReply reply = m_handler.Handle(request.body, Now());
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        response.status = reply.status;
        response.set_content(reply.body, "application/octet-stream");
    });
    const int port = options.port == 0 ? m_server->bind_to_any_port(options.address.c_str())
                                       : (m_server->bind_to_port(options.address.c_str(), options.port) ? options.port : -1);
    if (port < 0)
        LogError("server: cannot listen on %s port %d", options.address.c_str(), options.port);
    return port;
}

// The store's requests are plain text: "account\nproduct id" to pay, "account" to restore; the
// answer is the receipt, or one line a purchase: its product id, a tab and its receipt.
void CHttpsServer::ServeStorePaths()
{
    m_server->Post("/sandbox-store/pay", [this](const httplib::Request& request, httplib::Response& response) {
        const size_t split = request.body.find('\n');
        const std::string receipt =
            split == std::string::npos ? std::string()
                                       : m_store->Pay(request.body.substr(0, split), request.body.substr(split + 1), Now());
        response.status = receipt.empty() ? 404 : 200;
        response.set_content(receipt, "text/plain");
    });
    m_server->Post("/sandbox-store/restore", [this](const httplib::Request& request, httplib::Response& response) {
        CSandboxStore::Restored receipts;
        if (request.body.empty() || !m_store->Restore(request.body, receipts)) {
            response.status = request.body.empty() ? 400 : 500;
            return;
        }
        std::string text;
        for (const auto& [productId, receipt] : receipts)
            text += productId + "\t" + receipt + "\n";
        response.set_content(text, "text/plain");
    });
}

int64_t CHttpsServer::Now() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
           m_clockOffset;
}

bool CHttpsServer::Serve()
{
    return m_server && m_server->listen_after_bind();
}

void CHttpsServer::Stop()
{
    if (m_server)
        m_server->stop();
}
