/*
 * Looks up the stage it was entered with, shows its overview, title and briefing over a world map
 * that takes no touches, and keeps the stage in m_stage for both ways out. Starting hands the
 * stage's id to StartBattle, and going back hands its campaign to the scenario map.
 */
#include "framework/scenes/strategic/SceneScenarioStage.h"

#include "framework/data/CampaignRecords.h"
#include "framework/game/Game.h"
#include "framework/progress/EntityDomination.h"
#include "framework/scenes/base/PublicMethod.h"
#include "gui/controls/Label.h"
#include "utility/Log.h"
#include "utility/Var.h"

#include <string>

void CSceneScenarioStage::InitScene(CKernel*)
{
    RegisterGuiEvent(GUI_NOTIFY_CLICK, "btn_start", GuiEvent_OnBtnStart);
}

bool CSceneScenarioStage::OnEntry(const CVarSet& args)
{
    if (!LoadForm("form_scenarioStage", true))
        return true;
    const CEntityDomination* domination = CGame(*GetKernel()).GetDomination();
    const int stageId = args.Count() >= 1 ? args.GetInt(0) : 0;
    m_stage = domination ? domination->GetDominationStage(stageId) : nullptr;
    CEntityFeatureMap* map = GetFeatureMap();
    ShowFullWorldMap(1, 1);
    map->SetTouchEnabled(false);
    // The map is already up by now; with m_stage null the start button does nothing.
    if (!m_stage) {
        LogError("stage screen: no stage %d to show", stageId);
        return true;
    }
    ShowTacticalOverview(nullptr, m_stage->id, false);
    // The text keys are built from the id: stage 1203 uses "stage_name_1203" and
    // "stage_intro_1203".
    SetTitle("stage_name_" + std::to_string(m_stage->id));
    if (auto* intro = GetControl<CLabel>("lbl_desc"))
        intro->SetText("stage_intro_" + std::to_string(m_stage->id));
    return true;
}

bool CSceneScenarioStage::OnBack(CKernel* kernel)
{
    // Left empty when there is no stage or campaign, and the scenario map then makes its default
    // selection.
    CVarSet campaign;
    if (m_stage && m_stage->setting->campaign > 0)
        campaign.AddInt(m_stage->setting->campaign);
    return kernel->ShowLoading("SceneScenarioMap", campaign, false);
}

void CSceneScenarioStage::GuiEvent_OnBtnStart(CKernel* kernel, CElement*, CSceneBase* scene)
{
    if (const CDominationStage* stage = static_cast<CSceneScenarioStage*>(scene)->m_stage)
        StartBattle(kernel, 1, stage->id, 1, "");
}
