#pragma once

#include "framework/scenes/strategic/SceneFeatureMap.h"

#include <vector>

class CEntityDomination;
class CMapTacticalFeature;
class CLabel;
class CRepeater;
struct CDominationCampaign;
struct CDominationStage;

// One campaign on the full-scale world map: its stages in a list on the left, each under its
// campaign's badge (locked ones with a lock, won ones with their stars), the selected stage's
// tactical overview on the map and its briefing. "btn_enterStage" starts the selected stage's
// battle; "btn_reward" opens the campaign's achievements. Arguments: the campaign id, and
// optionally true when the player comes back from a won stage battle. Back returns to the scenario map with
// this campaign selected.
class CSceneScenarioArea : public CSceneFeatureMap {
public:
    // A list of more stages than this scrolls to the last unlocked one.
    static constexpr int kVisibleStages = 6;
    static constexpr float kStageRowHeight = 110;
    // The list's height per stage, and the frame its background adds round it.
    static constexpr float kStageListRowHeight = 109.5f;
    static constexpr float kStageListFrame = 4;

    CSceneScenarioArea() : CSceneFeatureMap("SceneScenarioArea") {}

    bool OnEntry(const CVarSet& args) override;
    bool OnBack(CKernel* kernel) override;
    // The list's room and the briefing's wrapping follow the window's new shape.
    void OnScreenResized(CKernel* kernel) override;

    const CDominationCampaign* GetCampaign() const { return m_campaign; }
    const std::vector<const CDominationStage*>& GetStages() const { return m_stages; }
    const CDominationStage* GetSelectedStage() const { return m_selected; }
    CMapTacticalFeature* GetTacticalMap() const { return m_tactical; }
    // Shows the stage of the list (its overview, name and briefing); a locked stage is refused.
    bool SelectStage(int index);
    // Starts the selected stage's battle, after asking when a campaign save would be replaced.
    void EnterStage();

protected:
    void InitScene(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnSelectStage(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnEnterStage(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnConfirmed(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnReward(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void Event_OnAchievementsClosed(CKernel* kernel, const char* name, intptr_t argument, void* scene);
    // The achievements button of a campaign that has them, marked while one waits to be claimed.
    void ShowAchievementMark();
    void FillStageList();
    // The list as tall as its rows, and no taller than the screen below its top.
    void FitStageListToItsRows();
    // The briefing's box grows over the map when the briefing wraps onto more lines than the box
    // holds, as a long one does in a narrow window; it never shrinks below its laid-out height.
    void FitStageInfoToItsBriefing(const CLabel& intro);
    // The chosen row's enter button slides in beside its stage; the row given up sends its own away.
    void SlideRows(int selectedIndex);
    // After the first choice: the overview washes out, glides to the stage's and washes in, the
    // stage buttons disabled meanwhile.
    void ChangeOverview(int stageId);
    // Only unlocked stages are ever enabled.
    void EnableStageButtons(bool enabled);

    CEntityDomination* m_domination = nullptr;
    const CDominationCampaign* m_campaign = nullptr;
    std::vector<const CDominationStage*> m_stages;
    const CDominationStage* m_selected = nullptr;
    CMapTacticalFeature* m_tactical = nullptr;
    CRepeater* m_rows = nullptr;
    float m_stageInfoHeight = 0;
};

// The screen a finished stage battle goes back to: the area of the stage's campaign, told whether
// the stage was won. False when the stage belongs to no campaign (the caller then shows the
// scenario map).
[[nodiscard]] bool ShowScenarioAreaOfStage(CKernel* kernel, int stageId, bool won);
