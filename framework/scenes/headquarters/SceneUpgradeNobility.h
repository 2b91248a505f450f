#pragma once

#include "framework/scenes/base/SceneTmpForm.h"

class CAnimation;
class CElement;
class CGeneral;
class CProgressBar;
class CRepeater;
class CScrollViewer;
struct NobilityRankSetting;

// "SceneUpgradeNobility": the ladder of nobility titles, one row per title with a badge for each of
// its levels; the general's way to the next level, the chosen level's bonuses, and the rise for
// gold and items.
class CSceneUpgradeNobility : public CSceneTmpForm {
public:
    // The height of a title's row, and the pace at which the list scrolls to the general's row.
    static constexpr float kRowHeight = 195;
    static constexpr float kScrollPerSecond = 2000;
    static constexpr float kScrollStep = 10;
    // The star places of a title's row.
    static constexpr int kStarsPerTitle = 3;

    CSceneUpgradeNobility() : CSceneTmpForm("SceneUpgradeNobility") {}

    bool Init(CKernel* kernel) override;
    bool OnEntry(const CVarSet& args) override;
    void OnReturn(const std::string&) override { ShowSelection(); }
    void Update(CKernel* kernel, float dt) override;

    int GetSelectedLevel() const { return m_selectedLevel; }
    float GetPendingScroll() const { return m_pendingScroll; }
    void Select(int level);
    // Raises the general one level for its gold and items; nothing when he cannot rise.
    void Upgrade();

private:
    static void GuiEvent_OnBtnUpgrade(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnSelectRank(CKernel* kernel, CElement* sender, CSceneBase* scene);

    const NobilityRankSetting* Level(int level) const;
    int CurrentLevel() const;
    int TopLevel() const;
    // The row of the level's title and the level's star place in it (1..3).
    CElement* RowOf(const NobilityRankSetting& level) const;
    CElement* StarOf(const NobilityRankSetting& level) const;
    CElement* MarkOf(const NobilityRankSetting& level) const;
    void BuildRows();
    void RefreshLadder();
    void ShowSelection();
    void Highlight(CElement* mark);

    CScrollViewer* m_scroller = nullptr;
    CRepeater* m_rows = nullptr;
    CElement* m_progress = nullptr;
    CElement* m_description = nullptr;
    CAnimation* m_arrow = nullptr;
    CGeneral* m_general = nullptr;
    CProgressBar* m_bar = nullptr;
    float m_pendingScroll = 0;
    // Scroll units of elapsed time not yet moved.
    float m_scrollBudget = 0;
    int m_selectedLevel = 0;
    bool m_firstRefresh = true;
};

// Draws the level's nobility badge on the element: the title's picture with the level's stars.
void SetNobilityFrame(CElement* element, const NobilityRankSetting& level);
