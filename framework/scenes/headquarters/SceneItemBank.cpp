/*
 * Lists the corps's equipment and then its items in one run of slots, describes the selected one
 * and sells or uses it. FillSlots writes each id into its slot's tag, and the selection and the
 * sale read it back through GetSlotId. An ordinary sale takes two steps: Sell notes id and price
 * in m_pendingSale and opens a box, and ConfirmSale compares them again before selling. Each
 * change to the stock ends in Refresh, which fills the slots anew and selects again. Init must
 * have fetched both banks before OnEntry fills anything.
 */
#include "framework/scenes/headquarters/SceneItemBank.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// Equipment of this type is a medal: its slot shows the medal mark.
constexpr int kMedalEquipmentType = 1;

} // namespace

bool CSceneItemBank::Init(CKernel* kernel)
{
    CSceneTmpForm::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_item", GuiEvent_OnBtnItem);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_sell", GuiEvent_OnBtnSell);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_equip_shop", GuiEvent_OnBtnEquipShop);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    // Without a corps both banks stay null, and OnEntry stops before it fills the slots.
    if (CCorps* corps = CGame(*kernel).GetPlayerCorps()) {
        m_equipmentBank = corps->GetEquipmentBank();
        m_itemBank = corps->GetItemBank();
    }
    return true;
}

bool CSceneItemBank::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_itembank", true))
        return true;
    m_descPanel = FindIn(GetBodyPart(), "bg_item_desc");
    m_slots = GetControl<CRepeater>("rpt_items");
    if (!m_slots || !m_equipmentBank || !m_itemBank) {
        LogError("item bank: no slot list or no corps to show");
        return true;
    }
    FillSlots();
    SelectSlot(0);
    LogInfo("item bank: %d slots", m_slots->GetItemCount());
    return true;
}

// The stock may have changed on the screen that was open above, such as the equipment shop.
void CSceneItemBank::OnReturn(const std::string&)
{
    Refresh();
}

// Keeps the selected position, not the selected id: after a sale the entry that moved into that
// place is selected.
void CSceneItemBank::Refresh()
{
    if (!m_slots)
        return;
    FillSlots();
    SelectSlot(m_selectedIndex);
}

// Gives the first slot not yet filled, adding SLOT_GROWTH more when all are taken. The caller has
// to raise m_filledCount after filling it, or the next call returns the same slot again.
CElement* CSceneItemBank::NextSlot()
{
    if (m_filledCount < m_slots->GetItemCount())
        return m_slots->GetItem(m_filledCount);
    return m_slots->AddItems(SLOT_GROWTH);
}

void CSceneItemBank::FillSlots()
{
    // The count goes back to 0 and the list to FIRST_SLOTS before filling, because NextSlot
    // compares the two to decide when to grow.
    m_filledCount = 0;
    m_slots->SetItemCount(FIRST_SLOTS);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    for (int i = 0; i < m_equipmentBank->GetNumEquipments(); ++i) {
        const int id = m_equipmentBank->GetEquipmentId(i);
        const EquipmentSetting* equipment = data->GetEquipmentSetting(id);
        CElement* slot = NextSlot();
        // Medal mark and number badge are set explicitly for either kind, so a slot that held an
        // item before shows nothing left over from it.
        ShowElement(FindIn(slot, "img_medal_slot"), equipment && equipment->type == kMedalEquipmentType);
        ShowElement(FindIn(slot, "img_item_frame"), true);
        ShowElement(FindIn(slot, "img_bg_num"), false);
        SetImageOf(FindIn(slot, "img_item"), FormatString("Equipment_%d.png", id));
        ShowElement(FindIn(slot, "btn_item"), true);
        slot->SetTag(id);
        ++m_filledCount;
    }
    for (int i = 0; i < m_itemBank->GetNumSlots(); ++i) {
        const ItemSlot* held = m_itemBank->GetSlot(i);
        // Items out of stock take no slot, which keeps the filled slots without gaps. With 3
        // pieces of equipment and item counts of 5, 0 and 2, the items land in slots 3 and 4, so a
        // slot's position is not its index in the bank.
        if (!held || held->count <= 0)
            continue;
        CElement* slot = NextSlot();
        ShowElement(FindIn(slot, "img_medal_slot"), false);
        ShowElement(FindIn(slot, "img_item_frame"), true);
        ShowElement(FindIn(slot, "img_bg_num"), true);
        SetLabelOf(FindIn(slot, "lbl_item_num"), std::to_string(held->count));
        SetImageOf(FindIn(slot, "img_item"), FormatString("Equipment_%d.png", held->id));
        ShowElement(FindIn(slot, "btn_item"), true);
        slot->SetTag(held->id);
        ++m_filledCount;
    }
    // The list may be shorter than at the last filling; this keeps the old selection within the
    // slots that exist, as SelectSlot still looks it up to clear its mark.
    if (m_selectedIndex >= m_slots->GetItemCount())
        m_selectedIndex = m_slots->GetItemCount() - 1;
}

