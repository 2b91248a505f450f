/*
 * Lists the achievements of one conquest and runs the mark that tells the conquest map one can be
 * claimed. OpenConquestAchievements hands the conquest's setting over as a pointer, OnEntry lists
 * its achievement type through the base class, and ShowPrizes fills in what is special to a
 * conquest row.
 */
#include "framework/scenes/conquest/SceneConquestAchievement.h"

#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/scenes/base/ControlFill.h"
#include "gui/controls/Animation.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

bool CSceneConquestAchievement::Init(CKernel* kernel)
{
    CSceneAchievementList::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_tips", GuiEvent_OnBtnEquipTips);
    return true;
}

bool CSceneConquestAchievement::OnEntry(const CVarSet& args)
{
    // The pointer is read only when there is exactly one argument; any other count is treated like
    // a missing conquest.
    const auto* conquest = args.Count() == 1 ? static_cast<const ConquerSetting*>(args.GetPointer(0)) : nullptr;
    if (!conquest || !GetAchievements()) {
        LoadForm("form_conquestachievement", true);
        LogError("conquest achievements: opened without a conquest or without achievements");
        return true;
    }
    if (ShowList(conquest->achievementType))
        LogInfo("conquest achievements: conquest %d, %zu listed", conquest->id, GetRows().size());
    return true;
}

void CSceneConquestAchievement::ShowPrizes(CElement* row, const AchievementSetting& setting)
{
    SetLabelOf(row->FindChild("lbl_conqueststar"), GetKernel()->GetText(FormatString("conqueststar_%d", setting.parameter)));
    // A prize id of 0 or below means no equipment, and the row's equipment background is hidden.
    const bool hasEquipment = setting.prizeEquipmentId > 0;
    ShowElement(row->FindChild("bg_equipment"), hasEquipment);
    if (hasEquipment)
        SetImageOf(row->FindChild("img_equipment"), FormatString("Equipment_%d.png", setting.prizeEquipmentId));
}

void OpenConquestAchievements(CKernel* kernel, const ConquerSetting* conquest)
{
    if (!conquest)
        return;
    CVarSet args;
    // The cast only satisfies the argument list's pointer type: OnEntry takes the setting back as
    // const, and it must stay valid until then.
    args.AddPointer(const_cast<ConquerSetting*>(conquest));
    kernel->OpenScene("SceneConquestAchievement", args);
}

void ShowConquestAchievementMark(CKernel* kernel, CElement* mark, const ConquerSetting* conquest)
{
    // The cast also gives null for a null element, so a form without the mark is passed over.
    auto* animation = dynamic_cast<CAnimation*>(mark);
    if (!animation)
        return;
    const bool waiting = conquest && HasAchievementToClaim(CGame(*kernel).GetAchievements(), conquest->achievementType);
    animation->SetVisible(waiting);
    if (waiting) {
        animation->Reset();
        animation->Play();
    } else {
        animation->Stop();
    }
}
