#pragma once

#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CCorps;
class CEquipmentShop;
class CEntityMedalLog;
class CItemBank;
class CRepeater;

// "SceneEquipShop": the wares of the shop's current rotation, the time left until the next one,
// the selected ware's description and price, and its purchase. Chests bought are opened into gold
// at once and a bouquet is unbound into roses.
class CSceneEquipShop : public CSceneFormBase {
public:
    static constexpr int WARE_SLOTS = 20;
    // Sold as roses: drawn and named as the rose.
    static constexpr int ITEM_BOUQUET = 202;
    static constexpr int ITEM_ROSE = 201;

    CSceneEquipShop() : CSceneFormBase("SceneEquipShop") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    void Update(CKernel* kernel, float dt) override;

    const std::vector<int>& GetWares() const { return m_wares; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    void SelectWare(int index);
    // Buys the selected ware; false when the shop refused it.
    bool Buy();

private:
    // What the selected ware costs and whether it can be bought now.
    struct Price {
        const char* icon = "";
        int amount = 0;
        bool affordable = false;
    };

    static void GuiEvent_OnBtnSel(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnBuy(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void RefreshShop();
    void UpdateClock();
    void FillWares();
    void UpdateWareDesc();
    Price ShowEquipmentWare(int id);
    Price ShowItemWare(int id);
    // The ware's picture: the bouquet shows the rose.
    static int PictureId(int id);

    CCorps* m_corps = nullptr;
    CEquipmentShop* m_shop = nullptr;
    CItemBank* m_itemBank = nullptr;
    CEntityMedalLog* m_medalLog = nullptr;
    std::vector<int> m_wares;
    int m_selectedIndex = 0;
    CRepeater* m_list = nullptr;
    CElement* m_clock = nullptr;
    // Seconds since the clock was last drawn.
    float m_clockSeconds = 0;
};
