/*
 * Keeps a list of AI changes sorted by round and plays the entries of one round onto an army
 * through its setters. AddRecord maintains the order that lets ApplyRound stop at the first later
 * round. Applying consumes nothing, so running the same round twice performs its ADD_ steps twice.
 */
#include "framework/battle/objects/ArmyAIConfig.h"

#include "framework/battle/objects/UnitArmy.h"

bool CArmyAIConfig::AddRecord(const ArmyAIRecord& record)
{
    ArmyAIRecord copy = record;
    // Stamped before the comparison below, so the caller's configId plays no part in finding
    // duplicates.
    copy.configId = m_id;
    auto it = m_records.begin();
    // With rounds 1, 3, 3, 5 a new entry for 3 is compared with both threes and lands before 5.
    for (; it != m_records.end() && it->round <= copy.round; ++it) {
        if (*it == copy)
            return false;
    }
    m_records.insert(it, copy);
    return true;
}

void CArmyAIConfig::ApplyRound(int round, CUnitArmy& army) const
{
    for (const ArmyAIRecord& record : m_records) {
        if (record.round > round)
            break;
        if (record.round < round)
            continue;
        switch (record.kind) {
        case ArmyAIRecord::SET_MODE:
            army.SetAIMode(record.value);
            break;
        case ArmyAIRecord::SET_SEA_MODE:
            army.SetAISeaMode(record.value);
            break;
        case ArmyAIRecord::SET_TARGET_AREA:
            army.SetAITargetArea(record.value);
            break;
        case ArmyAIRecord::SET_PRIORITY:
            army.SetAIPriority(record.value);
            break;
        case ArmyAIRecord::ADD_PRIORITY:
            army.SetAIPriority(army.GetAIPriority() + record.value);
            break;
        case ArmyAIRecord::SET_RANGE:
            army.SetAIRange(record.value);
            break;
        case ArmyAIRecord::ADD_RANGE:
            army.SetAIRange(army.GetAIRange() + record.value);
            break;
        default:
            break;
        }
    }
}
