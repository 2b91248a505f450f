#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CEntityMultiplayer;
class CLabel;
class CRepeater;

// The guest's side of a two-player battle ("SceneSelectHost"): it opens the session as a guest,
// lists the hosts found nearby (stage and device name) and joins the one tapped. The session
// entity does the handshake and starts the battle; this screen shows its list and its failures.
class CSceneSelectHost : public CSceneFormBase {
public:
    static constexpr int kCannotConnectBox = 7;
    static constexpr int kHostLostBox = 8;
    static constexpr int kNoNetworkBox = 9;

    CSceneSelectHost() : CSceneFormBase("SceneSelectHost") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // The back key does what the close button does: a hidden list would go on browsing.
    bool OnBack(CKernel*) override
    {
        CloseAndLeave();
        return true;
    }

    // The handlers' work.
    void Join(int row);
    void RefreshHosts();
    void OnInvitationFailed();
    void OnWillTerminate();
    // The host joined went away before the battle: the player may pick another.
    void OnHostLost();
    void CloseAndLeave();

    bool IsJoining() const { return m_joining; }

private:
    CEntityMultiplayer* GetSession() const;

    bool m_joining = false;
    CLabel* m_state = nullptr;
    CRepeater* m_hosts = nullptr;
};