// 0 stands for no entry: a slot outside the filled ones, or no list at all. Sell stops on it.
int CSceneItemBank::GetSlotId(int slot) const
{
    if (!m_slots || slot < 0 || slot >= m_filledCount)
        return 0;
    return m_slots->GetItem(slot)->GetTag();
}

// A position past the last entry falls back to the last one: with 4 entries left, asking for slot
// 4 selects slot 3. With no entries the panel is emptied and the sell button hidden.
void CSceneItemBank::SelectSlot(int slot)
{
    if (!m_slots)
        return;
    // Both marks are cleared first because ShowEquipment never touches the number badge and
    // ShowItem never touches the medal mark.
    ShowElement(FindIn(m_descPanel, "img_bg_num"), false);
    ShowElement(FindIn(m_descPanel, "img_medal_slot"), false);
    CElement* sell = GetControl<CElement>("btn_sell");
    if (slot >= m_filledCount) {
        if (m_filledCount == 0) {
            SetLabelOf(FindIn(m_descPanel, "lbl_item"), "");
            SetLabelOf(FindIn(m_descPanel, "lbl_item_desc"), "");
            SetLabelOf(GetControl<CElement>("lbl_item_info"), "");
            SetImageOf(FindIn(m_descPanel, "img_item"), "");
            ShowElement(FindIn(m_descPanel, "img_item_frame"), false);
            ShowElement(sell, false);
            if (CElement* previous = m_slots->GetItem(m_selectedIndex))
                ShowElement(FindIn(previous, "img_selected"), false);
            m_selectedIndex = 0;
            return;
        }
        slot = m_filledCount - 1;
    }
    const int id = GetSlotId(slot);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // Equipment is looked up before items, as in SalePrice, Sell and ConfirmSale. The order has to
    // match in all of them, so that an id found in both tables is described and sold as the same
    // thing.
    if (const EquipmentSetting* equipment = data->GetEquipmentSetting(id))
        ShowEquipment(*equipment);
    else if (const ItemSetting* item = data->GetItemSetting(id))
        ShowItem(*item);
    else
        LogError("item bank: slot %d holds %d, which has no equipment or item setting", slot, id);
    // The old mark goes off before the new one comes on; the other way round, selecting the same
    // slot again would leave it unmarked.
    if (CElement* previous = m_slots->GetItem(m_selectedIndex))
        ShowElement(FindIn(previous, "img_selected"), false);
    ShowElement(FindIn(m_slots->GetItem(slot), "img_selected"), true);
    m_selectedIndex = slot;
}

void CSceneItemBank::ShowEquipment(const EquipmentSetting& equipment)
{
    CKernel* kernel = GetKernel();
    SetLabelOf(FindIn(m_descPanel, "lbl_item"), kernel->GetText(FormatString("equip_%d", equipment.id)));
    ShowElement(FindIn(m_descPanel, "img_medal_slot"), equipment.type == kMedalEquipmentType);
    ShowElement(FindIn(m_descPanel, "img_item_frame"), true);
    SetImageOf(FindIn(m_descPanel, "img_item"), FormatString("Equipment_%d.png", equipment.id));
    SetEquipDescLabel(kernel, FindIn(m_descPanel, "lbl_item_desc"), equipment);
    SetLabelOf(GetControl<CElement>("lbl_item_info"),
               kernel->GetText(FormatString("equip_info_%d", equipment.id)));
    CElement* sell = GetControl<CElement>("btn_sell");
    // Equipment with a buy-back price of 0 cannot be sold, so it has no button.
    ShowElement(sell, equipment.buyBackGold != 0);
    if (sell)
        sell->SetText("sell");
}

void CSceneItemBank::ShowItem(const ItemSetting& item)
{
    CKernel* kernel = GetKernel();
    ShowElement(FindIn(m_descPanel, "img_item_frame"), true);
    SetLabelOf(FindIn(m_descPanel, "lbl_item"), kernel->GetText(FormatString("item_%d", item.id)));
    SetImageOf(FindIn(m_descPanel, "img_item"), FormatString("Equipment_%d.png", item.id));
    SetLabelOf(FindIn(m_descPanel, "lbl_item_desc"), "");
    SetLabelOf(GetControl<CElement>("lbl_item_info"), kernel->GetText(FormatString("item_info_%d", item.id)));
    ShowElement(FindIn(m_descPanel, "img_bg_num"), true);
    // An item the bank has no slot for is shown with a count of 0.
    const ItemSlot* held = m_itemBank->GetSlotByItemId(item.id);
    SetLabelOf(FindIn(m_descPanel, "lbl_item_num"), std::to_string(held ? held->count : 0));
    CElement* sell = GetControl<CElement>("btn_sell");
    // An item with neither a buy-back price nor gold has no button; one that has only gold offers
    // "use".
    ShowElement(sell, item.buyBackGold != 0 || item.gold != 0);
    if (sell)
        sell->SetText(item.buyBackGold != 0 ? "sell" : "use");
}

