#include "framework/scenes/strategic/SceneScenarioAchievement.h"

#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/scenes/headquarters/SceneHintNewHead.h"
#include "framework/scenes/strategic/ListRow.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

void ShowNumber(CElement* row, const char* id, int value)
{
    if (auto* label = dynamic_cast<CLabel*>(row->FindChild(id)))
        label->SetString(std::to_string(value));
}

} // namespace

bool HasAchievementToClaim(const CEntityAchievement* achievements, int type)
{
    if (!achievements || type < 1)
        return false;
    for (const CEntityAchievement::Record* record : achievements->GetAchievementsByType(type)) {
        if (record->status == CEntityAchievement::STATUS_FINISHED)
            return true;
    }
    return false;
}

bool CSceneScenarioAchievement::Init(CKernel* kernel)
{
    m_achievements = CGame(*kernel).GetAchievements();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "inner_winbtn_close", GuiEvent_OnBtnClose);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_get", GuiEvent_OnBtnGet);
    AnnounceAchievementPrizes(*this);
    return true;
}

bool CSceneScenarioAchievement::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioAchievement", true))
        return true;
    if (args.Count() != 1 || !m_achievements) {
        LogError("campaign achievements: opened without an achievement type or without achievements");
        return true;
    }
    m_type = args.GetInt(0);
    m_rows = m_achievements->GetAchievementsByType(m_type);
    m_list = GetControl<CRepeater>("rpt_rewards");
    if (m_list)
        m_list->SetItemCount(int(m_rows.size()));
    ShowRows();
    return true;
}

void CSceneScenarioAchievement::ShowRows()
{
    for (int i = 0; m_list && i < m_list->GetItemCount(); ++i) {
        const CEntityAchievement::Record& record = *m_rows[size_t(i)];
        const AchievementSetting& setting = *record.setting;
        CElement* row = m_list->GetItem(i);
        ShowNumber(row, "lbl_star", setting.num);
        ShowNumber(row, "lbl_gold", setting.prizeGold);
        ShowNumber(row, "lbl_medal", setting.prizeMedals);
        const bool finished = record.status == CEntityAchievement::STATUS_FINISHED;
        const bool closed = record.status == CEntityAchievement::STATUS_CLOSED;
        if (CElement* claim = row->FindChild("btn_get")) {
            claim->SetEnabled(finished);
            claim->SetVisible(!closed);
        }
        if (CElement* claimed = row->FindChild("img_ok"))
            claimed->SetVisible(closed);
        if (CElement* lock = row->FindChild("img_lock"))
            lock->SetVisible(!finished && !closed);
    }
}

bool CSceneScenarioAchievement::Claim(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)]->status != CEntityAchievement::STATUS_FINISHED)
        return false;
    m_achievements->CloseAchievement(m_rows[size_t(row)]->id);
    ShowRows();
    if (!HasAchievementToClaim(m_achievements, m_type))
        GetKernel()->FireEvent(EVENT_CLOSED, 1);
    return true;
}

void CSceneScenarioAchievement::GuiEvent_OnBtnGet(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneScenarioAchievement*>(scene)->Claim(row->GetIndex());
}
