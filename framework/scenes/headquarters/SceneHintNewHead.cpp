/*
 * Shows a pop-up for one newly won general, princess or piece of equipment. Announce packs the
 * kind and id into arguments and opens the scene; OnEntry checks them, loads the form and calls
 * the Show method of that kind, which hides the parts of the other two. The handlers for
 * achievement events lead into the same Announce. m_closable holds back every close request until
 * the animation's end, or ShowEquipment, sets it.
 */
#include "framework/scenes/headquarters/SceneHintNewHead.h"

#include "framework/data/DataSystem.h"
#include "framework/progress/EntityAchievement.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/battle/BattlePanels.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

namespace {

// The event's argument is the equipment id itself, not a pointer.
void OnAchievementEquipment(CKernel* kernel, const char*, intptr_t equipmentId, void*)
{
    CSceneHintNewHead::Announce(kernel, CSceneHintNewHead::KIND_EQUIPMENT, int(equipmentId));
}

void OnAchievementPrincess(CKernel* kernel, const char*, intptr_t group, void*)
{
    CSceneHintNewHead::Announce(kernel, CSceneHintNewHead::KIND_PRINCESS, int(group));
}

} // namespace

void AnnounceAchievementPrizes(CSceneBase& scene)
{
    scene.RegisterEvent(CEntityAchievement::EVENT_NEW_EQUIPMENT, OnAchievementEquipment);
    scene.RegisterEvent(CEntityAchievement::EVENT_NEW_PRINCESS, OnAchievementPrincess);
}

void CSceneHintNewHead::Announce(CKernel* kernel, int kind, int id)
{
    CVarSet args;
    args.AddInt(kind);
    args.AddInt(id);
    if (!kernel->OpenScene("SceneHintNewHead", args))
        LogError("the new-item pop-up did not open for kind %d, id %d", kind, id);
}

bool CSceneHintNewHead::Init(CKernel*)
{
    // Both buttons share one handler, so neither gets round the m_closable test in OnBack.
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_ok", GuiEvent_OnBtnOk);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_close", GuiEvent_OnBtnOk);
    RegisterGuiEvent(GUI_NOTIFY_ANIMATION_END, "anim_obtain", GuiEvent_OnAnimationEnd);
    return true;
}

bool CSceneHintNewHead::OnEntry(const CVarSet& args)
{
    // With fewer than two arguments no form is loaded, yet the entry counts as successful.
    if (args.Count() < 2)
        return true;
    const int kind = args.GetInt(0);
    const int id = args.GetInt(1);
    // The kinds run from 0 to 2 without a gap, so this range test is enough and the switch's
    // default can only mean equipment.
    if (kind < KIND_GENERAL || kind > KIND_EQUIPMENT) {
        LogError("new-item pop-up: unknown kind %d", kind);
        return true;
    }
    if (!LoadForm("form_hintnewhead", true))
        return true;
    switch (kind) {
    case KIND_GENERAL:
        ShowGeneral(id);
        break;
    case KIND_PRINCESS:
        ShowPrincess(id);
        break;
    default:
        ShowEquipment(id);
        break;
    }
    LogInfo("new-item pop-up: kind %d, id %d", kind, id);
    GetKernel()->PlaySound("sfx_lvup2.wav");
    return true;
}

void CSceneHintNewHead::ShowGeneral(int generalId)
{
    // Stored before the lookup, so GetGeneralId returns the id even when no settings row exists
    // for it.
    m_generalId = generalId;
    ShowElement(GetControl<CElement>("img_bg_princess"), false);
    ShowElement(GetControl<CElement>("img_bg_equipment"), false);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const GeneralSetting* general = data ? data->GetGeneralSetting(generalId) : nullptr;
    if (!general)
        return;
    UpdateGeneralPhoto(GetKernel(), GetControl<CElement>("img_general"), general);
    SetGeneralNameCard(GetKernel(), GetControl<CElement>("img_name"), general);
}

void CSceneHintNewHead::ShowPrincess(int group)
{
    ShowElement(GetControl<CElement>("group_bg_general"), false);
    ShowElement(GetControl<CElement>("img_bg_equipment"), false);
    // Group 0 names no princess: the picture and name stay as the form has them.
    if (group == 0)
        return;
    CElement* picture = GetControl<CElement>("img_princess");
    SetTextureOf(picture, FormatString("image/princess/Princess_%d.png", group));
    SetLabelOf(FindIn(picture, "lbl_name"), GetKernel()->GetText(FormatString("princess_%d", group)));
}

void CSceneHintNewHead::ShowEquipment(int equipmentId)
{
    ShowElement(GetControl<CElement>("group_bg_general"), false);
    ShowElement(GetControl<CElement>("img_bg_princess"), false);
    // Nothing plays, so nothing would ever make the pop-up closable: it is closable at once.
    ShowElement(GetControl<CElement>("anim_obtain"), false);
    m_closable = true;
    // Id 0 leaves the form's own picture in place.
    if (equipmentId != 0)
        SetImageOf(GetControl<CElement>("img_equipment"), FormatString("Equipment_%d.png", equipmentId));
}

// Returns true even when it refuses to close, so the caller gets the same answer in both cases.
bool CSceneHintNewHead::OnBack(CKernel* kernel)
{
    if (m_closable)
        kernel->CloseSceneInstance(this);
    return true;
}

void CSceneHintNewHead::GuiEvent_OnBtnOk(CKernel* kernel, CElement*, CSceneBase* scene)
{
    scene->OnBack(kernel);
}

// For a general or a princess this is what unlocks closing.
void CSceneHintNewHead::GuiEvent_OnAnimationEnd(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneHintNewHead*>(scene)->m_closable = true;
}
