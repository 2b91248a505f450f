/*
 * Opens a confirmation over the battle and, once the player agrees, has the player's country
 * declare war, announces it as an event and leads on to the target's own entry notice where one is
 * due.
 */
#include "framework/scenes/city/SceneCountryDeclareWar.h"

#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "utility/Assert.h"
#include "utility/Var.h"

bool CSceneCountryDeclareWar::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_refuse", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_agree", GuiEvent_OnBtnAgree);
    return true;
}

bool CSceneCountryDeclareWar::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_pPlayerCountry = PlayerCountry();
    m_pCountry = BattleCountry(args, 0);
    if (!OpenOver("form_country_declarewar", m_pPlayerCountry ? m_pCountry : nullptr))
        return true;
    SetCountryCampFlag(GetKernel(), GetControl<CElement>("box_declarewar"), *m_pCountry);
    return true;
}

void CSceneCountryDeclareWar::Agree()
{
    if (!m_pPlayerCountry || !m_pCountry || IsClosing())
        return;
    // Read before the declaration, so the test at the end uses the entry round as it stood
    // beforehand.
    const int entryRound = m_pCountry->GetWarEntryRound();
    if (!m_pPlayerCountry->DeclareWarOn(*m_pCountry)) {
        ShowRefusal("refused_at_war");
        return;
    }
    CKernel* kernel = GetKernel();
    // An open diplomacy window listens for this event and refills the country's row from it.
    kernel->FireEvent("Declarewar", reinterpret_cast<intptr_t>(m_pCountry));
    Dismiss();
    // An entry round of 0 or less ends here without a notice.
    if (entryRound > 0) {
        CVarSet args;
        args.AddPointer(m_pCountry);
        kernel->OpenScene("SceneCountryEnterWar", args);
    }
}

void CSceneCountryDeclareWar::GuiEvent_OnBtnAgree(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneCountryDeclareWar*>(scene)->Agree();
}
