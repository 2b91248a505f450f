/*
 * Fills the rows of a campaign's achievement list with their star counts and prizes and answers
 * the prize tip buttons. The list itself comes from the base class: OnEntry hands it the
 * achievement type, and ShowPrizes overrides its hook for filling in a row's prizes. A click on a
 * princess tip button is traced from the button to its row, and from the row to the setting that
 * names the prize.
 */
#include "framework/scenes/strategic/SceneScenarioAchievement.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/scenes/base/ControlFill.h"
#include "framework/scenes/base/DescriptionTexts.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/controls/Label.h"
#include "gui/elements/UITools.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"

#include <string>

bool CSceneScenarioAchievement::Init(CKernel* kernel)
{
    CSceneAchievementList::Init(kernel);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_equip_tips", GuiEvent_OnBtnEquipTips);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_princess_tips", GuiEvent_OnBtnPrincessTips);
    return true;
}

bool CSceneScenarioAchievement::OnEntry(const CVarSet& args)
{
    // The form is loaded even when the list cannot be shown, so the screen still opens with its
    // form and the cause goes to the log.
    if (args.Count() != 1 || !GetAchievements()) {
        LoadForm("form_scenarioAchievement", true);
        LogError("campaign achievements: opened without an achievement type or without achievements");
        return true;
    }
    ShowList(args.GetInt(0));
    return true;
}

void CSceneScenarioAchievement::ShowPrizes(CElement* row, const AchievementSetting& setting)
{
    if (auto* stars = dynamic_cast<CLabel*>(row->FindChild("lbl_star")))
        stars->SetString(std::to_string(setting.num));
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    // An id of 0 or less means no prize and is not looked up. An id without a setting also gives
    // null, and both cases hide the prize box below.
    const EquipmentSetting* equipment =
        data && setting.prizeEquipmentId > 0 ? data->GetEquipmentSetting(setting.prizeEquipmentId) : nullptr;
    CElement* equipmentPrize = row->FindChild("bg_equip");
    ShowElement(equipmentPrize, equipment != nullptr);
    if (equipment) {
        SetImageOf(FindIn(equipmentPrize, "img_equip"), FormatString("Equipment_%d.png", equipment->id));
        SetLabelOf(FindIn(equipmentPrize, "lbl_equip"), GetKernel()->GetText(equipment->name.c_str()));
    }
    const PrincessSetting* princess =
        data && setting.prizePrincessId > 0 ? data->GetPrincessSetting(setting.prizePrincessId) : nullptr;
    CElement* princessPrize = row->FindChild("bg_princess");
    ShowElement(princessPrize, princess != nullptr);
    if (princess) {
        // The picture goes by the princess's type, not her id: type 3 loads "Princess_3.png". The
        // equipment picture above goes by id.
        SetTextureOf(FindIn(princessPrize, "img_princess"), FormatString("image/princess/Princess_%d.png", princess->type));
        SetLabelOf(FindIn(princessPrize, "lbl_princess"), GetKernel()->GetText(princess->name.c_str()));
    }
}

void CSceneScenarioAchievement::ShowPrincessTip(int row)
{
    const AchievementSetting* setting = SettingOfRow(row);
    if (!setting)
        return;
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    const int princessId = setting->prizePrincessId;
    const PrincessSetting* princess = data && princessId > 0 ? data->GetPrincessSetting(princessId) : nullptr;
    // The tip's texts are changed only when there is a princess to describe; the flash below runs
    // either way for a row that has a setting.
    if (princess && GetTip()) {
        SetLabelOf(FindIn(GetTip(), "lbl_list_name"), GetKernel()->GetText(FormatString("princess_%d", princess->type)));
        SetPrincessDescLabel(GetKernel(), FindIn(GetTip(), "lbl_list_desc"), *princess);
    }
    FlashTip(row);
}

void CSceneScenarioAchievement::GuiEvent_OnBtnPrincessTips(CKernel*, CElement* sender, CSceneBase* scene)
{
    // The button knows nothing of its place in the list, so the row is found from it; a sender
    // outside a row is ignored.
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneScenarioAchievement*>(scene)->ShowPrincessTip(row->GetIndex());
}
