#pragma once

#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/SceneBase.h"
#include "framework/online/net/NetworkSystem.h"

#include <cstdint>
#include <string>
#include <vector>

// A screen that writes its replies ("<name> got <command> <body>"), its openings ("open <name>
// [<first int>]") and the clicks that reach it ("<name> clicked") into a log. "SceneRetryConn"
// hears clicks while the network is busy, as the game's does.
class NetworkRecordingScene : public CSceneBase {
public:
    NetworkRecordingScene(std::string name, std::vector<std::string>& log);

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool DispatchNetReply(int commandId, const uint8_t* body, int length) override;
    bool OnGuiEvent(const CGuiEvent&) override;
    bool BlockInputWhileBusy(CKernel*) override { return GetName() != "SceneRetryConn"; }

    std::vector<uint8_t> lastReply;

private:
    std::vector<std::string>& m_log;
};

// A kernel of the server's properties (address, authority file, salt), a scene manager of
// recording screens ("SceneData", "SceneAsk", "SceneConnect", "SceneRetryConn") and the network
// system with the hooks.
CKernelRegistration NetworkTestRegistration(const std::string& url, const std::string& caFile, int32_t salt,
                                            const NetworkHooks& hooks, std::vector<std::string>& log);
