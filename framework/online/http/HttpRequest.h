#pragma once

#include "utility/rkRef.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HttpResponse;

// One HTTP(S) request for the transport. Made and filled on the main thread; the transport's
// worker only reads it while the transfer runs and never touches its count.
class HttpRequest : public rkRef {
public:
    enum Type { Get = 0, Post = 1, Put = 2, Delete = 3, Unknown = 4 };
    // Called on the main thread when the transport dispatches the response.
    using Callback = std::function<void(HttpResponse& response, void* userData)>;

    int type = Unknown;
    std::string url;
    std::vector<uint8_t> body;
    // A label for logs; the transport does not use it.
    std::string tag;
    Callback callback;
    void* userData = nullptr;
    // Complete header lines ("Name: value").
    std::vector<std::string> headerLines;
    // The server command the request carries; the transport does not use it.
    int32_t commandId = 0;

protected:
    ~HttpRequest() override = default;
};

using HttpRequestPtr = rkRefPtr<HttpRequest>;
