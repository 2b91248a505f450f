/*
 * Runs one HTTPS request to its end on the calling thread and records the outcome in the response.
 * PerformTransfer checks the method and the pin setting, makes a CCurlHandle, lets SetUp and
 * SetMethod set its options and then blocks in easyPerform. During that call libcurl comes back
 * through the callbacks: InstallPinCheck and VerifyWithPin for the TLS check, AppendBytes for
 * header and body, AbortOnQuit for cancelling. libcurl holds only the addresses of the pin, the
 * quit flag, the request body and the response buffers, so these must outlive the call.
 */
#include "framework/online/http/CurlTransfer.h"

#include "framework/online/http/CertificatePin.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <array>
#include <string>

namespace {

// One easy handle and its header list, freed together.
class CCurlHandle {
public:
    explicit CCurlHandle(const CurlEntryPoints& curl) : m_curl(curl) {}
    ~CCurlHandle()
    {
        if (m_headers)
            m_curl.slistFreeAll(m_headers);
        if (m_handle)
            m_curl.easyCleanup(m_handle);
    }
    // A copy would free the same handle and list a second time.
    CCurlHandle(const CCurlHandle&) = delete;
    CCurlHandle& operator=(const CCurlHandle&) = delete;

    CURL* Get() const { return m_handle; }
    bool Create()
    {
        m_handle = m_curl.easyInit();
        return m_handle != nullptr;
    }
    bool AppendHeader(const std::string& line)
    {
        // A failed append returns null and leaves the existing list intact, so m_headers keeps it
        // for the destructor to free.
        curl_slist* grown = m_curl.slistAppend(m_headers, line.c_str());
        if (!grown)
            return false;
        m_headers = grown;
        return true;
    }
    curl_slist* GetHeaders() const { return m_headers; }
    char* GetErrorBuffer() { return m_errorText.data(); }

private:
    const CurlEntryPoints& m_curl;
    CURL* m_handle = nullptr;
    curl_slist* m_headers = nullptr;
    // libcurl writes its error text here during the transfer, so the buffer has to live as long as
    // the handle.
    std::array<char, CURL_ERROR_SIZE> m_errorText{};
};

// Where the TLS check finds the pin of the transfer it runs for.
int PinIndex()
{
    // OpenSSL hands out a new slot number per call, so one is taken once per process and shared by
    // InstallPinCheck, which stores the pin, and VerifyWithPin, which reads it.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The chain has been verified up to here (preverified); at the server's own certificate the pin
// must match as well.
int VerifyWithPin(int preverified, X509_STORE_CTX* store)
{
    // Depth 0 is the server's own certificate. Issuers higher up pass through unpinned, and an
    // earlier failure is returned as it is, so a matching pin cannot rescue an invalid chain.
    if (!preverified || X509_STORE_CTX_get_error_depth(store) != 0)
        return preverified;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto* pin = ssl ? static_cast<const CCertificatePin*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), PinIndex()))
                          : nullptr;
    X509* leaf = X509_STORE_CTX_get_current_cert(store);
    unsigned char* der = nullptr;
    // With der null, i2d_X509 allocates the buffer itself, hence the OPENSSL_free below, which
    // also accepts null.
    const int length = leaf ? i2d_X509(leaf, &der) : -1;
    // A pin that cannot be found counts as a mismatch, so the connection is refused.
    const bool matches = pin && length > 0 && pin->Matches(der, static_cast<size_t>(length));
    OPENSSL_free(der);
    if (!matches)
        X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return matches ? 1 : 0;
}

CURLcode InstallPinCheck(CURL*, void* sslContext, void* pin)
{
    auto* context = static_cast<SSL_CTX*>(sslContext);
    if (SSL_CTX_set_ex_data(context, PinIndex(), pin) != 1)
        return CURLE_SSL_CERTPROBLEM;
    // libcurl has asked for peer verification already; the callback adds the pin to it.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyWithPin);
    return CURLE_OK;
}

size_t AppendBytes(char* data, size_t size, size_t count, void* target)
{
    // The target arrives untyped, so the body and header buffers must both be exactly this vector
    // type.
    auto* bytes = static_cast<std::vector<uint8_t>*>(target);
    bytes->insert(bytes->end(), reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size * count);
    // Returning a different count would make libcurl abort the transfer with a write error.
    return size * count;
}

int AbortOnQuit(void* quit, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Nonzero makes easyPerform return CURLE_ABORTED_BY_CALLBACK, so a quit ends as an ordinary
    // failed response.
    return static_cast<const std::atomic<bool>*>(quit)->load() ? 1 : 0;
}

