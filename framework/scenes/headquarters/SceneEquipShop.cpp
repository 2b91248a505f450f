/*
 * Shows the shop's wares in a fixed grid of slots, describes and prices the selected one, and buys
 * it. RefreshShop is the hub: it asks the shop for its current commodities, keeps the ids the
 * settings allow, then redraws slots, clock and description. Opening the screen, a clock that has
 * run out and an attempt to buy go through it, while selecting a ware redraws just the slots and
 * the description. Init fetches the corps, shop and item bank the other methods work on, so it has
 * to run first.
 */
#include "framework/scenes/headquarters/SceneEquipShop.h"

#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>

namespace {

// Chests bought are opened into gold at once.
bool IsChest(int id)
{
    return id >= 501 && id <= 503;
}

} // namespace

bool CSceneEquipShop::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_sel", GuiEvent_OnBtnSel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_buy", GuiEvent_OnBtnBuy);
    CGame game(*kernel);
    m_corps = game.GetPlayerCorps();
    m_medalLog = game.GetMedalLog();
    // Without a corps the shop and the item bank stay null and Init still succeeds. OnEntry then
    // logs it and stops before RefreshShop, which uses the shop unchecked.
    if (m_corps) {
        m_shop = m_corps->GetEquipmentShop();
        m_itemBank = m_corps->GetItemBank();
    }
    return true;
}

bool CSceneEquipShop::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_EquipShop", true))
        return true;
    m_clock = GetControl<CElement>("lbl_clock");
    m_list = GetControl<CRepeater>("rpt_items");
    if (!m_shop || !m_itemBank || !m_list) {
        LogError("equipment shop: no shop or no ware list to show");
        return true;
    }
    RefreshShop();
    LogInfo("equipment shop: %d wares", int(m_wares.size()));
    return true;
}

void CSceneEquipShop::Update(CKernel*, float dt)
{
    if (!m_shop)
        return;
    // Frame times add up so that the clock text is rebuilt about once a second. The remainder is
    // dropped: at 1.05 seconds the count starts again from 0, not from 0.05.
    m_clockSeconds += dt;
    if (m_clockSeconds < 1.0f)
        return;
    m_clockSeconds = 0;
    UpdateClock();
}

int CSceneEquipShop::PictureId(int id)
{
    return id == ITEM_BOUQUET ? ITEM_ROSE : id;
}

void CSceneEquipShop::RefreshShop()
{
    m_shop->RefreshCommodities();
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    m_wares.clear();
    for (int i = 0; i < m_shop->GetCommodityCount(); ++i) {
        const int id = m_shop->GetCommodityId(i);
        const EquipmentSetting* equipment = data->GetEquipmentSetting(id);
        // An item setting is enough to list an id, while equipment also needs its inShop flag. So
        // an id in m_wares without an item setting has an equipment setting, which
        // ShowEquipmentWare relies on when it dereferences it.
        if (data->GetItemSetting(id) || (equipment && equipment->inShop))
            m_wares.push_back(id);
    }
    FillWares();
    UpdateClock();
    UpdateWareDesc();
}

void CSceneEquipShop::UpdateClock()
{
    const int left = m_shop->GetRefreshLeftTime();
    SetLabelOf(m_clock, FormatTime(left));
    // With less than a second left the next rotation is due. RefreshShop calls UpdateClock again,
    // so this recursion ends once the shop, after RefreshCommodities, reports at least one second.
    if (left < 1)
        RefreshShop();
}

void CSceneEquipShop::FillWares()
{
    // The list may have shrunk since the last selection: index 5 with 3 wares becomes 2. With no
    // wares it becomes 0, which then points at nothing, so UpdateWareDesc and Buy test for an
    // empty list before they use it.
    if (m_selectedIndex >= int(m_wares.size()))
        m_selectedIndex = std::max(0, int(m_wares.size()) - 1);
    // The grid keeps all 20 slots; those past the last ware are blanked instead of removed. A ware
    // past the last slot stays in m_wares but is not drawn.
    m_list->SetItemCount(WARE_SLOTS);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    for (int i = 0; i < WARE_SLOTS; ++i) {
        CElement* slot = m_list->GetItem(i);
        const bool filled = i < int(m_wares.size());
        const int id = filled ? m_wares[size_t(i)] : 0;
        ShowElement(FindIn(slot, "img_item_frame"), filled);
        ShowElement(FindIn(slot, "btn_sel"), filled);
        SetImageOf(FindIn(slot, "img_item"), filled ? FormatString("Equipment_%d.png", PictureId(id)) : "");
        const ItemSetting* item = filled ? data->GetItemSetting(id) : nullptr;
        const bool bundle = item && item->unit > 1;
        ShowElement(FindIn(slot, "img_bg_num"), bundle);
        SetLabelOf(FindIn(slot, "lbl_item_num"), bundle ? std::to_string(item->unit) : "");
        ShowElement(FindIn(slot, "img_selected"), filled && i == m_selectedIndex);
    }
}

