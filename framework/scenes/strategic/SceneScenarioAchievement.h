#pragma once

#include "framework/progress/EntityAchievement.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CRepeater;

// "SceneScenarioAchievement": a campaign's achievements with their rewards, one row each: stars,
// gold, medals, the first prize item, and an equipment or princess prize whose tip button tells
// what it does. A finished one is claimed with its row's "btn_get", which pays it and turns the
// button into the claimed cup; a running one's button is dimmed. When none is left to claim the
// screen fires EVENT_CLOSED so the campaign screen drops its mark. Argument: exactly one int, the
// achievement type of the campaign.
class CSceneScenarioAchievement : public CSceneFormBase {
public:
    static constexpr const char* EVENT_CLOSED = "EventCloseAchieve";
    static constexpr const char* CLAIMED_IMAGE = "icon_achievement_cup.png";
    static constexpr float kRunningBrightness = 0.7f;
    static constexpr float kRunningMarkBrightness = 0.1f;
    // The tip sits this far from the top left of the row that was tapped.
    static constexpr float kTipOffsetX = 542;
    static constexpr float kTipOffsetY = 85;
    static constexpr float kTipHoldSeconds = 2;

    CSceneScenarioAchievement() : CSceneFormBase("SceneScenarioAchievement") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;
    // A release anywhere takes the tip away.
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    const std::vector<const CEntityAchievement::Record*>& GetRows() const { return m_rows; }
    // Claims the achievement of the row; false when it is not finished.
    bool Claim(int row);
    // Tells what the row's equipment or princess prize does; a row without one only flashes the
    // panel.
    void ShowEquipTip(int row);
    void ShowPrincessTip(int row);

private:
    static void GuiEvent_OnBtnGet(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEquipTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnPrincessTips(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowRows();
    void ShowPrizes(CElement* row, const AchievementSetting& setting);
    void ShowState(CElement* row, int status);
    // The panel fades in over the row, holds and fades out.
    void FlashTip(int row);

    CEntityAchievement* m_achievements = nullptr;
    int m_type = 0;
    std::vector<const CEntityAchievement::Record*> m_rows;
    CRepeater* m_list = nullptr;
    CElement* m_tip = nullptr;
};

// Whether the type has an achievement finished and not yet claimed.
bool HasAchievementToClaim(const CEntityAchievement* achievements, int type);
