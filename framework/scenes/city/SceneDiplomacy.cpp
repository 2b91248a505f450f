/*
 * Lists the countries the player can deal with and opens a pop-up for each action on them. Every
 * row's buttons carry the country as user data; clicks use it to fill the pop-up's arguments, and
 * events use it to find the row again. The pop-ups don't call back into this window: they fire
 * events, whose handlers refresh the one row concerned and the player's totals. Rows are created
 * on entry only, so a country whose standing changes keeps its row with different buttons.
 */
#include "framework/scenes/city/SceneDiplomacy.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Repeater.h"
#include "utility/Assert.h"
#include "utility/Var.h"

namespace {

// Every other row is shaded.
constexpr uint32_t kOddRowTint = 0x85858585;

CUnitCountry* CountryOf(const CElement* sender)
{
    return sender ? static_cast<CUnitCountry*>(sender->GetUserData()) : nullptr;
}

// The flag adds a second argument of 0 for the agreement scene, which the war entry notice opens
// with 1 instead. The declaration scene asserts exactly one argument, so it must be opened without
// the flag.
void OpenWithCountry(CKernel* kernel, const char* sceneName, CUnitCountry* country, bool withFlag)
{
    if (!country)
        return;
    CVarSet args;
    args.AddPointer(country);
    if (withFlag)
        args.AddInt(0);
    kernel->OpenScene(sceneName, args);
}

// The pointer is read as the base scene first and then cast down, since a void pointer carries no
// type to adjust from.
CSceneDiplomacy& Diplomacy(void* userData)
{
    return *static_cast<CSceneDiplomacy*>(static_cast<CSceneBase*>(userData));
}

// Countries that fight for a side and those that have yet to join it share an emblem; any other
// camp hides it.
void SetCampEmblem(CElement* image, int camp)
{
    const bool crown = camp == CUnitCountry::CAMP_WAR_TWO || camp == CUnitCountry::CAMP_JOINS_TWO;
    const bool eagle = camp == CUnitCountry::CAMP_WAR_ONE || camp == CUnitCountry::CAMP_JOINS_ONE;
    ShowElement(image, crown || eagle);
    if (crown || eagle)
        SetImageOf(image, crown ? "icon_camp_crown.png" : "icon_camp_eagle.png");
}

} // namespace

bool CSceneDiplomacy::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_assistance", GuiEvent_OnBtnAssistance);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_declarewar", GuiEvent_OnBtnDeclareWar);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_agreement", GuiEvent_OnBtnAgreement);
    RegisterEvent("Declarewar", OnEventDeclareWar);
    RegisterEvent("Assistance", OnEventAssistance);
    RegisterEvent("Agreement", OnEventAgreement);
    return true;
}

bool CSceneDiplomacy::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 2);
    m_pPlayerCountry = BattleCountry(args, 0);
    // Needed before FillHeader, which looks up the country's setting by this id.
    m_battleIdent = args.GetInt(1);
    if (!OpenOver("form_diplomacy", m_pPlayerCountry))
        return true;
    m_scroll = GetForm()->FindChild("sclv_countries");
    m_list = dynamic_cast<CRepeater*>(GetForm()->FindChild("rpt_countries"));
    FillHeader();
    FillList();
    return true;
}

void CSceneDiplomacy::FillHeader()
{
    CKernel* kernel = GetKernel();
    SetCountryHeader(kernel, GetControl<CElement>("mine_country_title"), *m_pPlayerCountry);
    CElement* camp = FindIn(GetControl<CElement>("box_title"), "img_title_camp");
    const ConquerCountrySetting* setting =
        m_pPlayerCountry->GetContext().GetSettings().GetConquerCountrySetting(m_battleIdent, m_pPlayerCountry->GetSettingId());
    // Without a conquer setting for this battle and country no emblem is shown, whatever the camp.
    if (setting)
        SetCampEmblem(camp, m_pPlayerCountry->GetCamp());
    else
        ShowElement(camp, false);
    SetAmountOf(FindIn(GetControl<CElement>("mine_gold"), "lbl_asset_value"), m_pPlayerCountry->GetMaterial());
    SetAmountOf(FindIn(GetControl<CElement>("mine_industry"), "lbl_asset_value"), m_pPlayerCountry->GetIndustry());
}

void CSceneDiplomacy::FillList()
{
    if (!m_list)
        return;
    m_list->SetItemCount(0);
    const CEntityCountry& countries = FindBattle(GetKernel())->GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        CUnitCountry* country = countries.GetCountry(i);
        // A country must pass every test: played by the computer, with neither mark of defeat, and
        // neutral or on the player's side. Enemies therefore get no row.
        const bool listed = country->IsAIControlled() && !country->HasDefeatedFlag() && !country->IsAnnouncedDefeated() &&
                            (country->GetSide() == CUnitCountry::SIDE_NEUTRAL || country->GetSide() == m_pPlayerCountry->GetSide());
        if (!listed)
            continue;
        m_list->AddItems(1);
        // The row number comes from the list and not from i, because skipped countries would leave
        // gaps.
        FillRow(m_list->GetItemCount() - 1, *country);
    }
    const int rows = m_list->GetItemCount();
    // With 2 rows the form loses 17 + 107 * 2 = 231 in height, with 4 rows only the padding of 17,
    // and with 5 or more nothing. This works from the current height, so it must run once per
    // loaded form.
    if (rows <= kLaidOutRows)
        GetForm()->SetHeight(GetForm()->GetHeight() - (kListPadding + kRowHeight * float(kLaidOutRows - rows)));
}

