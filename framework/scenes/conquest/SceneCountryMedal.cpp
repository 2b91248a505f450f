/*
 * Lists the medals that can be made from crowns and eagles and carries out the exchange. Init
 * takes the player's corps, OnEntry loads the form and Refresh fills the counters and rows from
 * the corps' shop and item bank. A tap on a row's button leads to Convert, which lets the shop do
 * the exchange, saves and runs Refresh again. The ids in m_medals stand in row order, so a row's
 * index is all that Convert needs.
 */
#include "framework/scenes/conquest/SceneCountryMedal.h"

#include "framework/data/DataSystem.h"
#include "framework/data/GeneralRecords.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/ItemBank.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/headquarters/HeadquartersCommon.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <string>

bool CSceneCountryMedal::Init(CKernel* kernel)
{
    // Not the pop-up base's set-up: the bar counts other things and buys nothing here.
    m_corps = CGame(*kernel).GetPlayerCorps();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_back", GuiEvent_OnBtnBack);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_convert", GuiEvent_OnBtnConvert);
    // These two buttons get an empty handler, so a tap on them does nothing in this scene.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_purchase_l", GuiEvent_Nothing);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_add_gold", GuiEvent_Nothing);
    return true;
}

bool CSceneCountryMedal::OnEntry(const CVarSet&)
{
    if (!LoadForm("form_country_medal", true))
        return true;
    ShowElement(GetControl<CElement>("btn_purchase"), false);
    SetImageOf(GetControl<CElement>("img_gold_ico"), "icon_res_crown.png");
    SetImageOf(GetControl<CElement>("img_medal_ico"), "icon_res_eagle.png");
    m_list = GetControl<CRepeater>("rpt_country_medal");
    // A missing corps or shop is only logged: Refresh then finds no medals, shows both counters as
    // 0 and leaves the list empty.
    if (!m_corps || !m_corps->GetEquipmentShop())
        LogError("country medals: there is no corps to make medals for");
    Refresh();
    return true;
}

// Rebuilds everything shown from the corps' present state, so it has to run after each change to
// the items or medals. The counters are set even when the form has no list.
void CSceneCountryMedal::Refresh()
{
    m_medals.clear();
    if (m_corps && m_corps->GetEquipmentShop())
        m_corps->GetEquipmentShop()->GetConvertibleEquipments(m_medals);
    const CItemBank* items = m_corps ? m_corps->GetItemBank() : nullptr;
    SetLabelOf(GetControl<CElement>("lbl_gold_num"), std::to_string(items ? items->GetItemCount(kCrownItem) : 0));
    SetLabelOf(GetControl<CElement>("lbl_medal_num"), std::to_string(items ? items->GetItemCount(kEagleItem) : 0));
    LogInfo("country medals: %zu offered, %d crowns, %d eagles", m_medals.size(),
            items ? items->GetItemCount(kCrownItem) : 0, items ? items->GetItemCount(kEagleItem) : 0);
    if (!m_list)
        return;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    m_list->SetItemCount(0);
    m_list->SetItemCount(int(m_medals.size()));
    for (size_t i = 0; i < m_medals.size(); ++i) {
        // A medal without a setting keeps its place as an unfilled row; skipping it in the list
        // would shift the later rows away from their ids in m_medals.
        if (const EquipmentSetting* medal = data ? data->GetEquipmentSetting(m_medals[i]) : nullptr)
            ShowRow(m_list->GetItem(int(i)), *medal);
    }
}

// Relies on m_corps and its shop being there: Refresh only has medals to pass when both exist.
void CSceneCountryMedal::ShowRow(CElement* row, const EquipmentSetting& medal)
{
    CKernel* kernel = GetKernel();
    SetImageOf(row->FindChild("icon_medal"), FormatString("Equipment_%d.png", medal.id));
    SetLabelOf(row->FindChild("medal_name"), kernel->GetText(FormatString("medalname_%d", medal.id)));
    SetLabelOf(row->FindChild("medal_des"), kernel->GetText(FormatString("EffectSkillType_%d", medal.effectSkillType)));
    const bool made = m_corps->GetEquipmentShop()->GetPurchasedCount(medal.id) >= 1;
    ShowElement(row->FindChild("gb_cost"), !made);
    ShowElement(row->FindChild("img_close_cup"), made);
    CElement* crown = row->FindChild("tmp_crown");
    CElement* eagle = row->FindChild("tmp_eagle");
    // Both cost parts start hidden and ShowCost shows those the recipe names, so a medal that
    // takes crowns alone shows no eagle part.
    ShowElement(crown, false);
    ShowElement(eagle, false);
    bool covered = true;
    // ShowCost stands before the && so that it runs even after an earlier shortage. With 1 crown
    // and 5 eagles held, a recipe of 3 crowns and 2 eagles shows the 3 in red and still shows the
    // 2 in white; covered ends false and the button is disabled.
    for (const auto& [itemId, count] : medal.itemChange) {
        if (itemId == kCrownItem)
            covered = ShowCost(crown, itemId, count) && covered;
        else if (itemId == kEagleItem)
            covered = ShowCost(eagle, itemId, count) && covered;
    }
    if (CElement* convert = row->FindChild("btn_convert"))
        convert->SetEnabled(covered);
}

bool CSceneCountryMedal::ShowCost(CElement* cost, int itemId, int count)
{
    const bool enough = m_corps->GetItemBank()->GetItemCount(itemId) >= count;
    ShowElement(cost, true);
    auto* value = dynamic_cast<CLabel*>(FindIn(cost, "lbl_asset_value"));
    if (value) {
        value->SetString(std::to_string(count));
        value->SetTextColor(enough ? kEnoughColour : kShortColour);
    }
    return enough;
}

bool CSceneCountryMedal::Convert(int row)
{
    if (row < 0 || size_t(row) >= m_medals.size() || !m_corps || !m_corps->GetEquipmentShop())
        return false;
    // The id is copied out because Refresh clears and refills m_medals before the announcement
    // needs it.
    const int medal = m_medals[size_t(row)];
    if (!m_corps->GetEquipmentShop()->ConvertEquipment(medal))
        return false;
    // Saved only after the shop has agreed, so a refused exchange writes nothing and leaves the
    // rows as they are.
    SaveHeadquarters(GetKernel());
    Refresh();
    CSceneHintNewHead::Announce(GetKernel(), CSceneHintNewHead::KIND_EQUIPMENT, medal);
    return true;
}

void CSceneCountryMedal::GuiEvent_OnBtnBack(CKernel* kernel, CElement*, CSceneBase* scene)
{
    scene->OnBack(kernel);
}

void CSceneCountryMedal::GuiEvent_OnBtnConvert(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneCountryMedal*>(scene)->Convert(row->GetIndex());
}
