#pragma once

#include "framework/battle/file/BattleBody.h"

#include <array>
#include <cstdint>

// An army a battle keeps in reserve: it waits in an area, in its country's pool or for a trigger
// event (the 80-byte record of battle files and saves, every byte a field, so it writes back the
// bytes it was read from).
struct ReinforcementRecord {
    static constexpr int SKILLS = 5;
    static constexpr int EQUIPMENT = 3;

    // Below 0: the record waits in its country's pool.
    int32_t areaId = -1;
    // The `Army` value of the army setting, looked up for the owner's country setting.
    int32_t army = 0;
    // Below 1 counts as 1.
    int16_t level = 0;
    // The facing exclusive-or 1, as stored.
    uint8_t storedDirection = 0;
    uint8_t role = 0;
    // With round 0 and a value of at least 1 the army appears when that trigger fires.
    int16_t triggerId = 0;
    int16_t deathTrigger = 0;
    int16_t aiMode = 0;
    int16_t strength = 0;
    // Also where a triggered army may be placed: 1 sea only, 2 land only, else anywhere.
    int32_t aiSeaMode = 0;
    int32_t aiConfig = 0;
    int32_t generalId = 0;
    int32_t militaryRank = 0;
    int32_t nobilityRank = 0;
    std::array<int32_t, SKILLS> skillLevels{};
    std::array<int32_t, EQUIPMENT> equipment{};
    int32_t countryId = 0;
    // The round from which the army may be deployed.
    int32_t round = 0;

    int GetDirection() const { return storedDirection ^ 1; }

    static ReinforcementRecord Read(const CBattleBody::ReinforcementRecord& bytes);
    CBattleBody::ReinforcementRecord Write() const;
    bool operator==(const ReinforcementRecord&) const = default;
};

// A tactical card granted to a country for free from a round on (12 bytes in files and saves).
struct ReinforcementEntry {
    int32_t cardId = 0;
    int32_t countryId = 0;
    int32_t round = 0;

    static ReinforcementEntry Read(const CBattleBody::ReinforcementEntry& bytes);
    CBattleBody::ReinforcementEntry Write() const;
    bool operator==(const ReinforcementEntry&) const = default;
};
