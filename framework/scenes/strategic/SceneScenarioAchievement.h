#pragma once

#include "framework/scenes/strategic/SceneAchievementList.h"

// "SceneScenarioAchievement": a campaign's achievements; each row shows the stars that finish it
// and an equipment or princess prize whose tip button tells what it does. Argument: exactly one
// int, the achievement type of the campaign.
class CSceneScenarioAchievement : public CSceneAchievementList {
public:
    CSceneScenarioAchievement() : CSceneAchievementList("SceneScenarioAchievement", "form_scenarioAchievement") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;

    // Tells what the row's princess prize does; a row without one only flashes the panel.
    void ShowPrincessTip(int row);

private:
    static void GuiEvent_OnBtnPrincessTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowPrizes(CElement* row, const AchievementSetting& setting) override;
};
