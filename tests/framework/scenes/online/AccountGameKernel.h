#pragma once

#include "framework/kernel/IEntity.h"
#include "framework/kernel/INetwork.h"
#include "framework/kernel/Kernel.h"
#include "framework/online/net/NetworkSystem.h"
#include "tests/support/TempDirectory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCorps;
class CElement;
class CEntityHeadquarters;
class CUserSystem;
class IGameCentre;

// The network as a list of what was sent; the test answers through the receivers.
class RecordingNetwork : public IEntity, public INetwork {
public:
    struct Sent {
        int commandId = 0;
        std::vector<uint8_t> body;
        CSceneBase* receiver = nullptr;
        bool silent = false;
    };

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void SendRequest(int commandId, const std::vector<uint8_t>* body, CSceneBase* receiver, bool silent) override
    {
        sent.push_back({commandId, body ? *body : std::vector<uint8_t>(), receiver, silent});
    }
    bool IsSending() const override { return sending; }
    bool IsSilent() const override { return false; }
    int GetOverlayState() const override { return 0; }

    std::vector<Sent> sent;
    bool sending = false;
};

// One machine running the game's own kernel, without drawing: its documents folder, its device
// identity (kept in memory), stand-ins "SceneMain", "SceneLogo" and "TestOther" that log their
// openings ("open <name>"), the replies they get ("reply <command>", the last body of each kept)
// and the event "BoundAccount" ("bound"), and a timer clock the test
// steps. With a server the game's network talks to it; without one a RecordingNetwork stands in.
class AccountMachine {
public:
    // How the machine starts: its game centre (none: no sign-in) and the files its documents
    // folder holds before the game loads (name, bytes).
    struct Start {
        const ServerSettings* server = nullptr;
        std::shared_ptr<IGameCentre> gameCentre;
        std::map<std::string, std::string> files;
    };

    AccountMachine(std::string device, const ServerSettings* server = nullptr);
    AccountMachine(std::string device, const Start& start);
    ~AccountMachine();

    // The identity in memory; keeping fails while keepFails is set.
    std::string device;
    bool keepFails = false;
    int newUuids = 0;

    // Frames with the timer clock stepped by the milliseconds each.
    void Frames(int count, int64_t stepMs = 0);
    // Frames until the loading screen is gone.
    void FinishLoading();
    void Open(const std::string& name);
    std::vector<std::string> OpenNames() const;

    CKernel& Kernel() { return *m_kernel; }
    CUserSystem& Users();
    CEntityHeadquarters& Headquarters();
    CCorps& Corps();
    // Null with a server.
    RecordingNetwork* Network() const { return m_network; }
    // A control of the screen's form; null when there is none.
    static CElement* Control(const CSceneBase* scene, const std::string& id);
    // A click on the control of the top screen.
    void Click(const std::string& id);
    // The reply body as the server would send it, handed to the scene (null: "SceneData").
    void Answer(const std::string& body, CSceneBase* receiver, int commandId);

    std::vector<std::string> log;
    // The last reply body of each command the stand-ins got.
    std::map<int, std::string> replies;
    TempDirectory documents;

private:
    int64_t m_nowMs = 0;
    RecordingNetwork* m_network = nullptr;
    std::unique_ptr<CKernel> m_kernel;
};
