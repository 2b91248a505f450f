/*
 * Keeps the sets of unlocked and new campaigns and opens stages through the kernel's "Stage"
 * store. Fresh unlocks go through UnlockCampaign, called by Init at the start and by
 * PassCampaignStage after a win, while Load restores the sets directly. The stage store is looked
 * up at each use; without it campaigns still unlock, but no stage opens and the star sum is 0.
 */
#include "framework/progress/EntityCampaign.h"

#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/IProgressContext.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"

#include <algorithm>

namespace {

// The campaigns at these places of the settings' list are open from the start.
constexpr int kCampaignsOpenAtStart = 2;

CEntityStage* FindStageStore(CKernel* kernel)
{
    // Null without a kernel, and also when the entity of that name is of another type.
    return dynamic_cast<CEntityStage*>(kernel ? kernel->GetEntity("Stage") : nullptr);
}

} // namespace

bool CEntityCampaign::Init(CKernel*)
{
    for (int index = 0; index < kCampaignsOpenAtStart; ++index) {
        if (const CampaignSetting* setting = m_context.GetSettings().GetCampaignSettingByIndex(index))
            UnlockCampaign(setting->id);
    }
    return true;
}

bool CEntityCampaign::Exit(CKernel*)
{
    Clear();
    return true;
}

void CEntityCampaign::Clear()
{
    m_unlocked.clear();
    m_new.clear();
    // Must go back with the sets: elsewhere it only rises, so an old maximum would outlive its
    // campaign.
    m_highest = 0;
}

void CEntityCampaign::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    // The record replaces the state, so even the campaigns opened by Init stay unlocked only if it
    // lists them.
    Clear();
    for (int id : record.campaigns()) {
        if (!m_context.GetSettings().GetCampaignSetting(id))
            continue;
        m_unlocked.insert(id);
        m_highest = std::max(m_highest, id);
    }
    m_new.insert(record.newcampaigns().begin(), record.newcampaigns().end());
}

void CEntityCampaign::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    for (int id : m_unlocked)
        record.add_campaigns(id);
    for (int id : m_new)
        record.add_newcampaigns(id);
}

void CEntityCampaign::UnlockCampaign(int campaignId)
{
    const CampaignSetting* setting = m_context.GetSettings().GetCampaignSetting(campaignId);
    if (!setting) {
        LogError("Campaign: campaign %d has no setting and stays locked", campaignId);
        return;
    }
    // True only on the first insertion, so unlocking again does not mark the campaign as new once
    // more.
    if (m_unlocked.insert(campaignId).second) {
        m_new.insert(campaignId);
        m_highest = std::max(m_highest, campaignId);
    }
    UnlockFirstStage(*setting);
}

void CEntityCampaign::UnlockFirstStage(const CampaignSetting& setting)
{
    CEntityStage* stages = FindStageStore(GetKernel());
    if (stages && !setting.stageId.empty())
        stages->UnlockStage(setting.stageId.front());
}

void CEntityCampaign::UnlockFirstStageOfCampaign(int campaignId)
{
    if (const CampaignSetting* setting = m_context.GetSettings().GetCampaignSetting(campaignId))
        UnlockFirstStage(*setting);
}

void CEntityCampaign::PassCampaignStage(int stageId)
{
    if (const StageSetting* stage = m_context.GetSettings().GetStageSetting(stageId)) {
        for (int campaignId : stage->unlockCampaign)
            UnlockCampaign(campaignId);
    }
}

int CEntityCampaign::GetCampaignStars(int campaignId) const
{
    const CampaignSetting* setting = m_context.GetSettings().GetCampaignSetting(campaignId);
    const CEntityStage* stages = FindStageStore(GetKernel());
    if (!setting || !stages)
        return 0;
    int stars = 0;
    for (int stageId : setting->stageId) {
        // A stage without a record adds nothing: stages with 3 stars, 2 stars and no record give
        // 5.
        if (const CEntityStage::StageRecord* stage = stages->GetStage(stageId))
            stars += stage->stars;
    }
    return stars;
}
