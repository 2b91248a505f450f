#include "server/HttpsServer.h"

#include "server/RequestHandler.h"
#include "server/SandboxStore.h"
#include "server/ServerOptions.h"
#include "utility/Log.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A cloud record is far below this; anything larger is refused before it is read.
constexpr size_t kLargestRequest = 4 * 1024 * 1024;

// A store request's lines; an empty line anywhere makes the request unreadable (no lines).
std::vector<std::string> BodyLines(const std::string& body)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= body.size()) {
        const size_t end = std::min(body.find('\n', start), body.size());
        lines.push_back(body.substr(start, end - start));
        if (lines.back().empty())
            return {};
        start = end + 1;
    }
    return lines;
}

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

// The store's requests are plain text: "account\nproduct id" to pay, with a third line carrying
// the game's order number; "account" to restore or to list the unfinished transactions;
// "account\nreceipt" to finish one. The answer is the receipt, or one line a transaction: its
// product id, a tab and its receipt, and for an unfinished one a tab and its order number.
void CHttpsServer::ServeStorePaths()
{
    m_server->Post("/sandbox-store/pay", [this](const httplib::Request& request, httplib::Response& response) {
        const std::vector<std::string> lines = BodyLines(request.body);
        const std::string receipt =
            lines.size() == 2 || lines.size() == 3
                ? m_store->Pay(lines[0], lines[1], Now(), lines.size() == 3 ? lines[2] : std::string())
                : std::string();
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
    m_server->Post("/sandbox-store/unfinished", [this](const httplib::Request& request, httplib::Response& response) {
        std::vector<CSandboxStore::Unfinished> transactions;
        if (request.body.empty() || !m_store->ListUnfinished(request.body, transactions)) {
            response.status = request.body.empty() ? 400 : 500;
            return;
        }
        std::string text;
        for (const CSandboxStore::Unfinished& transaction : transactions)
            text += transaction.productId + "\t" + transaction.receipt + "\t" + transaction.orderNo + "\n";
        response.set_content(text, "text/plain");
    });
    m_server->Post("/sandbox-store/finish", [this](const httplib::Request& request, httplib::Response& response) {
        const std::vector<std::string> lines = BodyLines(request.body);
        if (lines.size() != 2) {
            response.status = 400;
            return;
        }
        switch (m_store->Finish(lines[0], lines[1])) {
        case CSandboxStore::FinishResult::Finished: response.status = 200; break;
        case CSandboxStore::FinishResult::Unknown: response.status = 404; break;
        case CSandboxStore::FinishResult::Failed: response.status = 500; break;
        }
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