// Returns -1 for an id in neither table and leaves the name untouched then. 0 is a real result: a
// known entry without a buy-back price. The name may be null when only the price matters, as in
// ConfirmSale.
int CSceneItemBank::SalePrice(int id, std::string* name) const
{
    CKernel* kernel = GetKernel();
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    if (const EquipmentSetting* equipment = data->GetEquipmentSetting(id)) {
        if (name)
            *name = kernel->GetText(FormatString("equip_%d", id));
        return equipment->buyBackGold;
    }
    if (const ItemSetting* item = data->GetItemSetting(id)) {
        if (name)
            *name = kernel->GetText(FormatString("item_%d", id));
        return item->buyBackGold;
    }
    return -1;
}

void CSceneItemBank::Sell()
{
    const int id = GetSlotId(m_selectedIndex);
    if (id == 0)
        return;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // Stays null for equipment, so only items can take the shortcut below.
    const ItemSetting* item = data->GetEquipmentSetting(id) ? nullptr : data->GetItemSetting(id);
    if (item && item->gold != 0) {
        // Worth gold: used at once, nothing to confirm.
        if (m_itemBank->SellItem(id))
            SaveHeadquarters(GetKernel());
        Refresh();
        return;
    }
    std::string name;
    const int price = SalePrice(id, &name);
    if (price < 0)
        return;
    // Kept until the box is answered; ConfirmSale measures the selection against it.
    m_pendingSale = PendingSale{id, price};
    // The name goes in before the price, and the text's parameters follow that order.
    CVarSet params;
    params.AddString(name.c_str());
    params.AddInt(price);
    const std::string text = ParseParamString(GetKernel()->GetText("sell_item_text"), params);
    ShowMessageBoxString(SELL_BOX, "sell_item", text.c_str(), false);
}

void CSceneItemBank::ConfirmSale()
{
    // Copied and cleared at once, so a second confirmation finds id 0 and sells nothing.
    const PendingSale asked = m_pendingSale;
    m_pendingSale = PendingSale{};
    // The id is read anew from the selection. If the player agreed to 120 and the price is now
    // 100, or another entry has moved into the slot, the sale is dropped.
    const int id = GetSlotId(m_selectedIndex);
    // The stock or the price may have changed while the box was open: only the sale the player
    // agreed to goes through.
    if (asked.id == 0 || id != asked.id || SalePrice(id, nullptr) != asked.price) {
        LogWarning("item bank: the confirmed sale of %d for %d no longer matches the selection", asked.id,
                   asked.price);
        Refresh();
        return;
    }
    bool sold = false;
    // The equipment bank sells by index, so the id is turned into its present index first; the
    // item bank takes the id itself.
    if (CDataSystem::FromKernel(*GetKernel())->GetEquipmentSetting(id))
        sold = m_equipmentBank->SellEquipmentByIndex(m_equipmentBank->GetEquipmentIndex(id));
    else
        sold = m_itemBank->SellItem(id);
    // Progress is saved only when something was really sold, while the slots are refilled either
    // way.
    if (sold)
        SaveHeadquarters(GetKernel());
    Refresh();
}

void CSceneItemBank::GuiEvent_OnBtnItem(CKernel*, CElement* sender, CSceneBase* scene)
{
    // A negative row means the sender belongs to no slot, and the selection stays as it is.
    const int row = RowIndexOf(sender);
    if (row >= 0)
        static_cast<CSceneItemBank*>(scene)->SelectSlot(row);
}

void CSceneItemBank::GuiEvent_OnBtnSell(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneItemBank*>(scene)->Sell();
}

void CSceneItemBank::GuiEvent_OnBtnEquipShop(CKernel* kernel, CElement*, CSceneBase*)
{
    kernel->OpenScene("SceneEquipShop", CVarSet());
}

void CSceneItemBank::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // The box id is checked so that a confirmation from another message box does not trigger a
    // sale.
    if (kernel->QueryInt("MsgBoxId") == SELL_BOX)
        static_cast<CSceneItemBank*>(scene)->ConfirmSale();
}
