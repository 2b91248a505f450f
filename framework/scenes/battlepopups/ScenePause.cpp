/*
 * Holds the battle through the kernel value GamePause, set on entry and cleared on exit, and
 * serves the buttons of the pause form. The static handlers cast the scene and pass control to its
 * methods. Restart may first ask through a message box, whose confirmation comes back as a code
 * event to Confirmed, which surrenders or restarts according to the battle mode. The auto switch
 * is kept in m_auto and written through to the kernel value PlayMode.
 */
#include "framework/scenes/battlepopups/ScenePause.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/online/EntityMultiplayer.h"
#include "framework/scenes/battle/BattleExits.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/actions/GUIActionManager.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "gui/actions/UIActionInstant.h"
#include "gui/actions/UIActionSequence.h"
#include "gui/actions/UIActionTween.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// The command a surrendering country sends its peer, whose copy of that country then gives up.
constexpr int32_t kSurrenderCommand = 22;

CScenePause* ThePause(CSceneBase* scene)
{
    return static_cast<CScenePause*>(scene);
}

int Mode(CKernel* kernel)
{
    return kernel->QueryInt("BattleMode");
}

CEntityMultiplayer* FindSession(CKernel* kernel)
{
    return CGame(*kernel).GetMultiplayer();
}

// The country whose turn it is, when this device plays it.
CUnitCountry* LocalCurrentCountry(CKernel* kernel)
{
    // Null covers three cases: no battle, no current country, or a country not played on this
    // device. In a two-player battle the last one is the opponent's turn.
    CEntityBattle* battle = FindBattle(kernel);
    CUnitCountry* current = battle ? battle->GetWorld().countries.GetCurrentCountry() : nullptr;
    return current && current->IsPlayerControlled() ? current : nullptr;
}

} // namespace

bool CScenePause::Init(CKernel* kernel)
{
    // Any value other than 0 counts as on, including 2, where the computer plays the whole battle.
    m_auto = kernel->QueryInt("PlayMode") != 0;
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_abort", GuiEvent_OnBtnAbort);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_config", GuiEvent_OnBtnConfig);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_restart", GuiEvent_OnBtnRestart);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_auto", GuiEvent_OnBtnAuto);
    return true;
}

bool CScenePause::OnEntry(const CVarSet&)
{
    CKernel* kernel = GetKernel();
    kernel->SetInt("GamePause", 1);
    // The pause is set before this test, so it holds even if the form fails to load. A form that
    // is already there is kept as it is.
    if (GetForm() || !LoadForm("form_pause", true))
        return true;
    if (CElement* success = GetControl<CElement>("btn_success"))
        success->Hide();
    CElement* left = GetForm()->GetChild("group_left");
    CElement* right = GetForm()->GetChild("group_right");
    // These pointers refer to controls inside the form, and each may be null if the layout lacks
    // it. They have to be found before InitTwoPlayer and ShowKnob, which both use them.
    m_autoButton = right ? right->FindChild("btn_auto") : nullptr;
    m_knob = m_autoButton ? dynamic_cast<CImage*>(m_autoButton->FindChild("img_auto_switch")) : nullptr;
    m_knobText = m_autoButton ? dynamic_cast<CLabel*>(m_autoButton->FindChild("txt_auto_switch")) : nullptr;
    if (Mode(kernel) == CEntityBattle::MODE_TWO_PLAYER)
        InitTwoPlayer();
    if (CElement* rounds = GetControl<CElement>("group_rounds")) {
        if (rounds->GetParent())
            rounds->GetParent()->BringToFront(rounds);
        CEntityBattle* battle = FindBattle(kernel);
        // Round 3 of a battle limited to 20 rounds shows as 3/20.
        if (auto* round = dynamic_cast<CLabel*>(rounds->FindChild("lbl_round")); round && battle)
            round->SetString(FormatString("%d/%d", kernel->QueryInt("GameRound"), battle->GetHeader().roundLimit));
    }
    // The knob starts on the side that matches m_auto: left for on, right for off. ToggleAuto
    // slides it to the same sides.
    if (m_knob)
        m_knob->SetHAlign(m_auto ? GUI_ALIGN_LEFT : GUI_ALIGN_RIGHT);
    ShowKnob();
    if (kernel->QueryInt("Tutorial") > 0 && m_autoButton)
        m_autoButton->SetEnabled(false);
    if (CEntityBattle* battle = FindBattle(kernel))
        GuiInit_StageVictoryRounds(kernel, left, BattleStageKind(*battle), battle);
    return true;
}

// Turns the restart button into a surrender button and locks the auto switch.
void CScenePause::InitTwoPlayer()
{
    if (CElement* restart = GetControl<CElement>("btn_restart")) {
        if (auto* label = dynamic_cast<CLabel*>(restart->FindChild("lbl_restart")))
            label->SetText("surrender");
        const CUnitCountry* current = LocalCurrentCountry(GetKernel());
        // Surrender is open only during this device's own turn, and only while the country reports
        // its command as done.
        restart->SetEnabled(current && current->IsCommandDone());
    }
    if (m_autoButton)
        m_autoButton->SetEnabled(false);
    if (m_knob)
        m_knob->SetGray(true);
}

// Clearing the value here, not in the button handlers, lets the battle go on whichever way the
// scene was closed.
void CScenePause::OnExit()
{
    UnloadForm();
    GetKernel()->SetInt("GamePause", 0);
}

void CScenePause::OnReturn(const std::string& poppedName)
{
    // Both scenes are opened with this form hidden, so it has to be shown again when either one
    // closes.
    if (poppedName == "SceneOption" || poppedName == "SceneMessageBox")
        ShowForm(true);
}

