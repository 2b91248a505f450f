/*
 * Shows notices about one country and decides what comes after each. The shared base opens the
 * form, lets the derived class fill it, and calls Continue from the button or from a timer. After
 * a war entry, Continue chains to the next due country or to an offer of envoys; after a defeat it
 * may end a two-player game.
 */
#include "framework/scenes/city/SceneCountryNotices.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/IBattleScreen.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"
#include "utility/Var.h"

#include <string>

bool CSceneCountryNotice::Init(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    return true;
}

bool CSceneCountryNotice::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    // Time counted during an earlier entry must not shorten this one.
    m_timer = 0.0f;
    m_pCountry = BattleCountry(args, 0);
    if (!OpenOver(m_formId, m_pCountry))
        return true;
    FillNotice(*m_pCountry);
    return true;
}

void CSceneCountryNotice::Update(CKernel* kernel, float dt)
{
    m_timer += dt;
    // The limit has to be passed, not just reached: with steps of 0.5 the fourth gives 2.0 and
    // waits, the fifth gives 2.5 and goes on. The closing test keeps later frames from continuing
    // twice.
    if (m_timer > kAutoContinueSeconds && kernel->QueryInt("PlayMode") != 0 && !IsClosing())
        Continue();
}

void CSceneCountryNotice::GuiEvent_OnBtnOk(CKernel*, CElement*, CSceneBase* scene)
{
    auto& self = static_cast<CSceneCountryNotice&>(*scene);
    if (!self.IsClosing())
        self.Continue();
}

void CSceneCountryEnterWar::FillNotice(CUnitCountry& country)
{
    SetCountryCampFlag(GetKernel(), GetControl<CElement>("box_title"), country);
    if (CElement* desc = GetControl<CElement>("lbl_desc"))
        desc->SetText("enterwar_event_desc");
}

// Going back counts as confirming, so the chain of notices isn't cut short.
bool CSceneCountryEnterWar::OnBack(CKernel*)
{
    if (!IsClosing())
        Continue();
    return true;
}

void CSceneCountryEnterWar::Continue()
{
    Dismiss();
    CKernel* kernel = GetKernel();
    CEntityBattle* battle = FindBattle(kernel);
    if (!battle)
        return;
    const CEntityCountry& countries = battle->GetWorld().countries;
    // The country enters the war before its notice opens. Each such notice runs this method again,
    // until no country is due.
    if (CUnitCountry* due = countries.GetCountryDueToEnterWar()) {
        due->EnterWar();
        CVarSet args;
        args.AddPointer(due);
        kernel->OpenScene("SceneCountryEnterWar", args);
        return;
    }
    // No envoys are offered while the diplomacy window is open.
    if (kernel->FindScene("SceneDiplomacy"))
        return;
    if (CUnitCountry* picked = countries.PickCountryToEnterWar()) {
        CVarSet args;
        args.AddPointer(picked);
        args.AddInt(1);
        kernel->OpenScene("SceneCountryAgreement", args);
    }
}

void CSceneCountryDefeated::FillNotice(CUnitCountry& country)
{
    CKernel* kernel = GetKernel();
    SetCountryHeader(kernel, GetControl<CElement>("box_title"), country);
    const std::string name = kernel->GetText(CountryNameKey(country).c_str());
    if (auto* desc = dynamic_cast<CLabel*>(GetControl<CElement>("lbl_desc")))
        desc->SetString(kernel->FormatText("defeated_event_desc", name.c_str()));
}

void CSceneCountryDefeated::Continue()
{
    Dismiss();
    CKernel* kernel = GetKernel();
    CEntityBattle* battle = FindBattle(kernel);
    // CheckGameOver is reached only in two-player mode with a battle present.
    if (kernel->QueryInt("BattleMode") != CEntityBattle::MODE_TWO_PLAYER || !battle || !battle->CheckGameOver())
        return;
    if (IBattleScreen* screen = battle->GetScreen())
        screen->ShowGameResult();
}
