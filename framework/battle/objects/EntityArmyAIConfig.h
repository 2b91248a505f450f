#pragma once

#include "framework/battle/objects/ArmyAIConfig.h"
#include "framework/kernel/IEntity.h"

#include <map>

class CEntityMap;

// The computer-player schedules of a battle (kernel entity "ArmyAIConfig"): configuration id to
// its schedule. Armies name their schedule by id and apply its entries at their turn starts.
class CEntityArmyAIConfig : public IEntity {
public:
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override
    {
        Clear();
        return true;
    }

    // Into the configuration of the record's id, made when absent; false when that
    // configuration refuses it (an identical entry of the same round).
    [[nodiscard]] bool AddRecord(const ArmyAIRecord& record);
    // Null when there is none.
    const CArmyAIConfig* FindConfig(int id) const;
    void RemoveConfig(int id);
    // A destroyed army gives its configuration back, unless another army on the map still
    // follows it: several armies of a battle file may share one schedule.
    void ReleaseConfig(int id, const CEntityMap& map);
    int GetRecordCount() const;
    const std::map<int, CArmyAIConfig>& GetConfigs() const { return m_configs; }
    void Clear() { m_configs.clear(); }

private:
    std::map<int, CArmyAIConfig> m_configs;
};
