#pragma once

#include "framework/scenes/base/SceneFormBase.h"

class CSandboxStoreProvider;

// The sandbox store's payment dialog ("SceneSandboxPayment"), opened by the store for a purchase
// that waits for the player: it names the product and its price and says plainly that the store
// is a sandbox that charges nothing. Confirm pays at the sandbox store; cancel, the close button
// and the back key cancel the purchase. Argument: the item id.
class CSceneSandboxPayment : public CSceneFormBase {
public:
    CSceneSandboxPayment() : CSceneFormBase("SceneSandboxPayment") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnConfirm(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnCancel(CKernel* kernel, CElement* sender, CSceneBase* scene);
    CSandboxStoreProvider* Store() const;
    void Cancel();

    int m_itemId = -1;
};
