/*
 * Builds a kernel for the network tests whose screens write what happens to them into the caller's
 * log. The registration holds factories, so the properties, screens and network system are made
 * later, from the values copied into the lambdas. The log is the exception: it is captured by
 * reference and shared by the screens, so it must outlive the kernel.
 */
#include "tests/framework/online/net/NetworkTestKernel.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneManager.h"
#include "utility/Property.h"
#include "utility/Var.h"

#include <memory>

namespace {

// The server's settings as the kernel's properties hold them in the game.
class ServerProperties : public IEntity {
public:
    ServerProperties(std::string url, std::string caFile, int32_t salt)
        : m_url(std::move(url)), m_caFile(std::move(caFile)), m_salt(salt)
    {
    }
    bool Init(CKernel* kernel) override
    {
        kernel->GetProperties().Add("CURL", VAR_TYPE_STRING, m_url.c_str(), false);
        kernel->GetProperties().Add("CAFile", VAR_TYPE_STRING, m_caFile.c_str(), false);
        kernel->GetProperties().Add("FPrint", VAR_TYPE_STRING, "", false);
        // The salt goes in by address because it is an int property, while the string properties
        // pass their characters.
        kernel->GetProperties().Add("Salt", VAR_TYPE_INT, &m_salt, false);
        return true;
    }
    bool Exit(CKernel*) override { return true; }

private:
    std::string m_url;
    std::string m_caFile;
    int32_t m_salt = 0;
};

} // namespace

NetworkRecordingScene::NetworkRecordingScene(std::string name, std::vector<std::string>& log)
    : CSceneBase(std::move(name)), m_log(log)
{
}

bool NetworkRecordingScene::OnEntry(const CVarSet& args)
{
    // Without arguments the line is just "open SceneAsk"; with a first int of 500 it becomes "open
    // SceneRetryConn 500".
    m_log.push_back("open " + GetName() + (args.Count() > 0 ? " " + std::to_string(args.GetInt(0)) : ""));
    return true;
}

bool NetworkRecordingScene::DispatchNetReply(int commandId, const uint8_t* body, int length)
{
    // The raw bytes are kept beside the log line so that a test can parse them as a message; each
    // reply replaces the one before.
    lastReply.assign(body, body + length);
    m_log.push_back(GetName() + " got " + std::to_string(commandId) + " " +
                    std::string(reinterpret_cast<const char*>(body), static_cast<size_t>(length)));
    return true;
}

bool NetworkRecordingScene::OnGuiEvent(const CGuiEvent&)
{
    m_log.push_back(GetName() + " clicked");
    return true;
}

CKernelRegistration NetworkTestRegistration(const std::string& url, const std::string& caFile, int32_t salt,
                                            const NetworkHooks& hooks, std::vector<std::string>& log)
{
    CKernelRegistration registration;
    registration
        .AddEntity("Property", [url, caFile, salt] { return std::make_unique<ServerProperties>(url, caFile, salt); })
        .AddSystem("SceneManager",
                   [&log] {
                       return std::make_unique<CSceneManager>([&log](CSceneManager& manager) {
                           for (const char* name : {"SceneData", "SceneAsk", "SceneConnect", "SceneRetryConn"})
                               manager.RegisterScene(name, [&log, name] {
                                   return std::make_unique<NetworkRecordingScene>(name, log);
                               });
                       });
                   })
        .AddSystem("Network", [hooks] { return std::make_unique<CNetworkSystem>(hooks); });
    return registration;
}
