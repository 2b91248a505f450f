#pragma once

#include "framework/scenes/base/SceneTmpForm.h"
#include "framework/scenes/headquarters/PageSwiper.h"

#include <vector>

class CCorps;
class CGeneral;
class CGeneralBank;
class CIAPSystem;
class CRepeater;
class CScrollViewer;
struct PaySetting;

// "SceneGeneralBank" (also made under "SceneHQGeneralBank"): the corps' generals on their seats,
// the free seats that lead to the shop and the locked seats with their price. A seat sold for
// gold is bought here after a confirmation; one sold through the store asks the server for an
// order and goes on through the purchase system, whose delivery opens the seat.
class CSceneGeneralBank : public CSceneTmpForm {
public:
    // Twelve seats and the generals that need none, as the settings have them.
    static constexpr int ALL_SEAT_COUNT = 15;
    static constexpr int BOX_UNLOCK_SEAT = 1001;
    static constexpr int BOX_STORE_UNAVAILABLE = 1002;
    static constexpr float kPageWidth = 1000;

    CSceneGeneralBank() : CSceneTmpForm("SceneGeneralBank") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;
    void Update(CKernel* kernel, float dt) override;
    void OnTouchBegan(CKernel* kernel, int id, float x, float y) override;
    void OnTouchMoved(CKernel* kernel, int id, float x, float y) override;
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    // The position of the general in the shown list; -1 when he is not in it.
    int GetGeneralIndex(int generalId) const;
    // Null outside the list.
    CGeneral* GetGeneralAt(int index) const;
    const std::vector<CGeneral*>& GetGenerals() const { return m_generals; }
    const CPageSwiper& GetPager() const { return m_pager; }
    // The repeater item that shows the list position.
    CElement* GetSeatItem(int position) const;

    // Fills every seat from the bank.
    void UpdateGenerals();
    void ShowPage(int page);
    // A click on a seat's card: the seat's purchase, the shop, or the general's details.
    void OnSeatClicked(CElement* card);
    // Asks to confirm the purchase of a seat sold for gold (nothing when the gold is short), or
    // starts the store's purchase of one sold for money.
    void BuySeat(const PaySetting* seat);
    // The confirmed purchase, checked again: the gold may have gone since the question.
    void ConfirmSeatPurchase();

private:
    static void GuiEvent_OnBtnGeneral(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnGeneralShop(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnBuySeat(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPrev(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnNext(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnSeatUnlocked(CKernel* kernel, const char* eventName, intptr_t argument, void* userData);
    static void OnBeginRechargeReply(CKernel* kernel, int commandId, const uint8_t* body, int length, CSceneBase* scene);
    void BuyStoreSeat(const PaySetting& seat);

    void ShowGeneral(CElement* item, CGeneral& general);
    void ShowFreeSeat(CElement* item);
    void ShowLockedSeat(CElement* item, const PaySetting* seat);
    void OpenShop();
    int PageCount() const;

    CGeneralBank* m_bank = nullptr;
    CCorps* m_corps = nullptr;
    CRepeater* m_seats = nullptr;
    CRepeater* m_dots = nullptr;
    CScrollViewer* m_viewer = nullptr;
    std::vector<CGeneral*> m_generals;
    // The seat whose purchase waits for the player's answer.
    const PaySetting* m_pendingSeat = nullptr;
    CIAPSystem* m_purchases = nullptr;
    // The store seat whose order was asked for: the BeginRecharge reply belongs to it.
    int m_pendingStoreItem = 0;
    CPageSwiper m_pager{kPageWidth};
};
