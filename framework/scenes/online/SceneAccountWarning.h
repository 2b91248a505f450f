#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneAccountWarning", opened by the user system over the main menu: the signed-in account does
// not match this device's headquarters. Confirm takes the account's side (a new start under it, or
// its record from the server) and restarts from the logo; cancel keeps everything.
class CSceneAccountWarning : public CSceneFormBase {
public:
    CSceneAccountWarning() : CSceneFormBase("SceneAccountWarning") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // One bool: true when the server has no binding for the account, false when the account is
    // bound to another device.
    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnConfirm(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancel(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnLoadRecordReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    void Confirm(CKernel& kernel);

    bool m_noAccount = false;
};
