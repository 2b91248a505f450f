/*
 * Shows what envoys to another country would cost and bring about, and carries out the agreement.
 * OnEntry sets both countries, opens the form and fills the price, leader and content from them.
 * Agree then checks the order again, gives it, lets the country enter the war if its round has
 * come, and finally reports the result with the "Agreement" event. Closing or refusing uses the
 * common close handler and gives no order.
 */
#include "framework/scenes/city/SceneCountryAgreement.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/RefusalTexts.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

constexpr uint32_t kCoveredPrice = 0xffffffff;
constexpr uint32_t kUncoveredPrice = 0xff0000ff;

// A stock equal to the price covers it: price 50 with stock 50 keeps the normal colour, stock 49
// changes it.
void SetPrice(CElement* group, int price, int stock)
{
    auto* value = dynamic_cast<CLabel*>(FindIn(group, "lbl_asset_value"));
    if (!value)
        return;
    value->SetString(std::to_string(price));
    value->SetTextColor(stock >= price ? kCoveredPrice : kUncoveredPrice);
}

} // namespace

bool CSceneCountryAgreement::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_refuse", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_agree", GuiEvent_OnBtnAgree);
    return true;
}

bool CSceneCountryAgreement::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 2);
    m_pPlayerCountry = PlayerCountry();
    m_pCountry = BattleCountry(args, 0);
    const bool offered = args.GetInt(1) != 0;
    // Passing null without a player's country makes the shared opening step fail, so the code
    // below can rely on both countries being set.
    if (!OpenOver("form_country_agreement", m_pPlayerCountry ? m_pCountry : nullptr))
        return true;
    CElement* agree = GetControl<CElement>("btn_agree");
    // Reflects the state on opening only; Agree() checks again when the button is pressed.
    if (agree)
        agree->SetEnabled(m_pPlayerCountry->CanUseDiplomacy(*m_pCountry));
    // When the player asks there is no offer to refuse, so the remaining button becomes a centred
    // request. Its side margins are cleared because unequal ones would push it off centre.
    if (!offered) {
        ShowElement(GetControl<CElement>("btn_refuse"), false);
        if (agree) {
            GuiThickness margin = agree->GetMargin();
            margin.left = margin.right = 0;
            agree->SetMargin(margin);
            agree->SetHAlign(GUI_ALIGN_CENTER);
            agree->SetText("request_protocol");
        }
    }
    SetCountryRoundInfo(GetKernel(), GetControl<CElement>("box_title"), *m_pCountry, *m_pPlayerCountry);
    FillPrice();
    FillLeader();
    FillContent();
    return true;
}

void CSceneCountryAgreement::FillPrice()
{
    const CUnitCountry::DiplomacyCost cost = m_pPlayerCountry->GetDiplomacyCost(*m_pCountry);
    SetPrice(GetControl<CElement>("lbl_gold"), cost.material, m_pPlayerCountry->GetMaterial());
    SetPrice(GetControl<CElement>("lbl_industry"), cost.industry, m_pPlayerCountry->GetIndustry());
}

void CSceneCountryAgreement::FillLeader()
{
    // The leader is found in two steps, conquest row and then general row, and either may be
    // missing. The log names the step that failed, and the form hides the pictures but stays
    // usable.
    const ConquerCountrySetting* setting = m_pCountry->GetConquerCountrySetting();
    const GeneralSetting* leader =
        setting ? m_pCountry->GetContext().GetSettings().GetGeneralSetting(setting->leaderId) : nullptr;
    CElement* photo = GetControl<CElement>("img_general");
    CElement* quality = GetControl<CElement>("img_quality");
    CElement* name = GetControl<CElement>("general_name");
    if (!leader) {
        LogError("%s: country %d has no %s in this conquest; its leader is not available", GetName().c_str(),
                 m_pCountry->GetSettingId(), setting ? "leader's general row" : "conquest row");
        ShowElement(photo, false);
        ShowElement(quality, false);
        if (name)
            name->SetText("unavailable");
        return;
    }
    SetTextureOf(photo, "image/generalphoto/" + leader->photo + ".png");
    SetImageOf(quality, "bg_general_name_" + std::to_string(leader->quality) + ".png");
    if (name)
        name->SetText(leader->eName);
}

void CSceneCountryAgreement::FillContent()
{
    auto* content = dynamic_cast<CLabel*>(GetControl<CElement>("lbl_agreement_content"));
    const int relation = m_pCountry->GetCampRelation(*m_pPlayerCountry);
    // A relation of 0 has no text of its own, so the label keeps what the form gave it.
    if (!content || relation == 0)
        return;
    const int rounds = m_pCountry->GetRoundsToEnterWar();
    // With relation 1, a country due within the rounds moved gets the separate text 0: 2 rounds
    // left selects it, while 3 rounds left uses "conquest_agreement_1" with the number 2 filled
    // in.
    if (relation == 1 && rounds <= kRoundsMoved) {
        content->SetText("conquest_agreement_0");
        return;
    }
    const std::string key = "conquest_agreement_" + std::to_string(relation);
    content->SetString(GetKernel()->FormatText(key.c_str(), kRoundsMoved));
}

// The order of steps matters: a refusal by the check leaves the pop-up open with its reason, and
// only a passed check closes it and spends the resources.
void CSceneCountryAgreement::Agree()
{
    if (!m_pPlayerCountry || !m_pCountry || IsClosing())
        return;
    if (const CommandRefusal refusal = m_pPlayerCountry->CheckUseDiplomacy(*m_pCountry); refusal != CommandRefusal::None) {
        ShowRefusal(RefusalTextKey(refusal));
        return;
    }
    // Closes before the order is given, so SceneCountryEnterWar is opened after this pop-up has
    // been dismissed.
    Dismiss();
    CKernel* kernel = GetKernel();
    if (!m_pPlayerCountry->UseDiplomacy(*m_pCountry)) {
        LogError("SceneCountryAgreement: the envoys to country %d were refused after the check passed",
                 m_pCountry->GetSettingId());
        return;
    }
    // The entry round is read after the envoys have moved it. In round 10, a country due in round
    // 12 and brought forward by two is due now and enters at once.
    if (m_pCountry->GetWarEntryRound() == kernel->QueryInt("GameRound")) {
        m_pCountry->EnterWar();
        CVarSet args;
        args.AddPointer(m_pCountry);
        kernel->OpenScene("SceneCountryEnterWar", args);
    }
    // Fired last, so listeners find the country's war state already updated.
    kernel->FireEvent("Agreement", reinterpret_cast<intptr_t>(m_pCountry));
}

void CSceneCountryAgreement::GuiEvent_OnBtnAgree(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneCountryAgreement*>(scene)->Agree();
}
