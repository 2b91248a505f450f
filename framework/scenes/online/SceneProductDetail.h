#pragma once

#include "framework/scenes/base/SceneFormBase.h"

struct PaySetting;

// "SceneProductDetail": what one store product holds (a general, or a pack of gold, medals and
// items) with its price and a buy button, or, after a delivery, the same contents as a claim.
// Arguments: the pay setting (pointer) and, optionally, true for the claim. The buy button closes
// the screen and fires "EventBuyPack" with the product, which the shop buys.
class CSceneProductDetail : public CSceneFormBase {
public:
    CSceneProductDetail() : CSceneFormBase("SceneProductDetail") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    const PaySetting* GetProduct() const { return m_product; }

private:
    static void GuiEvent_OnBtnGeneralInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnBuy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowGeneral();
    void ShowPack(bool claim);
    void ShowPriceAndBuy();

    const PaySetting* m_product = nullptr;
};
