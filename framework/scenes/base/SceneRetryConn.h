#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// The retry popup "SceneRetryConn": a server request failed on its way. Retry posts it again;
// cancel gives it up, and the screen that sent it hears RequestFailed.
class CSceneRetryConn : public CSceneFormBase {
public:
    // The status of a request the server refused for its time: the device's clock is off.
    static constexpr int kWrongTimeStatus = 400;

    CSceneRetryConn() : CSceneFormBase("SceneRetryConn") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One int: the HTTP status of the failure, -1 when none came.
    bool OnEntry(const CVarSet& args) override;
    // Only the buttons decide.
    bool OnBack(CKernel*) override { return true; }
    // Its buttons answer although the failed request still holds the queue.
    bool BlockInputWhileBusy(CKernel*) override { return false; }

private:
    static void GuiEvent_OnBtnRetry(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancel(CKernel* kernel, CElement* sender, CSceneBase* scene);
};
