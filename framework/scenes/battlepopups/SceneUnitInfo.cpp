/*
 * Shows one army and lets its owner manage it. OnEntry takes the army and its owner, keeps the two
 * groups that are refilled later and calls FillStats and FillGeneral. Disbanding takes two steps:
 * the button opens a message box, and its confirmation comes back as a code event that leads to
 * Disband. When a general is selected elsewhere, an event refills both groups. OwnerActs guards
 * every change made through the owner's country.
 */
#include "framework/scenes/battlepopups/SceneUnitInfo.h"

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/GeneralRecords.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/headquarters/SceneSelectGeneral.h"
#include "gui/controls/Image.h"
#include "gui/controls/Label.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// Laid over the portrait when the army has no general and none can be assigned.
constexpr uint32_t kNoGeneralTint = 0xffa9a9a9;

// Each group names its label \"lbl_value\", so the group has to be found first to reach the right
// one.
void SetValue(CElement* stats, const char* group, int value)
{
    CElement* box = FindIn(stats, group);
    SetLabelOf(box ? box->GetChild("lbl_value") : nullptr, std::to_string(value));
}

// The icon argument is a format pattern: mode 2 with \"attack_type_%d.png\" gives
// \"attack_type_2.png\". Attack and defence use the same button name and so share one click
// handler, and the tag keeps the mode on the button itself.
void SetCombatType(CElement* stats, const char* group, int mode, const char* icon)
{
    CElement* box = FindIn(stats, group);
    CElement* button = box ? box->GetChild("btn_unit_atk_tip_trigger") : nullptr;
    if (!button)
        return;
    button->SetTag(mode);
    SetImageOf(FindIn(button, "img_icon"), FormatString(icon, mode));
}

} // namespace

bool CSceneUnitInfo::Init(CKernel* kernel)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_disband", GuiEvent_OnBtnDisband);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_general", GuiEvent_OnBtnGeneral);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_feat_tip_trigger", ShowFeatTip);
    // Confirmations arrive as a code and not as a click. GuiEvent_OnConfirmed then checks which
    // box was answered.
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_basic_tip_trigger", ShowUnitAttributeTip);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_unit_atk_tip_trigger", ShowCombatTypeTip);
    RegisterEvent("EventSelectGeneral", OnEventSelectGeneral);
    m_pUnitCountry = FindPlayerCountry(kernel);
    return true;
}

bool CSceneUnitInfo::OnEntry(const CVarSet& args)
{
    RK_ASSERT(args.Count() == 1);
    // The scene keeps the caller's pointer and does not own the army, which must therefore stay
    // alive while the scene uses it.
    m_army = static_cast<CUnitArmy*>(args.GetPointer(0));
    RK_ASSERT(m_army);
    // Replaces the player's country set in Init: from here on the member is the army's owner, who
    // may be another country.
    m_pUnitCountry = m_army->GetOwner();
    if (!LoadForm("form_unitinfo", true))
        return true;
    CElement* unit = GetForm()->GetChild("group_unit");
    // Kept as members because the general event fills both groups again.
    m_stats = GetForm()->GetChild("group_stats");
    m_general = GetForm()->GetChild("group_general");
    if (const ArmySetting* setting = m_army->GetSetting()) {
        SetLabelOf(FindIn(unit, "lbl_item_name"), setting->name);
        SetImageOf(FindIn(unit, "img_unit"), FormatString("unit_%d.png", setting->id));
    }
    SetLabelOf(FindIn(unit, "lbl_pop"), std::to_string(m_army->GetPopulationCost()));
    FillStats();
    FillGeneral();
    return true;
}

void CSceneUnitInfo::FillStats()
{
    SetValue(m_stats, "group_hp", m_army->GetHP());
    SetValue(m_stats, "group_atk", m_army->GetAttack());
    SetValue(m_stats, "group_range", m_army->GetMaxRange());
    SetValue(m_stats, "group_def", m_army->GetDefense());
    // A defence has no movement, so its whole group is hidden. For other armies the value depends
    // on whether the army is at sea.
    const bool moves = !m_army->IsDefenseType();
    ShowElement(FindIn(m_stats, "group_move"), moves);
    if (moves)
        SetValue(m_stats, "group_move", m_army->GetMobility(m_army->IsAtSea()));
    SetCombatType(m_stats, "group_atk_type", m_army->GetAttackMode(), "attack_type_%d.png");
    SetCombatType(m_stats, "group_def_type", m_army->GetDefenseMode(), "defense_type_%d.png");
    // At sea the feats shown are those of the transport, if the army has a transport setting;
    // otherwise they are the army's own.
    const ArmySetting* feats = m_army->IsAtSea() && m_army->GetTransportSetting() ? m_army->GetTransportSetting()
                                                                                   : m_army->GetSetting();
    if (CElement* group = FindIn(m_stats, "group_feats"); group && feats)
        SetUnitFeats(group, feats->features);
}

// Also false for a null owner, so callers may use m_pUnitCountry after it in the same condition.
bool CSceneUnitInfo::OwnerActs() const
{
    return m_pUnitCountry && m_pUnitCountry->IsPlayerControlled();
}

