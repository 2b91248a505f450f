/*
 * Answers the battle's questions about the running game by passing them on to the kernel, the
 * settings tables and the progression stores. The stores are looked up again through a temporary
 * CGame on each call, and a missing one leads to a default answer. Property writes and text reads
 * first check that the property is defined, while integer reads go straight to the property set.
 * The running battle is handed in from outside and may be absent.
 */
#include "framework/game/KernelGameContext.h"

#include "framework/battle/flow/EntityBattle.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityMedalLog.h"
#include "framework/progress/EntityStage.h"
#include "utility/Log.h"
#include "utility/Var.h"

namespace {

// A new player starts with the first two campaigns open.
constexpr int kCampaignsOpenAtStart = 2;

} // namespace

CKernelGameContext::CKernelGameContext(CKernel& kernel, const CDataSystem& data) : m_kernel(kernel), m_data(data)
{
}

const CSettingsTables& CKernelGameContext::GetSettings() const
{
    return m_data;
}

bool CKernelGameContext::IsDefined(const char* name) const
{
    return m_kernel.GetProperties().Find(name);
}

int CKernelGameContext::QueryInt(const char* name) const
{
    // One look-up: the battle asks for the round and the play mode every frame.
    return m_kernel.GetProperties().GetInt(name);
}

void CKernelGameContext::SetInt(const char* name, int value)
{
    // The check comes before the kernel call, so an undefined name ends in one log line and no
    // property changes.
    if (!IsDefined(name)) {
        LogError("the property list defines no property \"%s\": the battle's value is not kept", name);
        return;
    }
    m_kernel.SetInt(name, value);
}

void CKernelGameContext::SetString(const char* name, const char* text)
{
    if (!IsDefined(name)) {
        LogError("the property list defines no property \"%s\": the battle's text is not kept", name);
        return;
    }
    m_kernel.SetString(name, text);
}

std::string CKernelGameContext::QueryString(const char* name) const
{
    return IsDefined(name) ? m_kernel.QueryString(name) : std::string();
}

bool CKernelGameContext::IsStageUnlocked(int stageId) const
{
    const CEntityStage* stages = CGame(m_kernel).GetStages();
    return stages && stages->IsStageUnlocked(stageId);
}

bool CKernelGameContext::IsStageAreaResFinished(int stageId, int areaId) const
{
    const CEntityStage* stages = CGame(m_kernel).GetStages();
    return stages && stages->IsStageAreaResFinished(stageId, areaId);
}

bool CKernelGameContext::IsCampaignUnlocked(int campaignId) const
{
    // When the store exists its answer is final, even a "no"; the start list below serves only
    // without a store.
    if (const CEntityCampaign* campaigns = CGame(m_kernel).GetCampaigns())
        return campaigns->IsCampaignUnlocked(campaignId);
    const std::vector<const CampaignSetting*>& campaigns = m_data.GetCampaignList();
    // The position in the list decides, not the id: with campaigns 7, 9 and 12 in that order, 7
    // and 9 are open and 12 is not. A list shorter than two ends the loop early.
    for (size_t i = 0; i < campaigns.size() && i < size_t(kCampaignsOpenAtStart); ++i) {
        if (campaigns[i]->id == campaignId)
            return true;
    }
    return false;
}

int CKernelGameContext::GetStationaryHitPointPercent() const
{
    if (!m_battle)
        return 100;
    // A percentage below 1 falls back to full hit points: 0 or -5 gives 100, while 1 stays 1 and
    // 150 stays 150.
    const int percent = m_battle->GetHeader().stationaryHitPointPercent;
    return percent < 1 ? 100 : percent;
}

void CKernelGameContext::PlaySound(const char* name)
{
    m_kernel.PlaySound(name);
}

void CKernelGameContext::FireEvent(const char* name, int value)
{
    m_kernel.FireEvent(name, value);
}

void CKernelGameContext::ShowLoading(const char* name)
{
    m_kernel.ShowLoading(name, CVarSet(), true);
}

int64_t CKernelGameContext::GetServerTime() const
{
    return m_kernel.GetServerTime();
}

int CKernelGameContext::GetRechargeMedals(bool onlyMedalProducts) const
{
    const CEntityMedalLog* log = CGame(m_kernel).GetMedalLog();
    return log ? log->GetRechargeMedals(onlyMedalProducts) : 0;
}
