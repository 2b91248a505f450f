#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

class CCorps;
class CGeneralBank;
class CIAPSystem;
class CRepeater;
struct PaySetting;

// The shop ("ScenePurchase"): a row of offers from the pay settings (store generals, medals and
// the one-time packs) with their prices and buy buttons, and the buttons that restore earlier
// purchases and redeem a coupon. A store offer asks the server for an order and goes on through
// the purchase system; a gold offer is paid and delivered at once.
class CScenePurchase : public CSceneTmpForm {
public:
    // An offer's own width and the row's width it is spread over, in resource units.
    static constexpr int kOfferWidth = 290;
    static constexpr int kRowWidth = 1160;
    // The selected ids that ask the account instead of the store: the restore button's, and the
    // pay settings' rows that take the same road.
    static constexpr int kRestoreItem = 100;
    static constexpr int kAccountItem = 101;
    // The gift bits of the account that this screen applies: products 15 and 16.
    static constexpr int kGiftMask = (1 << 14) | (1 << 15);
    // The message box that says the store cannot be reached.
    static constexpr int BOX_UNAVAILABLE = 1101;

    CScenePurchase() : CSceneTmpForm("ScenePurchase") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

    // Builds the offer row.
    void InitShopUI();
    // Starts buying the item; false when it cannot be bought now.
    bool BuyProduct(int itemId);

    CRepeater* GetOffers() const { return m_pRptBuy; }
    int GetSelectedItem() const { return m_selectedItem; }

private:
    static void GuiEvent_OnBtnBuy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneralInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPackInfo(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnItem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRestore(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRedeem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void OnBeginRechargeReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnAccountInfoReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    static void OnIncompleteOrdersReply(CKernel* kernel, int commandId, const uint8_t* body, int length,
                                        CSceneBase* scene);
    static void Event_OnUnlocked(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void Event_OnBuyPack(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);

    // False (with the message) when no store is connected.
    bool StoreAvailable();
    void QueryAccount(int itemId);
    void OnBeginRecharge(int code, const std::string& orderNo);
    void OnAccountInfo(bool ok, int totalMedals, int gifts);
    void OnUnlocked(const PaySetting& product);
    void SetPurchaseItemDisable(const PaySetting& product);
    int PurchaseCount(int itemId) const;
    void SpreadOffers();

    CCorps* m_corps = nullptr;
    CIAPSystem* m_purchases = nullptr;
    CGeneralBank* m_bank = nullptr;
    CRepeater* m_pRptBuy = nullptr;
    // The item of the last BeginRecharge or account query: the next reply belongs to it.
    int m_selectedItem = 0;
};

// "SceneUnlockIAP": a small dialog that unlocks a product through the store or restores; no screen
// of the game opens it.
class CSceneUnlockIAP : public CSceneFormBase {
public:
    CSceneUnlockIAP() : CSceneFormBase("SceneUnlockIAP") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

private:
    static void GuiEvent_OnBtnUnlock(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnRestore(CKernel* kernel, CElement* sender, CSceneBase* scene);

    void* m_argument = nullptr;
};
