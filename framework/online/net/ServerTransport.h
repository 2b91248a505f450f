#pragma once

#include "framework/online/http/IHttpTransport.h"
#include "framework/online/net/NetworkSystem.h"

#include <memory>

// The HTTPS client for the game server: its trust settings, 8-second time-outs.
std::unique_ptr<IHttpTransport> MakeServerTransport(const ServerSettings& settings);
