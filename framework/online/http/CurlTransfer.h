#pragma once

#include "framework/online/http/CurlLibrary.h"
#include "framework/online/http/HttpClient.h"

#include <atomic>

// Performs one request with libcurl into its response, on the transport's worker thread. The
// cookie share keeps the server's cookies from one transfer to the next; the transfer gives up
// as soon as the quit flag is raised.
void PerformTransfer(const CurlEntryPoints& curl, HttpResponse& response, const HttpClient::Settings& settings,
                     CURLSH* cookieShare, const std::atomic<bool>& quit);
