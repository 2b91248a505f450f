#pragma once

#include "framework/scenes/strategic/SceneFeatureMap.h"

#include <memory>

class CDataSystem;
class CEntityDomination;
class CScenarioAreaTable;
struct CDominationCampaign;

// The campaigns' world map at half scale, one area per unlocked campaign. A tap selects an area; a
// second tap on the selected area opens its campaign (when the campaign is open). "btn_load"
// continues the running campaign battle; "btn_reward" opens the selected campaign's star track; the
// headquarters' buttons open their screens. Argument: optionally the campaign id to select.
class CSceneScenarioMap : public CSceneFeatureMap {
public:
    static constexpr float kMapWidth = 2548;
    static constexpr float kMapHeight = 1000;
    static constexpr int kAreaLayer = 2;

    CSceneScenarioMap();
    ~CSceneScenarioMap() override;

    bool OnEntry(const CVarSet& args) override;
    void OnFeatureSelected(CKernel* kernel, IMapFeature* newFeature, IMapFeature* previous) override;

    const CScenarioAreaTable* GetAreaTable() const { return m_areaTable.get(); }
    // The campaign of the selected area; null while none is selected.
    const CDominationCampaign* GetSelectedCampaign() const;

protected:
    void InitScene(CKernel* kernel) override;
    void ReleaseScene(CKernel* kernel) override;

private:
    static void GuiEvent_OnBtnLoad(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Opens the selected campaign's star track.
    static void GuiEvent_OnBtnReward(CKernel* kernel, CElement* sender, CSceneBase* scene);
    // Shown while the selected campaign has rewards.
    void ShowRewardButton();
    // The load button names the stage the campaign save holds: its number and its campaign's badge.
    void ShowSavedStage(const CDataSystem& data);
    // The area asked for when it is on the map, else the default: the last unlocked campaign once
    // one of the first two is cleared, else the one before it. Null when that is not on the map.
    IMapFeature* InitialSelection(const CVarSet& args) const;

    CEntityDomination* m_domination = nullptr;
    std::unique_ptr<CScenarioAreaTable> m_areaTable;
};