// Runs on entry and again after a general is selected, so the name and the buttons are set for
// both cases, with a general and without.
void CSceneUnitInfo::FillGeneral()
{
    const CGeneral* general = m_army->GetGeneral();
    CElement* name = FindIn(m_general, "img_general_name");
    CElement* photo = FindIn(m_general, "img_general");
    CElement* add = FindIn(m_general, "img_add");
    CElement* button = FindIn(m_general, "btn_general");
    if (auto* image = dynamic_cast<CImage*>(name))
        image->SetGray(general == nullptr);
    ShowElement(name, general != nullptr);
    if (general) {
        ShowElement(photo ? photo->GetChild("gb_rank") : nullptr, true);
        if (photo)
            UpdateGeneralPhoto(photo, *general);
        if (const GeneralSetting* setting = general->GetSetting()) {
            SetImageOf(name, FormatString("bg_general_name_%d.png", setting->quality));
            if (auto* label = dynamic_cast<CLabel*>(FindIn(name, "lbl_general_name")))
                label->SetText(setting->eName);
            SetImageOf(FindIn(name, "img_general_type"), FormatString("icon_armytype_%d.png", setting->armyType));
        }
        ShowElement(add, false);
    }
    if (button) {
        // The button carries the general, or null, and GuiEvent_OnBtnGeneral decides by it what to
        // open. User data is not const, hence the cast.
        button->SetUserData(const_cast<CGeneral*>(general));
        const bool canAssign = OwnerActs() && m_pUnitCountry->HasFreeGeneralSlot() && !m_army->IsDefenseType();
        // With a general the button works for any army, since it only opens his details. Without
        // one it needs an owner who acts, a free slot and an army that is not a defence.
        button->SetEnabled(general != nullptr || canAssign);
        if (!general && !canAssign) {
            ShowElement(add, false);
            if (photo)
                photo->SetColor(kNoGeneralTint);
        }
    }
    CElement* disband = m_general ? m_general->GetChild("btn_disband") : nullptr;
    if (disband)
        disband->SetEnabled(OwnerActs() && m_pUnitCountry->CanDisbandArmy(m_army->GetAreaID()));
}

// Only asks the question. Nothing changes until the confirmation arrives.
void CSceneUnitInfo::GuiEvent_OnBtnDisband(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneUnitInfo&>(*scene).ShowMessageBox(BOX_DISBAND, "warning", "disband_the_army", false);
}

void CSceneUnitInfo::GuiEvent_OnBtnGeneral(CKernel* kernel, CElement* sender, CSceneBase*)
{
    // An army without a general leads on to the selection. The button is enabled in that case only
    // for a player-controlled owner, which is why the player's country is passed below.
    if (auto* general = static_cast<CGeneral*>(sender ? sender->GetUserData() : nullptr)) {
        CVarSet args;
        args.AddInt(0);
        args.AddPointer(general);
        kernel->OpenScene("SceneGeneralInfo", args);
        return;
    }
    OpenGeneralSelection(kernel, FindPlayerCountry(kernel));
}

void CSceneUnitInfo::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    // Other message boxes send the same code, so the id keeps their confirmation from disbanding
    // the army.
    if (kernel->QueryInt("MsgBoxId") == BOX_DISBAND)
        static_cast<CSceneUnitInfo&>(*scene).Disband();
}

void CSceneUnitInfo::Disband()
{
    if (!m_army || IsClosing())
        return;
    // Read before the command, because the army may be gone once it has run. From there on only
    // this id is used and not m_army.
    const int areaId = m_army->GetAreaID();
    // The owner's own check: an army of another country, a defence or a kept army stays.
    if (!OwnerActs() || !m_pUnitCountry->CanDisbandArmy(areaId)) {
        LogInfo("SceneUnitInfo: the army on area %d may not be disbanded", areaId);
        return;
    }
    BattleCommand command;
    command.type = BattleCommand::DISBAND_ARMY;
    // The command concerns a single area, so both fields hold the same id.
    command.a = command.b = areaId;
    if (!m_pUnitCountry->ExecuteCommand(command, false, false)) {
        // The check above passed: the battle refusing now is a fault, and the army still stands.
        LogError("SceneUnitInfo: the battle refused to disband the army on area %d", areaId);
        return;
    }
    // Selects the area again after its army has left, so that listeners can show its new state.
    GetKernel()->FireEvent("SelectArea", areaId);
    GetKernel()->CloseSceneInstance(this);
}

void CSceneUnitInfo::OnEventSelectGeneral(CKernel*, const char*, intptr_t, void* userData)
{
    // The void pointer is cast to the base class first and then down, so that the address stays
    // right even if the base does not lie at the start of the object.
    auto& self = *static_cast<CSceneUnitInfo*>(static_cast<CSceneBase*>(userData));
    // The event can arrive when the form failed to load or the scene is already closing. In both
    // cases there is nothing to refill.
    if (!self.GetForm() || !self.m_army || self.IsClosing())
        return;
    self.FillStats();
    self.FillGeneral();
}
