#pragma once

#include "framework/progress/IStore.h"

#include <set>

class IProgressContext;
struct CampaignSetting;

// The store "Campaign": which scenario campaigns are unlocked and which of them are new to the
// player. Unlocking a campaign unlocks its first stage in the store "Stage".
class CEntityCampaign : public CStoreEntity {
public:
    explicit CEntityCampaign(IProgressContext& context) : m_context(context) {}

    // The first two campaigns of the settings are open from the start.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    void Clear();

    // Campaigns without a setting are dropped; no stage is unlocked here.
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    // Unlocks the campaign (new to the player) and, in any case, its first stage. Nothing for an
    // id without a setting (logged).
    void UnlockCampaign(int campaignId);
    bool IsCampaignUnlocked(int campaignId) const { return m_unlocked.count(campaignId) != 0; }
    void UnlockFirstStage(const CampaignSetting& setting);
    void UnlockFirstStageOfCampaign(int campaignId);
    // A campaign stage was won for the first time: the campaigns it unlocks open.
    void PassCampaignStage(int stageId);
    // The stars of the campaign's stages held by the stage store.
    int GetCampaignStars(int campaignId) const;

    const std::set<int>& GetUnlocked() const { return m_unlocked; }
    const std::set<int>& GetNew() const { return m_new; }
    // 0 when none is unlocked.
    int GetHighest() const { return m_highest; }

private:
    IProgressContext& m_context;
    std::set<int> m_unlocked;
    std::set<int> m_new;
    int m_highest = 0;
};
