#pragma once

#include "framework/online/http/HttpRequest.h"
#include "utility/rkRef.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The outcome of one request: made by the transport's worker, handed to the main thread.
class HttpResponse : public rkRef {
public:
    explicit HttpResponse(HttpRequestPtr request) : m_request(std::move(request)) {}

    HttpRequest& GetRequest() const { return *m_request; }
    // The transfer completed and the status lies in 200..299.
    bool IsSucceed() const { return m_succeed; }
    const std::vector<uint8_t>& GetBody() const { return m_body; }
    const std::vector<uint8_t>& GetHeader() const { return m_header; }
    // -1 while no HTTP status was received (refused, timed out, TLS refused, never sent).
    int64_t GetHttpCode() const { return m_httpCode; }
    const std::string& GetErrorText() const { return m_errorText; }

    void SetSucceed(bool succeed) { m_succeed = succeed; }
    void SetHttpCode(int64_t code) { m_httpCode = code; }
    void SetErrorText(std::string text) { m_errorText = std::move(text); }
    std::vector<uint8_t>& Body() { return m_body; }
    std::vector<uint8_t>& Header() { return m_header; }

protected:
    ~HttpResponse() override = default;

private:
    HttpRequestPtr m_request;
    bool m_succeed = false;
    std::vector<uint8_t> m_body;
    std::vector<uint8_t> m_header;
    int64_t m_httpCode = -1;
    std::string m_errorText;
};

using HttpResponsePtr = rkRefPtr<HttpResponse>;
