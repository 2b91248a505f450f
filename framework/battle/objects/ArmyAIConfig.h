#pragma once

#include "framework/battle/file/ArmyAIRecord.h"

#include <vector>

class CUnitArmy;

// One computer-player schedule: the entries of a configuration id in ascending order of round,
// entries of one round in the order they arrived.
class CArmyAIConfig {
public:
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    int GetCount() const { return int(m_records.size()); }
    const std::vector<ArmyAIRecord>& GetRecords() const { return m_records; }

    // Keeps a copy carrying this configuration's id, after the entries of earlier and equal
    // rounds; false, keeping nothing, when an entry of the same round is identical to it.
    [[nodiscard]] bool AddRecord(const ArmyAIRecord& record);
    // Applies the entries of that round to the army, in order. Kinds this game does not know
    // change nothing.
    void ApplyRound(int round, CUnitArmy& army) const;

private:
    int m_id = 0;
    std::vector<ArmyAIRecord> m_records;
};
