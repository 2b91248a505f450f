#pragma once

#include "framework/online/http/HttpRequest.h"

// Where server requests go: the HTTPS client in the game, a stand-in in tests.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;

    // Queues the request; a null request does nothing.
    virtual void Send(HttpRequestPtr request) = 0;
    // Main thread, once per frame: hands at most one finished response to its request's
    // callback; true when it did.
    virtual bool DispatchResponse() = 0;
};
