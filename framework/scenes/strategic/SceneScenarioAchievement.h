#pragma once

#include "framework/progress/EntityAchievement.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CRepeater;

// "SceneScenarioAchievement": a campaign's achievements with their rewards, one row each. A
// finished one is claimed with its row's "btn_get", which pays it and shows its successor; when
// none is left to claim the screen fires EVENT_CLOSED so the campaign screen drops its mark.
// Argument: exactly one int, the achievement type of the campaign.
class CSceneScenarioAchievement : public CSceneFormBase {
public:
    static constexpr const char* EVENT_CLOSED = "EventCloseAchieve";

    CSceneScenarioAchievement() : CSceneFormBase("SceneScenarioAchievement") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    const std::vector<const CEntityAchievement::Record*>& GetRows() const { return m_rows; }
    // Claims the achievement of the row; false when it is not finished.
    bool Claim(int row);

private:
    static void GuiEvent_OnBtnGet(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowRows();

    CEntityAchievement* m_achievements = nullptr;
    int m_type = 0;
    std::vector<const CEntityAchievement::Record*> m_rows;
    CRepeater* m_list = nullptr;
};

// Whether the type has an achievement finished and not yet claimed.
bool HasAchievementToClaim(const CEntityAchievement* achievements, int type);
