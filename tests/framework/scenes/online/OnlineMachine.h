#pragma once

#include "framework/kernel/Kernel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/graphics/RecordingGraphics.h"

#include <functional>
#include <memory>
#include <string>

class CCorps;
class CElement;
class CNetworkSystem;
class CServerProcess;

// One player's machine for the online screens: the game's own kernel (no drawing through GL, no
// logo) over a documents folder of its own, pointed at the server (or at none), with a bound
// account when one is given. One machine lives at a time: the file layer is the process's.
class COnlineMachine {
public:
    struct Setup {
        // Empty: no server is set.
        std::string url;
        std::string caFile;
        std::string deviceId = "machine-device";
        // Empty: no account is bound.
        std::string account = "player-account";
    };

    COnlineMachine(const std::string& documents, const Setup& setup);
    ~COnlineMachine();
    COnlineMachine(const COnlineMachine&) = delete;
    COnlineMachine& operator=(const COnlineMachine&) = delete;

    static Setup For(const CServerProcess& server, const std::string& deviceId = "machine-device");

    CKernel& Kernel() { return *m_kernel; }
    CCorps& Corps();
    CNetworkSystem& Network();

    // Opens the screen and applies the opening.
    CSceneBase* Open(const std::string& name);
    void Frame(float dt = 0.001f);
    // Frames (of dt game seconds, a little real time between them, since the server answers on
    // another thread) until the condition holds; false after 60 s of real time.
    [[nodiscard]] bool FramesUntil(const std::function<bool()>& done, float dt = 0.001f);
    // A click on the control of the top screen, through its notification.
    void Click(const std::string& controlId);
    // The top screen's control, or null.
    CElement* Control(const std::string& id) const;
    bool Shown(const std::string& id) const;
    bool Enabled(const std::string& id) const;
    // The text a label shows (a key's text once looked up).
    std::string TextOf(const std::string& id) const;
    static std::string Localised(const std::string& key);
    std::string TopName() const;
    // The open screens, bottom first, for a failure's message.
    std::string OpenNames() const;
    // The message box's text when one is on top, else empty.
    std::string MessageShown() const;
    // Confirms the message box on top and waits until it has gone.
    void Confirm();

    LogCapture log;

private:
    RecordingGraphics m_graphics;
    std::unique_ptr<CKernel> m_kernel;
};
