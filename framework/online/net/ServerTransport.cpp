#include "framework/online/net/ServerTransport.h"

#include "framework/online/http/HttpClient.h"

std::unique_ptr<IHttpTransport> MakeServerTransport(const ServerSettings& settings)
{
    auto client = std::make_unique<HttpClient>();
    client->SetConnectTimeout(CNetworkSystem::kConnectTimeoutSeconds);
    client->SetTotalTimeout(CNetworkSystem::kTotalTimeoutSeconds);
    client->SetCAFile(settings.caFile);
    // A refused pin is logged by the client, which then sends nothing: the screens hear
    // RequestFailed, as with an unreachable server.
    (void)client->SetSSLFingerprint(settings.pin);
    return client;
}
