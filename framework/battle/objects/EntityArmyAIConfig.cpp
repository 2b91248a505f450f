/*
 * Holds the schedules by configuration id and ties their life to the armies that name them. A
 * record creates its configuration on first use, and releasing an id drops the configuration only
 * after a scan of the map's areas finds no army still naming it.
 */
#include "framework/battle/objects/EntityArmyAIConfig.h"

#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"

namespace {

bool FollowsConfig(const CUnitArmy* army, int id)
{
    return army && army->GetAIConfigId() == id;
}

} // namespace

bool CEntityArmyAIConfig::AddRecord(const ArmyAIRecord& record)
{
    auto [it, created] = m_configs.try_emplace(record.configId);
    if (created)
        it->second.SetId(record.configId);
    return it->second.AddRecord(record);
}

const CArmyAIConfig* CEntityArmyAIConfig::FindConfig(int id) const
{
    const auto it = m_configs.find(id);
    return it == m_configs.end() ? nullptr : &it->second;
}

void CEntityArmyAIConfig::RemoveConfig(int id)
{
    m_configs.erase(id);
}

void CEntityArmyAIConfig::ReleaseConfig(int id, const CEntityMap& map)
{
    if (id < 1 || !FindConfig(id))
        return;
    // An army still standing in one of the four places tested counts as a follower, so a destroyed
    // army has to be off the map before its schedule can go.
    for (int i = 0; i < map.GetNumAreas(); ++i) {
        const CUnitArea* area = map.GetArea(i);
        if (FollowsConfig(area->GetArmy(), id) || FollowsConfig(area->GetIncomingArmy(), id) ||
            FollowsConfig(area->GetDraftedArmy(), id) || FollowsConfig(area->GetCityGarrison(), id))
            return;
    }
    RemoveConfig(id);
}

int CEntityArmyAIConfig::GetRecordCount() const
{
    int count = 0;
    for (const auto& [id, config] : m_configs)
        count += config.GetCount();
    return count;
}