void CScenePause::ShowKnob()
{
    if (m_knob)
        m_knob->SetImage(m_auto ? "btn_auto_on.png" : "btn_auto_off.png");
    if (m_knobText)
        m_knobText->SetString(m_auto ? "ON" : "OFF");
}

void CScenePause::ToggleAuto()
{
    m_auto = !m_auto;
    // The new mode is written at once, before the knob moves, so it does not depend on the
    // animation. Only 0 or 1 is written here.
    GetKernel()->SetInt("PlayMode", m_auto ? 1 : 0);
    CGUIActionManager* actions = GetKernel()->GetActionManager();
    if (!m_knob || !actions) {
        ShowKnob();
        return;
    }
    // A quick second press would otherwise leave two slides pulling the knob in opposite
    // directions.
    actions->RemoveActionsFromTarget(m_knob);
    const CElement* track = m_knob->GetParent();
    // The off position is the free width of the track plus 5: a track of 100 and a knob of 40 give
    // 65. The on position is 0.
    const float off = track ? track->GetArrangedSize().w - m_knob->GetArrangedSize().w + 5.0f : 0.0f;
    // The picture and the ON or OFF text change after the slide, through the callback. Without a
    // knob or an action manager the branch above changes them immediately.
    actions
        ->CreateSequence(actions->CreateMoveX(kKnobSeconds, m_knob->GetX(), m_auto ? 0.0f : off),
                         actions->CreateCallFunc([this] { ShowKnob(); }))
        ->Run(m_knob);
}

void CScenePause::Restart()
{
    CKernel* kernel = GetKernel();
    const int mode = Mode(kernel);
    if (mode == CEntityBattle::MODE_TWO_PLAYER) {
        ShowForm(false);
        ShowMessageBox(0, "surrender", "surrender_desc", false);
        return;
    }
    const bool tutorial = kernel->QueryInt("Tutorial") != 0;
    // Conquests and ordinary stages ask first. The remaining modes, and a stage played as a
    // tutorial, restart without a question.
    if (mode == CEntityBattle::MODE_CONQUEST || (mode == CEntityBattle::MODE_STAGE && !tutorial)) {
        ShowForm(false);
        ShowMessageBox(0, "restart", "restart_desc", false);
        return;
    }
    RestartNow();
}

// The battle starts anew from its battle file.
void CScenePause::RestartNow()
{
    CKernel* kernel = GetKernel();
    const char* peer = kernel->QueryString("TargetPlayer");
    // Mode, battle and peer are read back from the kernel, so the new battle gets the same ones. A
    // missing peer name is passed as an empty string.
    StartBattle(kernel, Mode(kernel), kernel->QueryInt("BattleIdent"), 1, peer ? peer : "");
}

// Both questions confirm with the same code, so the mode decides again which of them was answered.
void CScenePause::Confirmed()
{
    CKernel* kernel = GetKernel();
    if (Mode(kernel) == CEntityBattle::MODE_TWO_PLAYER) {
        Surrender();
        return;
    }
    RestartNow();
    kernel->CloseSceneInstance(this);
}

void CScenePause::Surrender()
{
    CKernel* kernel = GetKernel();
    // The country is looked up afresh on confirmation. If the current country is no longer one
    // this device plays, nothing happens and the scene stays open.
    CUnitCountry* country = LocalCurrentCountry(kernel);
    if (!country)
        return;
    kernel->CloseSceneInstance(this);
    // The defeat is applied on this device first and then sent to the peer, so the local result
    // stands even when there is no session.
    country->SetDefeated(nullptr, true);
    BattleCommand surrender;
    surrender.type = kSurrenderCommand;
    const BattleCommand::Bytes bytes = surrender.ToBytes();
    if (CEntityMultiplayer* session = FindSession(kernel))
        session->SendPacket(CEntityMultiplayer::MP_PACKET_COMMAND, bytes.data(), int32_t(bytes.size()));
}

void CScenePause::Leave()
{
    CKernel* kernel = GetKernel();
    const int mode = Mode(kernel);
    if (mode == CEntityBattle::MODE_TWO_PLAYER) {
        // The peer is told before the exit is taken. The packet has no content, as its type says
        // enough.
        if (CEntityMultiplayer* session = FindSession(kernel))
            session->SendPacket(CEntityMultiplayer::MP_PACKET_PLAYER_LEFT, nullptr, 0);
    }
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const StageSetting* stage = data ? data->GetStageSetting(kernel->QueryInt("BattleIdent")) : nullptr;
    // The stage row may be null here, for example when there is no data system, and the exit is
    // then chosen with the mode and a null stage.
    GoThrough(kernel, PauseLeaveExit(mode, stage));
}

void CScenePause::GuiEvent_OnBtnAbort(CKernel*, CElement*, CSceneBase* scene)
{
    ThePause(scene)->Leave();
}

void CScenePause::GuiEvent_OnBtnConfig(CKernel* kernel, CElement*, CSceneBase* scene)
{
    ThePause(scene)->ShowForm(false);
    kernel->OpenScene("SceneOption", CVarSet());
}

void CScenePause::GuiEvent_OnBtnRestart(CKernel*, CElement*, CSceneBase* scene)
{
    ThePause(scene)->Restart();
}

void CScenePause::GuiEvent_OnBtnAuto(CKernel*, CElement*, CSceneBase* scene)
{
    ThePause(scene)->ToggleAuto();
}

void CScenePause::GuiEvent_OnConfirmed(CKernel*, CElement*, CSceneBase* scene)
{
    ThePause(scene)->Confirmed();
}
