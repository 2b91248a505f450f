#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBattleDefs;
struct StrategyDef;
struct StrategyGroupDef;

// Which strategy definition a computer country follows for each kind of decision: its strategy
// group's definition of that type, unless an override replaces it. The battle file can schedule
// overrides and group changes for given rounds; they apply at the start of the owner's turns.
class CCountryStrategy {
public:
    // A scheduled change: the battle body's 16-byte strategy-schedule record.
    struct ScheduleEntry {
        static constexpr size_t SIZE = 16;
        enum Kind { ADD_OVERRIDE = 0, REMOVE_OVERRIDE = 1, SWITCH_GROUP = 2 };

        int32_t countryId = 0;
        int32_t kind = 0;
        int32_t round = 0;
        // A strategy definition id (overrides) or a group id (group switch).
        int32_t id = 0;

        static ScheduleEntry Read(const uint8_t* in);
        void Write(uint8_t* out) const;
        bool operator==(const ScheduleEntry&) const = default;
    };

    static constexpr int DEFAULT_GROUP = 1;

    // Starts in group 1 without overrides or schedule. False (logged) when the settings have no
    // group 1: the country then has no strategy until a known group is set.
    [[nodiscard]] bool Init(const CBattleDefs& defs, int ownerCountryId);

    // The group's definition, or null (logged) for an unknown group, which leaves the group as it
    // was.
    const StrategyGroupDef* SetGroup(int groupId);
    // 0 while there is no group.
    int GetGroupId() const;
    // The override of the type, else the group's definition of it; null when neither exists.
    const StrategyDef* GetStrategy(const std::string& type) const;

    // Unknown ids change nothing. An override replaces an earlier one of its type; removing
    // takes it away only when it is the override in place.
    void AddOverride(int strategyId);
    void RemoveOverride(int strategyId);
    int GetOverrideCount() const { return int(m_overrides.size()); }
    // The ids of the overrides in place, by type.
    std::vector<int> GetOverrideIds() const;

    // Keeps the entry (with the owner's country id) after those of earlier and equal rounds;
    // false for an entry of the same round identical to one kept.
    [[nodiscard]] bool AddSchedule(ScheduleEntry entry);
    // Applies the entries of the round in their order; they stay in the schedule.
    void ApplySchedule(int round);
    int GetScheduleCount() const { return int(m_schedule.size()); }
    const std::vector<ScheduleEntry>& GetSchedule() const { return m_schedule; }

private:
    const CBattleDefs* m_defs = nullptr;
    int m_countryId = 0;
    const StrategyGroupDef* m_group = nullptr;
    std::map<std::string, const StrategyDef*> m_overrides;
    std::vector<ScheduleEntry> m_schedule;
};
