/*
 * Lets the player choose amounts of material and industry and give them to another country. The
 * step buttons change the two amounts within the player's current stock, ShowAmounts displays
 * them, and Give hands both over in a single call. A refused gift keeps the pop-up and its
 * amounts, so the player can correct them.
 */
#include "framework/scenes/city/SceneCountryAssistance.h"

#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "utility/Assert.h"
#include "utility/Var.h"

#include <algorithm>
#include <string>

namespace {

CSceneCountryAssistance& Assistance(CSceneBase* scene)
{
    return *static_cast<CSceneCountryAssistance*>(scene);
}

} // namespace

bool CSceneCountryAssistance::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    // The four buttons share one handler, which tells them apart by the parts of their ids.
    for (const char* id : {"btn_money_add", "btn_money_sub", "btn_gear_add", "btn_gear_sub"})
        RegisterGuiEvent(GUI_NOTIFY_CLICK, id, GuiEvent_OnBtnStep);
    return true;
}

bool CSceneCountryAssistance::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_pPlayerCountry = PlayerCountry();
    m_pCountry = BattleCountry(args, 0);
    // A new entry starts from nothing, whatever was chosen for the previous country.
    m_material = 0;
    m_industry = 0;
    if (!OpenOver("form_country_assistance", m_pPlayerCountry ? m_pCountry : nullptr))
        return true;
    SetCountryHeader(GetKernel(), GetControl<CElement>("box_title"), *m_pCountry);
    ShowAmounts();
    return true;
}

// The last step is cut to the stock: with a step of 50, amount 100 and stock 120 give 120. A stock
// at or below the amount leaves it unchanged.
int CSceneCountryAssistance::StepUp(int amount, int stock)
{
    return stock > amount ? std::min(amount + kStep, stock) : amount;
}

int CSceneCountryAssistance::StepDown(int amount)
{
    return amount > 0 ? std::max(amount - kStep, 0) : amount;
}

void CSceneCountryAssistance::ShowAmounts()
{
    SetAmountOf(FindIn(GetControl<CElement>("lbl_res_money"), "lbl_asset_value"), m_material);
    SetAmountOf(FindIn(GetControl<CElement>("lbl_res_gear"), "lbl_asset_value"), m_industry);
}

void CSceneCountryAssistance::Give()
{
    if (!m_pPlayerCountry || !m_pCountry || IsClosing())
        return;
    // With both amounts at zero GiveResources is skipped, yet the event still fires and the pop-up
    // closes.
    if ((m_material != 0 || m_industry != 0) && !m_pPlayerCountry->GiveResources(*m_pCountry, m_material, m_industry)) {
        // The gift's refusal carries no reason, so the sides decide the text: same side means
        // resources, otherwise not an ally.
        const bool ally = m_pCountry->GetSide() == m_pPlayerCountry->GetSide();
        ShowRefusal(ally ? "refused_resources" : "refused_not_ally");
        return;
    }
    GetKernel()->FireEvent("Assistance", reinterpret_cast<intptr_t>(m_pCountry));
    Dismiss();
}

void CSceneCountryAssistance::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    Assistance(scene).Give();
}

void CSceneCountryAssistance::GuiEvent_OnBtnStep(CKernel*, CElement* sender, CSceneBase* scene)
{
    CSceneCountryAssistance& self = Assistance(scene);
    if (!sender || !self.m_pPlayerCountry)
        return;
    const std::string& id = sender->GetId();
    // The id's start selects the resource and its end the direction, so "btn_gear_add" raises
    // industry. New buttons must keep this pattern.
    const bool material = id.starts_with("btn_money");
    int& amount = material ? self.m_material : self.m_industry;
    const int stock = material ? self.m_pPlayerCountry->GetMaterial() : self.m_pPlayerCountry->GetIndustry();
    amount = id.ends_with("_add") ? StepUp(amount, stock) : StepDown(amount);
    self.ShowAmounts();
}
