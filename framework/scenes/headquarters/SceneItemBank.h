#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

#include <string>

class CEquipmentBank;
class CItemBank;
class CRepeater;
struct EquipmentSetting;
struct ItemSetting;

// "SceneItemBank": the corps' stock, every piece of equipment of the equipment bank and then every
// item held, in a grid of slots; the selected slot's name, picture and texts, and its sale (asked
// for with the price) or, for an item worth gold, its use at once. It opens the equipment shop.
class CSceneItemBank : public CSceneTmpForm {
public:
    static constexpr int SELL_BOX = 1001;
    static constexpr int FIRST_SLOTS = 36;
    // A full grid grows by a row.
    static constexpr int SLOT_GROWTH = 6;

    CSceneItemBank() : CSceneTmpForm("SceneItemBank") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string& poppedName) override;

    int GetSelectedIndex() const { return m_selectedIndex; }
    int GetFilledCount() const { return m_filledCount; }
    // The id the slot shows; 0 for an empty slot.
    int GetSlotId(int slot) const;
    void SelectSlot(int slot);
    // The sell or use button of the selected slot.
    void Sell();
    // The player confirmed the sale the box asked about.
    void ConfirmSale();

private:
    // A sale waiting for the player's answer: what was asked about, at what price.
    struct PendingSale {
        int id = 0;
        int price = 0;
    };

    static void GuiEvent_OnBtnItem(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSell(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEquipShop(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void FillSlots();
    // The next free slot, growing the grid when it is full.
    CElement* NextSlot();
    void ShowEquipment(const EquipmentSetting& equipment);
    void ShowItem(const ItemSetting& item);
    // The price the sale of the id asks, and its name; -1 for an id without a setting.
    int SalePrice(int id, std::string* name) const;
    void Refresh();

    int m_selectedIndex = 0;
    int m_filledCount = 0;
    CRepeater* m_slots = nullptr;
    CElement* m_descPanel = nullptr;
    CEquipmentBank* m_equipmentBank = nullptr;
    CItemBank* m_itemBank = nullptr;
    PendingSale m_pendingSale;
};
