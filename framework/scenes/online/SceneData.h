#pragma once

#include "framework/scenes/base/SceneFormBase.h"

// "SceneData", a screen without a form that the scene manager keeps for the whole run: it takes
// the server's replies to requests sent without a screen (the background services') and hands
// each to its service. The purchase system's own queries (the account's medal total, the orders
// the server holds open) come back here too.
class CSceneData : public CSceneFormBase {
public:
    CSceneData() : CSceneFormBase("SceneData") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet&) override { return true; }
    void OnExit() override {}

    // The binding kind (CUserSystem::BindKind) a BindAccount reply's code stands for.
    static int BindKindOf(int code);

private:
    static void OnEndRechargeReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnBindAccountReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnAccountInfoReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnIncompleteOrdersReply(CKernel* kernel, int commandId, const uint8_t* body, int length,
                                        CSceneBase* scene);
};
