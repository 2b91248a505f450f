#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// The host's wait for a guest ("SceneWaitingPlayer"). The session starts the battle when a guest
// joins, which closes this pop-up with every screen; closing it ends the session.
class CSceneWaitingPlayer : public CSceneFormBase {
public:
    CSceneWaitingPlayer() : CSceneFormBase("SceneWaitingPlayer") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // The back key does what the close button does: a hidden wait would go on hosting.
    bool OnBack(CKernel*) override
    {
        CloseAndLeave();
        return true;
    }

    void CloseAndLeave();
};
