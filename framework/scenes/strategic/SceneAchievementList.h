#pragma once

#include "framework/progress/EntityAchievement.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <string>
#include <vector>

class CRepeater;
struct AchievementSetting;

// The achievements of one type as a list with their rewards, one row each: gold, medals, the first
// prize item and what the kind of list adds. A finished one is claimed with its row's "btn_get",
// which pays it and turns the button into the claimed cup; a running one's button is dimmed. When
// none is left to claim the list fires EVENT_CLOSED so the screen below drops its mark. A tip
// button tells what a row's equipment prize does.
class CSceneAchievementList : public CSceneFormBase {
public:
    static constexpr const char* EVENT_CLOSED = "EventCloseAchieve";
    static constexpr const char* CLAIMED_IMAGE = "icon_achievement_cup.png";
    static constexpr float kRunningBrightness = 0.7f;
    static constexpr float kRunningMarkBrightness = 0.1f;
    // The tip sits this far from the top left of the row that was tapped.
    static constexpr float kTipOffsetX = 542;
    static constexpr float kTipOffsetY = 85;
    static constexpr float kTipHoldSeconds = 2;

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    // A release anywhere takes the tip away.
    void OnTouchEnded(CKernel* kernel, int id, float x, float y) override;

    int GetType() const { return m_type; }
    const std::vector<const CEntityAchievement::Record*>& GetRows() const { return m_rows; }
    // Claims the achievement of the row; false when it is not finished.
    bool Claim(int row);
    // Tells what the row's equipment prize does; a row without one only flashes the panel.
    void ShowEquipTip(int row);

protected:
    CSceneAchievementList(std::string name, std::string formName)
        : CSceneFormBase(std::move(name)), m_formName(std::move(formName))
    {
    }

    // Loads the form and lists the achievements of the type; false when the form did not load.
    bool ShowList(int type);
    // The row's own prizes; the shared gold, medals and first item are shown already.
    virtual void ShowPrizes(CElement* row, const AchievementSetting& setting) = 0;
    // The panel fades in over the row, holds and fades out.
    void FlashTip(int row);
    // Null outside the list.
    const AchievementSetting* SettingOfRow(int row) const;
    CElement* GetTip() const { return m_tip; }
    CEntityAchievement* GetAchievements() const { return m_achievements; }

    static void GuiEvent_OnBtnEquipTips(CKernel* kernel, CElement* sender, CSceneBase* scene);

private:
    static void GuiEvent_OnBtnGet(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void ShowRows();
    void ShowAwards(CElement* row, const AchievementSetting& setting);
    void ShowState(CElement* row, int status);

    std::string m_formName;
    CEntityAchievement* m_achievements = nullptr;
    int m_type = 0;
    std::vector<const CEntityAchievement::Record*> m_rows;
    CRepeater* m_list = nullptr;
    CElement* m_tip = nullptr;
};

// Whether the type has an achievement finished and not yet claimed.
bool HasAchievementToClaim(const CEntityAchievement* achievements, int type);