void CSceneEquipShop::SelectWare(int index)
{
    // The grid can have more slots than there are wares, so an index past the list is ignored and
    // the old selection stays.
    if (index < 0 || index >= int(m_wares.size()))
        return;
    m_selectedIndex = index;
    FillWares();
    UpdateWareDesc();
}

void CSceneEquipShop::UpdateWareDesc()
{
    CElement* desc = GetControl<CElement>("img_item_desc");
    CElement* info = GetControl<CElement>("img_item_info");
    CElement* buyPanel = GetControl<CElement>("img_item_buy");
    CElement* buy = FindIn(buyPanel, "btn_buy");
    // Hidden first because only ShowEquipmentWare shows it again, for a ware with a recharge goal.
    // Otherwise the counter of the ware selected before would stay on screen.
    ShowElement(FindIn(info, "gb_recharge"), false);
    const bool any = !m_wares.empty();
    for (CElement* part : {FindIn(desc, "img_item_frame"), FindIn(desc, "lbl_item_name"), FindIn(desc, "lbl_item_desc"),
                           FindIn(desc, "img_item"), FindIn(desc, "img_bg_num"), FindIn(info, "lbl_item_info"), buy})
        ShowElement(part, any);
    if (!any)
        return;
    const int id = m_wares[size_t(m_selectedIndex)];
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const ItemSetting* item = data->GetItemSetting(id);
    const bool bundle = item && item->unit > 1;
    ShowElement(FindIn(desc, "img_bg_num"), bundle);
    SetLabelOf(FindIn(desc, "lbl_item_num"), bundle ? std::to_string(item->unit) : "");
    auto* cost = dynamic_cast<CLabel*>(FindIn(buyPanel, "lbl_cost_num"));
    // This must come before the ware is shown: ShowEquipmentWare centres the same label for its
    // exchange text, and setting the right alignment afterwards would undo that.
    if (cost)
        cost->SetHTextAlign(GUI_ALIGN_RIGHT);
    // An id with an item setting is shown as an item, even if it has an equipment setting too.
    const Price price = item ? ShowItemWare(id) : ShowEquipmentWare(id);
    SetImageOf(FindIn(buyPanel, "img_cost_type"), price.icon);
    // An amount of 0 leaves the label alone, so the exchange text ShowEquipmentWare has just
    // written is not overwritten with a number.
    if (price.amount > 0)
        SetLabelOf(cost, std::to_string(price.amount));
    TintPrice(cost, price.affordable);
    if (buy)
        buy->SetEnabled(price.affordable);
}

CSceneEquipShop::Price CSceneEquipShop::ShowEquipmentWare(int id)
{
    CKernel* kernel = GetKernel();
    const EquipmentSetting* equipment = CDataSystem::FromKernel(*kernel)->GetEquipmentSetting(id);
    CElement* desc = GetControl<CElement>("img_item_desc");
    CElement* info = GetControl<CElement>("img_item_info");
    SetLabelOf(FindIn(desc, "lbl_item_name"), kernel->GetText(FormatString("equip_%d", id)));
    SetImageOf(FindIn(desc, "img_item"), FormatString("Equipment_%d.png", id));
    SetEquipDescLabel(kernel, FindIn(desc, "lbl_item_desc"), *equipment);
    auto* infoLabel = dynamic_cast<CLabel*>(FindIn(info, "lbl_item_info"));
    SetLabelOf(infoLabel, kernel->GetText(FormatString("equip_info_%d", id)));
    if (infoLabel)
        infoLabel->SetVTextAlign(GUI_ALIGN_CENTER);
    // A recharge goal comes before both prices: such a ware is shown without a cost, whatever its
    // medal or gold price says. With 300 medals recharged of 500 the counter reads "300/500" and
    // the buy button is off; from 500 on it is enabled. Without a medal log the count is 0.
    if (equipment->recharge > 0) {
        // Free once enough medals were bought in the store.
        const int recharged = m_medalLog ? m_medalLog->GetRechargeMedals(false) : 0;
        if (infoLabel)
            infoLabel->SetVTextAlign(GUI_ALIGN_TOP); // above the recharge counter
        ShowElement(FindIn(info, "gb_recharge"), true);
        SetLabelOf(FindIn(info, "lbl_recharge"), FormatString("%d/%d", recharged, equipment->recharge));
        auto* cost = dynamic_cast<CLabel*>(FindIn(GetControl<CElement>("img_item_buy"), "lbl_cost_num"));
        SetLabelOf(cost, kernel->GetText("exchange"));
        if (cost)
            cost->SetHTextAlign(GUI_ALIGN_CENTER);
        return Price{"", 0, recharged >= equipment->recharge};
    }
    // Medals are looked at before gold, so equipment with both costs is priced here in medals
    // alone.
    if (equipment->costMedals != 0)
        return Price{"icon_res_medal.png", equipment->costMedals, m_corps->GetMedal() >= equipment->costMedals};
    if (equipment->costGold != 0)
        return Price{"icon_gold.png", equipment->costGold, m_corps->GetGold() >= equipment->costGold};
    return Price{"", 0, true};
}

