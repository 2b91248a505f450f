#include "framework/scenes/strategic/SceneScenarioArea.h"

#include "framework/data/CampaignRecords.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/StoreReview.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/PublicMethod.h"
#include "framework/scenes/strategic/ListRow.h"
#include "framework/scenes/strategic/MapTacticalFeature.h"
#include "framework/scenes/strategic/SceneScenarioAchievement.h"
#include "gui/controls/Label.h"
#include "gui/controls/Repeater.h"
#include "gui/controls/ScrollViewer.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

namespace {

constexpr int kCoverSaveBox = 0;
// The index of the last open stage from which a won stage may ask for a rating.
constexpr int kReviewAfterStages = 3;

std::string Numbered(const char* prefix, int id)
{
    return prefix + std::to_string(id);
}

} // namespace

void CSceneScenarioArea::InitScene(CKernel* kernel)
{
    m_domination = CGame(*kernel).GetDomination();
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_selectStage", GuiEvent_OnBtnSelectStage);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_enterStage", GuiEvent_OnBtnEnterStage);
    RegisterGuiEvent(GUI_NOTIFY_CODE, "10000", GuiEvent_OnConfirmed);
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_reward", GuiEvent_OnBtnReward);
    RegisterEvent(CSceneScenarioAchievement::EVENT_CLOSED, Event_OnAchievementsClosed);
}

bool CSceneScenarioArea::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioArea", true))
        return true;
    CEntityFeatureMap* map = GetFeatureMap();
    ShowFullWorldMap(1, 1);
    map->SetTouchEnabled(false);
    const CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    m_campaign = m_domination && args.Count() >= 1 ? m_domination->GetCampaign(args.GetInt(0)) : nullptr;
    if (!m_campaign || !data) {
        LogError("campaign area: no campaign %d to show", args.Count() >= 1 ? args.GetInt(0) : 0);
        return true;
    }
    m_domination->RefreshState();
    SetTitle(Numbered("campaign_name_", m_campaign->id));
    for (int stageId : m_campaign->setting->stageId) {
        if (const CDominationStage* stage = m_domination->GetDominationStage(stageId))
            m_stages.push_back(stage);
    }
    m_rows = GetControl<CRepeater>("rpt_stages");
    FillStageList();
    ShowAchievementMark();
    int lastUnlocked = -1;
    for (size_t i = 0; i < m_stages.size(); ++i) {
        if (m_stages[i]->unlocked)
            lastUnlocked = int(i);
    }
    if (lastUnlocked >= 0) {
        auto* list = GetControl<CScrollViewer>("sclv_stages");
        if (list && lastUnlocked >= kVisibleStages)
            list->ScrollBy(0, kStageRowHeight * float(lastUnlocked), true);
        SelectStage(lastUnlocked);
    }
    // A stage just won, well into a campaign: a good moment to ask for a rating.
    const bool afterAWin = args.Count() >= 2 && args.GetType(1) == VAR_TYPE_BOOL && args.GetBool(1);
    if (afterAWin && lastUnlocked >= kReviewAfterStages && m_campaign->id >= 1)
        RequestStoreReview();
    return true;
}

void CSceneScenarioArea::FillStageList()
{
    if (!m_rows)
        return;
    m_rows->SetItemCount(int(m_stages.size()));
    for (size_t i = 0; i < m_stages.size(); ++i) {
        const CDominationStage& stage = *m_stages[i];
        CRepeaterItem* row = m_rows->GetItem(int(i));
        if (auto* name = dynamic_cast<CLabel*>(row->FindChild("lbl_stageName")))
            name->SetText(Numbered("stage_name_", stage.id));
        if (auto* number = dynamic_cast<CLabel*>(row->FindChild("lbl_stageNumber")))
            number->SetString(std::to_string(i + 1));
        if (CElement* select = row->FindChild("btn_selectStage"))
            select->SetEnabled(stage.unlocked);
        if (CElement* lock = row->FindChild("img_lock"))
            lock->SetVisible(!stage.unlocked);
        if (auto* stars = dynamic_cast<CRepeater*>(row->FindChild("rpt_stars")))
            stars->SetItemCount(stage.unlocked ? stage.stars : 0);
        if (CElement* enter = row->FindChild("btn_enterStage"))
            enter->SetVisible(false);
    }
}

