#include "framework/online/http/HttpClient.h"

#include "framework/online/http/CertificatePin.h"
#include "framework/online/http/CurlTransfer.h"
#include "utility/Log.h"

#include <utility>

namespace {

// The cookies of one run: the worker's transfers share them, and nothing is written to disk.
class CCookieShare {
public:
    explicit CCookieShare(const CurlEntryPoints* curl) : m_curl(curl), m_share(curl ? curl->shareInit() : nullptr)
    {
        if (m_share && curl->shareSetopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK) {
            curl->shareCleanup(m_share);
            m_share = nullptr;
        }
    }
    ~CCookieShare()
    {
        if (m_share)
            m_curl->shareCleanup(m_share);
    }
    CCookieShare(const CCookieShare&) = delete;
    CCookieShare& operator=(const CCookieShare&) = delete;

    CURLSH* Get() const { return m_share; }

private:
    const CurlEntryPoints* m_curl = nullptr;
    CURLSH* m_share = nullptr;
};

} // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
    // The worker is gone: whatever it left is released here, on the main thread.
    m_requests.clear();
    m_responses.clear();
}

void HttpClient::SetConnectTimeout(int32_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_settings.connectTimeoutSeconds = seconds;
}

void HttpClient::SetTotalTimeout(int32_t seconds)
{
    std::lock_guard lock(m_mutex);
    m_settings.totalTimeoutSeconds = seconds;
}

void HttpClient::SetCAFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_settings.caFile = path;
}

bool HttpClient::SetSSLFingerprint(const std::string& text)
{
    const bool valid = CCertificatePin::Parse(text).IsValid();
    if (!valid)
        LogError("the server's certificate pin is not a SHA-1 fingerprint of 40 hexadecimal digits: "
                 "no server request will be sent until it is mended");
    std::lock_guard lock(m_mutex);
    m_settings.pinText = text;
    return valid;
}

void HttpClient::Send(HttpRequestPtr request)
{
    if (!request)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(request));
        if (!m_worker.joinable())
            m_worker = std::thread(&HttpClient::WorkerLoop, this);
    }
    m_wake.notify_one();
}

bool HttpClient::DispatchResponse()
{
    HttpResponsePtr response;
    {
        std::lock_guard lock(m_mutex);
        if (m_responses.empty())
            return false;
        response = std::move(m_responses.front());
        m_responses.pop_front();
    }
    HttpRequest& request = response->GetRequest();
    if (request.callback)
        request.callback(*response, request.userData);
    return true;
}

void HttpClient::WorkerLoop()
{
    // libcurl is loaded by the first request, on this thread: the game starts without it.
    std::string libraryFault;
    const CurlEntryPoints* curl = GameCurlLibrary(libraryFault);
    const CCookieShare cookies(curl);
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The test and the wait are one step under the mutex, so a request queued meanwhile is
        // never missed.
        m_wake.wait(lock, [this] { return m_quit || !m_requests.empty(); });
        if (m_quit)
            return;
        // Moved, not copied: the worker never changes a count.
        HttpResponsePtr response = HttpResponsePtr::Adopt(new HttpResponse(std::move(m_requests.front())));
        m_requests.pop_front();
        const Settings settings = m_settings;
        lock.unlock();
        if (curl) {
            PerformTransfer(*curl, *response, settings, cookies.Get(), m_quit);
        } else {
            response->SetSucceed(false);
            response->SetErrorText(libraryFault);
        }
        lock.lock();
        m_responses.push_back(std::move(response));
    }
}