CSceneEquipShop::Price CSceneEquipShop::ShowItemWare(int id)
{
    CKernel* kernel = GetKernel();
    const ItemSetting* item = CDataSystem::FromKernel(*kernel)->GetItemSetting(id);
    // The shown id serves the picture and texts only. Price and space are worked out from the real
    // id, so a bouquet looks like a rose but is charged and stored as a bouquet.
    const int shown = PictureId(id);
    CElement* desc = GetControl<CElement>("img_item_desc");
    SetImageOf(FindIn(desc, "img_item"), FormatString("Equipment_%d.png", shown));
    SetLabelOf(FindIn(GetControl<CElement>("img_item_info"), "lbl_item_info"),
               kernel->GetText(FormatString("item_info_%d", shown)));
    SetLabelOf(FindIn(desc, "lbl_item_name"), kernel->GetText(FormatString("item_%d", shown)));
    SetLabelOf(FindIn(desc, "lbl_item_desc"), "");
    // The bundle is sold whole: 10 units at 5 medals each cost 50. Multiplying in 64 bits keeps a
    // large product from wrapping before it is compared with the corps' medals.
    const long long price = static_cast<long long>(item->unit) * item->value;
    // What the bank cannot hold is not sold, whatever the corps can pay.
    const bool affordable = m_corps->GetMedal() >= price && m_itemBank->HasEnoughSpace(id);
    return Price{"icon_res_medal.png", int(price), affordable};
}

bool CSceneEquipShop::Buy()
{
    if (m_wares.empty())
        return false;
    const int id = m_wares[size_t(m_selectedIndex)];
    // Null for equipment, which skips the chest and bouquet steps below.
    const ItemSetting* item = CDataSystem::FromKernel(*GetKernel())->GetItemSetting(id);
    // The shop checks the price again: the medals or gold may have changed since it was drawn.
    const bool bought = m_shop->BuyCommodity(id);
    if (bought && item) {
        // The chest has already reached the item bank, and selling it there is what turns it into
        // gold. If that fails the purchase still counts and is still saved.
        if (IsChest(id) && !m_itemBank->SellItem(id))
            LogError("equipment shop: the chest %d bought could not be opened", id);
        // Roses are added only once the bouquet's units are out of the bank, otherwise the corps
        // would hold both. The count stays the same: a bouquet of 10 units becomes 10 roses.
        if (id == ITEM_BOUQUET && m_itemBank->RemoveItem(ITEM_BOUQUET, item->unit))
            m_itemBank->AddItem(ITEM_ROSE, item->unit);
    }
    // Saved after chests and bouquets are converted, so that the written state holds the gold or
    // the roses and not the ware they came from.
    if (bought)
        SaveHeadquarters(GetKernel());
    GetKernel()->PlaySound("sfx_golddrop.wav");
    // This runs after a refusal too, so the price colour and the buy button are worked out again
    // from what the corps holds now. It may also move the selection, which is why the id was read
    // at the top.
    RefreshShop();
    return bought;
}

void CSceneEquipShop::GuiEvent_OnBtnSel(CKernel*, CElement* sender, CSceneBase* scene)
{
    const int row = RowIndexOf(sender);
    if (row >= 0)
        static_cast<CSceneEquipShop*>(scene)->SelectWare(row);
}

void CSceneEquipShop::GuiEvent_OnBtnBuy(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneEquipShop*>(scene)->Buy();
}