bool CSceneScenarioArea::SelectStage(int index)
{
    if (index < 0 || size_t(index) >= m_stages.size() || !m_stages[size_t(index)]->unlocked)
        return false;
    const CDominationStage* stage = m_stages[size_t(index)];
    for (int i = 0; m_rows && i < m_rows->GetItemCount(); ++i) {
        if (CElement* enter = m_rows->GetItem(i)->FindChild("btn_enterStage"))
            enter->SetVisible(i == index);
    }
    if (stage == m_selected)
        return true;
    m_selected = stage;
    m_tactical = ShowTacticalOverview(m_tactical, stage->id, m_tactical != nullptr);
    if (auto* name = GetControl<CLabel>("lbl_name"))
        name->SetText(Numbered("stage_name_", stage->id));
    if (auto* intro = GetControl<CLabel>("lbl_desc"))
        intro->SetText(Numbered("stage_intro_", stage->id));
    GetKernel()->PlaySound("sfx_flip.wav");
    return true;
}

void CSceneScenarioArea::EnterStage()
{
    CDataSystem* data = CDataSystem::FromKernel(*GetKernel());
    if (!m_selected || !data)
        return;
    if (!data->CheckBattleFile(1, m_selected->id)) {
        LogError("campaign area: the battle file of stage %d does not pass its check", m_selected->id);
        return;
    }
    if (data->HasSave(1, 0)) {
        ShowMessageBox(kCoverSaveBox, "warning", "cover_desc", false);
        return;
    }
    StartBattle(GetKernel(), 1, m_selected->id, 1, "");
}

void CSceneScenarioArea::ShowAchievementMark()
{
    const int type = m_campaign ? m_campaign->setting->achievementType : 0;
    if (CElement* reward = GetControl<CElement>("btn_reward"))
        reward->SetVisible(type > 0);
    const CEntityAchievement* achievements = CGame(*GetKernel()).GetAchievements();
    if (CElement* mark = GetControl<CElement>("img_achieve"))
        mark->SetVisible(HasAchievementToClaim(achievements, type));
}

bool CSceneScenarioArea::OnBack(CKernel* kernel)
{
    CVarSet campaign;
    if (m_campaign)
        campaign.AddInt(m_campaign->id);
    return kernel->ShowLoading("SceneScenarioMap", campaign, false);
}

void CSceneScenarioArea::GuiEvent_OnBtnSelectStage(CKernel*, CElement* sender, CSceneBase* scene)
{
    if (const CRepeaterItem* row = ListRowOf(sender))
        static_cast<CSceneScenarioArea*>(scene)->SelectStage(row->GetIndex());
}

void CSceneScenarioArea::GuiEvent_OnBtnEnterStage(CKernel*, CElement*, CSceneBase* scene)
{
    static_cast<CSceneScenarioArea*>(scene)->EnterStage();
}

void CSceneScenarioArea::GuiEvent_OnConfirmed(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const auto* area = static_cast<CSceneScenarioArea*>(scene);
    if (kernel->QueryInt("MsgBoxId") == kCoverSaveBox && area->m_selected)
        StartBattle(kernel, 1, area->m_selected->id, 1, "");
}

void CSceneScenarioArea::GuiEvent_OnBtnReward(CKernel* kernel, CElement*, CSceneBase* scene)
{
    const auto* area = static_cast<CSceneScenarioArea*>(scene);
    if (!area->m_campaign)
        return;
    CVarSet type;
    type.AddInt(area->m_campaign->setting->achievementType);
    CSceneTmpForm::OpenSceneAnimated(kernel, "SceneScenarioAchievement", scene, type);
}

void CSceneScenarioArea::Event_OnAchievementsClosed(CKernel*, const char*, intptr_t argument, void* scene)
{
    if (argument != 0)
        static_cast<CSceneScenarioArea*>(static_cast<CSceneBase*>(scene))->ShowAchievementMark();
}

bool ShowScenarioAreaOfStage(CKernel* kernel, int stageId, bool won)
{
    const CDataSystem* data = CDataSystem::FromKernel(*kernel);
    const StageSetting* stage = data ? data->GetStageSetting(stageId) : nullptr;
    const CampaignSetting* campaign = stage ? data->GetCampaignSetting(stage->campaign) : nullptr;
    if (!campaign)
        return false;
    CVarSet args;
    args.AddInt(campaign->id);
    args.AddBool(won);
    return kernel->ShowLoading("SceneScenarioArea", args, false);
}