// Runs on new rows and again on existing ones after an event, so it sets each button's visibility
// anew from the country's present state.
void CSceneDiplomacy::FillRow(int index, CUnitCountry& country)
{
    CElement* row = m_list->GetItem(index);
    const CUnitCountry& player = *m_pPlayerCountry;
    // Counting from 0, this shades rows 1, 3 and so on.
    if (index % 2 == 1)
        if (CElement* back = FindIn(row, "img_bg"))
            back->SetColor(kOddRowTint);
    const bool ally = country.GetSide() == player.GetSide();
    const bool neutral = country.GetSide() == CUnitCountry::SIDE_NEUTRAL;
    CElement* assistance = FindIn(row, "btn_assistance");
    CElement* agreement = FindIn(row, "btn_agreement");
    CElement* declareWar = FindIn(row, "btn_declarewar");
    for (CElement* button : {assistance, agreement, declareWar}) {
        // Set on all three buttons, hidden ones too, because RowIndexOf may search by any of them.
        if (button)
            button->SetUserData(&country);
        ShowElement(button, false);
    }
    // In a new row this holds for every listed country. It matters on a refill, when the country
    // may have moved to the opposing side and the button has to stay hidden.
    ShowElement(declareWar, neutral || ally);
    ShowElement(assistance, ally);
    const bool mayJoin = country.GetCamp() == CUnitCountry::CAMP_JOINS_ONE || country.GetCamp() == CUnitCountry::CAMP_JOINS_TWO;
    // The button disappears at the third influence. Below that, a country already influenced this
    // round keeps it visible but disabled.
    ShowElement(agreement, mayJoin && country.GetInfluenceCount() < 3);
    if (agreement)
        agreement->SetEnabled(!country.IsInfluencedThisRound());
    CElement* gold = FindIn(row, "lbl_gold");
    CElement* industry = FindIn(row, "lbl_industry");
    ShowElement(gold, ally);
    ShowElement(industry, ally);
    if (ally) {
        SetAmountOf(FindIn(gold, "lbl_asset_value"), country.GetMaterial());
        SetAmountOf(FindIn(industry, "lbl_asset_value"), country.GetIndustry());
    }
    SetCountryRoundInfo(GetKernel(), row, country, player);
}

int CSceneDiplomacy::GetRowCount() const
{
    return m_list ? m_list->GetItemCount() : 0;
}

// Matches the pointer stored on the named button, so the result doesn't depend on the order of
// countries in the battle. Without a list the row count is 0 and the answer is -1.
int CSceneDiplomacy::RowIndexOf(const CUnitCountry& country, const char* buttonId) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        if (CountryOf(FindIn(m_list->GetItem(i), buttonId)) == &country)
            return i;
    }
    return -1;
}

CElement* CSceneDiplomacy::RowOf(const CUnitCountry& country, const char* buttonId) const
{
    const int index = RowIndexOf(country, buttonId);
    return index >= 0 ? m_list->GetItem(index) : nullptr;
}

void CSceneDiplomacy::CountPlayerAssets()
{
    CountLabelTo(GetKernel(), FindIn(GetControl<CElement>("mine_gold"), "lbl_asset_value"), m_pPlayerCountry->GetMaterial());
    CountLabelTo(GetKernel(), FindIn(GetControl<CElement>("mine_industry"), "lbl_asset_value"), m_pPlayerCountry->GetIndustry());
}

void CSceneDiplomacy::GuiEvent_OnBtnAssistance(CKernel* kernel, CElement* sender, CSceneBase*)
{
    OpenWithCountry(kernel, "SceneCountryAssistance", CountryOf(sender), false);
}

void CSceneDiplomacy::GuiEvent_OnBtnDeclareWar(CKernel* kernel, CElement* sender, CSceneBase*)
{
    OpenWithCountry(kernel, "SceneCountryDeclareWar", CountryOf(sender), false);
}

void CSceneDiplomacy::GuiEvent_OnBtnAgreement(CKernel* kernel, CElement* sender, CSceneBase*)
{
    OpenWithCountry(kernel, "SceneCountryAgreement", CountryOf(sender), true);
}

void CSceneDiplomacy::OnEventDeclareWar(CKernel*, const char*, intptr_t argument, void* userData)
{
    CSceneDiplomacy& self = Diplomacy(userData);
    auto* country = reinterpret_cast<CUnitCountry*>(argument);
    // The event can arrive while no form is loaded or for a country without a row; both are
    // ignored.
    const int index = self.GetForm() && country ? self.RowIndexOf(*country, "btn_declarewar") : -1;
    if (index >= 0)
        self.FillRow(index, *country);
}

void CSceneDiplomacy::OnEventAssistance(CKernel* kernel, const char*, intptr_t argument, void* userData)
{
    CSceneDiplomacy& self = Diplomacy(userData);
    const auto* country = reinterpret_cast<const CUnitCountry*>(argument);
    if (!self.GetForm())
        return;
    // The sound and the player's totals don't depend on the row: they follow even when the
    // receiving country isn't listed.
    kernel->PlaySound("sfx_golddrop.wav");
    if (CElement* row = country ? self.RowOf(*country, "btn_assistance") : nullptr) {
        CountLabelTo(kernel, FindIn(FindIn(row, "lbl_gold"), "lbl_asset_value"), country->GetMaterial());
        CountLabelTo(kernel, FindIn(FindIn(row, "lbl_industry"), "lbl_asset_value"), country->GetIndustry());
    }
    self.CountPlayerAssets();
}

void CSceneDiplomacy::OnEventAgreement(CKernel* kernel, const char* name, intptr_t argument, void* userData)
{
    CSceneDiplomacy& self = Diplomacy(userData);
    if (!self.GetForm())
        return;
    // An agreement can change the influence count and the round's mark, so the whole row is
    // refilled as after a declaration of war, and then the player's stock is counted to its new
    // values.
    OnEventDeclareWar(kernel, name, argument, userData);
    self.CountPlayerAssets();
}
