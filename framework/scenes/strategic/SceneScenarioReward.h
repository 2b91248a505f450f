#pragma once

#include "framework/progress/EntityAchievement.h"
#include "framework/scenes/base/SceneFormBase.h"

#include <vector>

class CEntityDomination;
struct CDominationCampaign;

// "SceneScenarioReward": a campaign's star track. Each achievement of the campaign is a node on
// the track at the star count it asks for; the bar under them fills with the stars won. The
// selected node shows what it pays; a finished one is claimed with "btn_open", which pays it once
// and rebuilds the track. Argument: the campaign id (a campaign with achievements).
class CSceneScenarioReward : public CSceneFormBase {
public:
    static constexpr float kNodeWidth = 90;
    static constexpr float kNodeHeight = 112;
    static constexpr float kNodeTop = 5;
    static constexpr float kStarMarkHalf = 25;

    CSceneScenarioReward() : CSceneFormBase("SceneScenarioReward") {}

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel*) override { return true; }
    bool OnEntry(const CVarSet& args) override;

    const CDominationCampaign* GetCampaign() const { return m_campaign; }
    const std::vector<const CEntityAchievement::Record*>& GetRecords() const { return m_records; }
    const std::vector<CElement*>& GetNodes() const { return m_nodes; }
    // -1 while nothing is selected.
    int GetSelected() const { return m_selected; }
    void SelectNode(int index);
    // Pays the selected node's achievement when it is finished; false (nothing paid) otherwise.
    bool ClaimSelected();

private:
    static void GuiEvent_OnBtnIcon(CKernel* kernel, CElement* sender, CSceneBase* scene);
    static void GuiEvent_OnBtnOpen(CKernel* kernel, CElement* sender, CSceneBase* scene);
    void BuildTrack();
    void ShowReward(const CEntityAchievement::Record& record);
    int NodeIndexOf(const CElement* control) const;

    CEntityAchievement* m_achievements = nullptr;
    CEntityDomination* m_domination = nullptr;
    const CDominationCampaign* m_campaign = nullptr;
    std::vector<const CEntityAchievement::Record*> m_records;
    std::vector<CElement*> m_nodes;
    int m_selected = -1;
};

// Where a node or mark centred on `stars` of a track `width` wide and `last` stars long begins,
// less `half`; whole numbers as the track is laid out (nothing along a track of no stars).
int RewardTrackLeft(int width, int stars, int last, int half);
// The node shown first: the first finished one, else the first running one, else the first; -1
// for no records.
int FirstRewardToShow(const std::vector<const CEntityAchievement::Record*>& records);
