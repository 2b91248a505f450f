/*
 * Resolves a decision type to a strategy definition by looking first in the country's own
 * overrides and then in its current group. Init binds the definitions and must come first, since
 * without them group and override changes find nothing. AddSchedule keeps planned changes sorted
 * by round, and ApplySchedule replays one round of them through SetGroup, AddOverride and
 * RemoveOverride. The definitions are held by pointer only, so the CBattleDefs passed in has to
 * outlive this object.
 */
#include "framework/battle/objects/CountryStrategy.h"

#include "framework/battle/file/RecordBytes.h"
#include "framework/data/BattleDefs.h"
#include "utility/Log.h"

#include <algorithm>

using namespace RecordBytes;

CCountryStrategy::ScheduleEntry CCountryStrategy::ScheduleEntry::Read(const uint8_t* in)
{
    return {GetI32(in, 0), GetI32(in, 4), GetI32(in, 8), GetI32(in, 12)};
}

void CCountryStrategy::ScheduleEntry::Write(uint8_t* out) const
{
    PutI32(out, 0, countryId);
    PutI32(out, 4, kind);
    PutI32(out, 8, round);
    PutI32(out, 12, id);
}

bool CCountryStrategy::Init(const CBattleDefs& defs, int ownerCountryId)
{
    // Set before the group lookup can fail, so a later SetGroup can still give the country a
    // group.
    m_defs = &defs;
    m_countryId = ownerCountryId;
    m_overrides.clear();
    m_schedule.clear();
    m_group = defs.GetStrategyGroupDef(DEFAULT_GROUP);
    if (!m_group) {
        LogError("country %d: the strategies have no group %d", ownerCountryId, DEFAULT_GROUP);
        return false;
    }
    return true;
}

const StrategyGroupDef* CCountryStrategy::SetGroup(int groupId)
{
    const StrategyGroupDef* group = m_defs ? m_defs->GetStrategyGroupDef(groupId) : nullptr;
    if (!group) {
        LogWarning("country %d: no strategy group %d, the group stays", m_countryId, groupId);
        return nullptr;
    }
    m_group = group;
    return group;
}

int CCountryStrategy::GetGroupId() const
{
    return m_group ? m_group->groupId : 0;
}

const StrategyDef* CCountryStrategy::GetStrategy(const std::string& type) const
{
    if (const auto it = m_overrides.find(type); it != m_overrides.end())
        return it->second;
    if (!m_group)
        return nullptr;
    const auto it = m_group->strategies.find(type);
    return it == m_group->strategies.end() ? nullptr : it->second;
}

void CCountryStrategy::AddOverride(int strategyId)
{
    if (const StrategyDef* strategy = m_defs ? m_defs->GetStrategyDef(strategyId) : nullptr)
        m_overrides[strategy->type] = strategy;
}

void CCountryStrategy::RemoveOverride(int strategyId)
{
    const StrategyDef* strategy = m_defs ? m_defs->GetStrategyDef(strategyId) : nullptr;
    if (!strategy)
        return;
    const auto it = m_overrides.find(strategy->type);
    // Compares the definition itself, not just its type: if strategy 7 was replaced by 9 of the
    // same type, removing 7 leaves 9 in place.
    if (it != m_overrides.end() && it->second == strategy)
        m_overrides.erase(it);
}

std::vector<int> CCountryStrategy::GetOverrideIds() const
{
    std::vector<int> ids;
    for (const auto& [type, strategy] : m_overrides)
        ids.push_back(strategy->id);
    return ids;
}

bool CCountryStrategy::AddSchedule(ScheduleEntry entry)
{
    entry.countryId = m_countryId;
    auto at = m_schedule.begin();
    // The walk passes all entries of the same round, which both finds a duplicate and keeps
    // arrival order within the round.
    for (; at != m_schedule.end() && at->round <= entry.round; ++at) {
        if (*at == entry)
            return false;
    }
    m_schedule.insert(at, entry);
    return true;
}

void CCountryStrategy::ApplySchedule(int round)
{
    for (const ScheduleEntry& entry : m_schedule) {
        if (entry.round < round)
            continue;
        if (entry.round > round)
            break;
        switch (entry.kind) {
        case ScheduleEntry::SWITCH_GROUP:
            // A switch also drops overrides added by earlier entries of the same round, so an
            // override meant to go with the new group must be listed after the switch.
            m_overrides.clear();
            SetGroup(entry.id);
            break;
        case ScheduleEntry::REMOVE_OVERRIDE:
            RemoveOverride(entry.id);
            break;
        case ScheduleEntry::ADD_OVERRIDE:
            AddOverride(entry.id);
            break;
        default:
            break;
        }
    }
}
