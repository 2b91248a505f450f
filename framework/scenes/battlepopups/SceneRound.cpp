/*
 * Fills the turn-start form from the running battle and, when the player leaves it, starts what
 * follows. Init looks up the player's country, and OnEntry stores the stage kind, loads the form
 * and fills it, so Init has to run first. The OK and close buttons, the back key and the timer in
 * Update all end in Proceed. Proceed closes the scene before it branches on the victory type and
 * the battle mode, so a scene it opens comes after this one is closed.
 */
#include "framework/scenes/battlepopups/SceneRound.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/flow/IBattleScreen.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// Pairs an icon with the country getter whose value stands beside it, so that one loop can fill
// every income row.
struct IncomeRow {
    const char* icon = nullptr;
    int (CUnitCountry::*income)() const = nullptr;
};

// The order here is the order of the rows on the form.
constexpr IncomeRow kIncomes[] = {{"icon_res_mat.png", &CUnitCountry::GetMaterialIncome},
                                  {"icon_res_ind.png", &CUnitCountry::GetIndustryIncome},
                                  {"icon_res_knw.png", &CUnitCountry::GetKnowledgeIncome}};

} // namespace

bool CSceneRound::Init(CKernel* kernel)
{
    // Without a battle the country stays null. OnEntry tests for that before it calls the fill
    // methods, which use m_country unchecked.
    CEntityBattle* battle = FindBattle(kernel);
    m_country = battle ? battle->GetWorld().countries.GetPlayerCountry() : nullptr;
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOKClick);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnOKClick);
    return true;
}

bool CSceneRound::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    m_stageKind = args.GetInt(0);
    m_timer = 0.0f;
    if (!LoadForm("form_round", true))
        return true;
    CEntityBattle* battle = FindBattle(GetKernel());
    if (!battle || !m_country) {
        LogError("the turn-start screen opened without a running battle: it shows nothing");
        return true;
    }
    GuiInit_StageVictoryRounds(GetKernel(), GetForm()->GetChild("group_left"), m_stageKind, battle);
    FillRound();
    return true;
}

void CSceneRound::FillRound()
{
    // Called from OnEntry after the battle and the country were found, hence no null test on
    // either here.
    CKernel* kernel = GetKernel();
    const CEntityBattle* battle = FindBattle(kernel);
    CElement* right = GetForm()->GetChild("group_right");
    SetLabelOf(FindIn(right, "lbl_round"),
               FormatString("%d/%d", kernel->QueryInt("GameRound"), battle->GetHeader().roundLimit));
    // With 5 slots and 3 assigned generals the label gets 2.
    const int freeSlots = m_country->GetGeneralSlots() - m_country->GetAssignedGeneralCount();
    SetLabelOf(FindIn(right, "lbl_generals"), kernel->FormatText("mul", freeSlots));
    const float penalty = m_country->GetIncomePenalty();
    CElement* bottom = GetForm()->GetChild("group_bottom");
    // The penalty is a fraction: 0.25 reaches the text as 25, and the cast drops any part of a
    // percent. At zero the label keeps the visibility the form gave it.
    if (penalty > 0.0f) {
        if (auto* warning = dynamic_cast<CLabel*>(bottom ? bottom->FindChild("lbl_low_warning") : nullptr)) {
            warning->Show();
            warning->SetString(kernel->FormatText("tip_high_tax", static_cast<int>(penalty * 100.0f)));
        }
    }
    FillIncomes(penalty);
}

void CSceneRound::FillIncomes(float penalty)
{
    CElement* bottom = GetForm()->GetChild("group_bottom");
    auto* incomes = dynamic_cast<CRepeater*>(bottom ? bottom->FindChild("repeater_incomes") : nullptr);
    if (!incomes)
        return;
    // Emptying the list first keeps a second fill from appending the rows again.
    incomes->SetItemCount(0);
    for (const IncomeRow& row : kIncomes) {
        CRepeaterItem* item = incomes->AddItems(1);
        CElement* icon = item->FindChild("img_item_icon");
        SetImageOf(icon, row.icon);
        // The decrease mark is a child of the icon, so it can only be looked up once the icon is
        // found.
        if (CElement* decrease = icon ? icon->GetChild("img_decrease") : nullptr)
            decrease->SetVisible(penalty > 0.0f);
        SetLabelOf(FindIn(item, "lbl_item_value"), std::to_string((m_country->*row.income)()));
    }
}

void CSceneRound::Update(CKernel* kernel, float dt)
{
    // Time is counted in every play mode, so if PlayMode turns nonzero after five seconds, the
    // next update closes the screen at once.
    m_timer += dt;
    if (kernel->QueryInt("PlayMode") != 0 && m_timer > kAutoCloseSeconds && !IsClosing())
        Proceed();
}

bool CSceneRound::OnBack(CKernel*)
{
    Proceed();
    return true;
}

void CSceneRound::Proceed()
{
    // A tap and the timer can both get here. The second call must stop, or the round's events
    // would start twice.
    if (IsClosing())
        return;
    CKernel* kernel = GetKernel();
    ShowForm(false);
    // After this call the method works with locals only and touches no member of the closed scene.
    kernel->CloseSceneInstance(this);
    CEntityBattle* battle = FindBattle(kernel);
    if (!battle)
        return;
    // The hold-out end comes first and returns, so no country enters the war and no trigger event
    // fires after the battle is over.
    if (battle->GetHeader().victoryType == VICTORY_TYPE_HOLD_OUT && battle->CheckGameOver()) {
        if (IBattleScreen* screen = battle->GetScreen())
            screen->ShowGameResult();
        return;
    }
    switch (kernel->QueryInt("BattleMode")) {
    case CEntityBattle::MODE_CONQUEST: {
        const CEntityCountry& countries = battle->GetWorld().countries;
        // A country already due enters the war at once and is then announced. Only when none is
        // due is another picked, and for that one just the agreement scene opens, without EnterWar
        // here. At most one country is handled per round.
        if (CUnitCountry* due = countries.GetCountryDueToEnterWar()) {
            due->EnterWar();
            CVarSet args;
            args.AddPointer(due);
            kernel->OpenScene("SceneCountryEnterWar", args);
        } else if (CUnitCountry* picked = countries.PickCountryToEnterWar()) {
            CVarSet args;
            args.AddPointer(picked);
            args.AddInt(1);
            kernel->OpenScene("SceneCountryAgreement", args);
        }
        break;
    }
    case CEntityBattle::MODE_STAGE:
    case CEntityBattle::MODE_TEST:
        battle->GetWorld().triggerEvents.TriggerRoundEvents();
        break;
    default:
        break;
    }
}

void CSceneRound::GuiEvent_OnBtnOKClick(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneRound*>(scene)->Proceed();
}