// Every option in the order the transport sets them; false when one cannot be set.
bool SetUp(const CurlEntryPoints& library, CCurlHandle& handle, HttpResponse& response,
           const HttpClient::Settings& settings, const CCertificatePin& pin, CURLSH* cookieShare,
           const std::atomic<bool>& quit)
{
    const auto setOption = library.easySetopt;
    CURL* curl = handle.Get();
    const HttpRequest& request = response.GetRequest();
    bool ok = setOption(curl, CURLOPT_ERRORBUFFER, handle.GetErrorBuffer()) == CURLE_OK;
    // easySetopt is variadic and converts nothing, so numbers must be passed as long, or as
    // curl_off_t where the option asks for it. After the first failure, ok skips the remaining
    // options.
    ok = ok && setOption(curl, CURLOPT_TIMEOUT, static_cast<long>(settings.totalTimeoutSeconds)) == CURLE_OK;
    ok = ok &&
         setOption(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeoutSeconds)) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    // The value 2 demands that the certificate names the host being contacted.
    ok = ok && setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!settings.caFile.empty())
        ok = ok && setOption(curl, CURLOPT_CAINFO, settings.caFile.c_str()) == CURLE_OK;
    if (pin.IsSet()) {
        ok = ok && setOption(curl, CURLOPT_SSL_CTX_FUNCTION, InstallPinCheck) == CURLE_OK;
        ok = ok && setOption(curl, CURLOPT_SSL_CTX_DATA, &pin) == CURLE_OK;
    }
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    ok = ok && setOption(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // Nothing reaches the server in the clear, not even after a redirect.
    ok = ok && setOption(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    for (const std::string& line : request.headerLines)
        ok = ok && handle.AppendHeader(line);
    // The list is handed over only once it is complete, because libcurl keeps the pointer to its
    // head and does not copy the lines.
    if (handle.GetHeaders())
        ok = ok && setOption(curl, CURLOPT_HTTPHEADER, handle.GetHeaders()) == CURLE_OK;
    // An empty cookie file turns the cookie engine on without reading any file.
    ok = ok && setOption(curl, CURLOPT_SHARE, cookieShare) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_COOKIEFILE, "") == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_WRITEFUNCTION, AppendBytes) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_WRITEDATA, &response.Body()) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_HEADERFUNCTION, AppendBytes) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_HEADERDATA, &response.Header()) == CURLE_OK;
    // libcurl calls the progress function only while NOPROGRESS is 0; without this line a quit
    // would go unnoticed.
    ok = ok && setOption(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_XFERINFOFUNCTION, AbortOnQuit) == CURLE_OK;
    ok = ok && setOption(curl, CURLOPT_XFERINFODATA, &quit) == CURLE_OK;
    return ok;
}

// POST and PUT send the body as it is (an empty one as no data, length 0) and follow no
// redirect: a request that changes something must not land somewhere else.
bool SetMethod(const CurlEntryPoints& library, CURL* curl, const HttpRequest& request)
{
    const auto setOption = library.easySetopt;
    const char* noData = "";
    // A null POSTFIELDS would make libcurl fetch the body from its read callback, and data() of an
    // empty body may be null.
    const void* data = request.body.empty() ? static_cast<const void*>(noData) : request.body.data();
    const auto length = static_cast<curl_off_t>(request.body.size());
    switch (request.type) {
    case HttpRequest::Get:
        return setOption(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    case HttpRequest::Post:
        // The explicit length lets the body contain zero bytes. libcurl does not copy the body, so
        // the request must stay unchanged until easyPerform returns.
        return setOption(curl, CURLOPT_POST, 1L) == CURLE_OK &&
               setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, length) == CURLE_OK &&
               setOption(curl, CURLOPT_POSTFIELDS, data) == CURLE_OK;
    case HttpRequest::Put:
        // POSTFIELDS selects libcurl's POST handling; CUSTOMREQUEST changes only the verb that is
        // sent.
        return setOption(curl, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK &&
               setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE, length) == CURLE_OK &&
               setOption(curl, CURLOPT_POSTFIELDS, data) == CURLE_OK;
    case HttpRequest::Delete:
        return setOption(curl, CURLOPT_CUSTOMREQUEST, "DELETE") == CURLE_OK &&
               setOption(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    default:
        return false;
    }
}

void Fail(HttpResponse& response, std::string text)
{
    response.SetSucceed(false);
    response.SetErrorText(std::move(text));
}

} // namespace

void PerformTransfer(const CurlEntryPoints& curl, HttpResponse& response, const HttpClient::Settings& settings,
                     CURLSH* cookieShare, const std::atomic<bool>& quit)
{
    const HttpRequest& request = response.GetRequest();
    // Relies on Get being the lowest and Delete the highest enumerator.
    if (request.type < HttpRequest::Get || request.type > HttpRequest::Delete)
        return Fail(response, "the request has no method");
    const CCertificatePin pin = CCertificatePin::Parse(settings.pinText);
    if (!pin.IsValid())
        return Fail(response, "the certificate pin setting is not a 40-digit fingerprint");

    // Declared after pin and so destroyed before it: SetUp gives libcurl only the pin's address.
    CCurlHandle handle(curl);
    if (!handle.Create())
        return Fail(response, "no transfer could be made");
    if (!SetUp(curl, handle, response, settings, pin, cookieShare, quit) || !SetMethod(curl, handle.Get(), request))
        return Fail(response, "the transfer could not be set up");

    const CURLcode result = curl.easyPerform(handle.Get());
    long status = -1;
    if (result == CURLE_OK && curl.easyGetinfo(handle.Get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        response.SetHttpCode(status);
    // Statuses such as 404 also arrive with CURLE_OK, so the range decides: 204 succeeds, while a
    // 302 answering a POST ends below as "HTTP status 302".
    if (result == CURLE_OK && status >= 200 && status <= 299) {
        response.SetSucceed(true);
        return;
    }
    if (result != CURLE_OK) {
        const char* detail = handle.GetErrorBuffer();
        // The buffer stays empty when libcurl has no detail to add. Fail takes a std::string, so
        // the text is copied before handle goes away.
        return Fail(response, detail[0] != '\0' ? detail : curl.easyStrerror(result));
    }
    Fail(response, "HTTP status " + std::to_string(status));
}
