#pragma once

#include <cstddef>
#include <cstdint>

// A star condition of the battle header: what the player must reach for a star, and how much.
struct StarCondition {
    int16_t type = 0;
    int16_t target = 0;

    bool operator==(const StarCondition&) const = default;
};

// The 136-byte header at the start of every battle body (battle files and battle saves),
// little-endian. Decoded field by field, never copied over the struct.
struct BattleHeader {
    static constexpr size_t SIZE = 136;
    static constexpr int STAR_CONDITIONS = 3;

    int32_t formatMarker = 0;
    int32_t mapId = 0;
    int32_t startColumn = 0;
    int32_t startRow = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t countryCount = 0;
    int32_t areaStateCount = 0;
    int32_t buildingCount = 0;
    int32_t armyCount = 0;
    int32_t armyAICount = 0;
    int32_t triggerEventCount = 0;
    int32_t weatherCount = 0;
    int32_t victoryType = 0;
    int32_t roundLimit = 0;
    int32_t targetValue = 0;
    int32_t reinforcementCount = 0;
    // Hit-point percent of type-6 armies.
    int32_t stationaryHitPointPercent = 0;
    int32_t table1Count = 0;
    int32_t table2Count = 0;
    int32_t markedAreaCount = 0;
    int32_t cardTargetCount = 0;
    int32_t battleAge = 0;
    uint8_t noMapText = 0;
    // Links and owners are given for this many region cells.
    int32_t cellCount = 0;
    StarCondition stars[STAR_CONDITIONS];
    int32_t placedPrincessCount = 0;
    int32_t strategyOverrideCount = 0;
    int32_t strategyScheduleCount = 0;
    int32_t pendingTriggerId = 0;
    int32_t pendingTriggerCountry = 0;
    int32_t reinforcementEntryCount = 0;

    // Reads SIZE bytes.
    static BattleHeader Read(const uint8_t* in);
    // Writes SIZE bytes; byte 92 is always 1 and the reserved bytes 94 and 95 are zero.
    void Write(uint8_t* out) const;

    bool operator==(const BattleHeader&) const = default;
};
