#pragma once

#include "framework/battle/file/BattleBody.h"

#include <array>
#include <cstdint>

// A scripted event of a battle: what sets it off (its condition kind), what it does to a country
// (its effect kind), the dialogue spoken first and the trigger that follows. The 44 bytes of
// battle files and saves, every byte kept, so it writes back what it was read from.
struct TriggerEventRecord {
    // Condition kinds.
    static constexpr int OCCUPIED_BY_ENEMY = 0;
    static constexpr int ROUND = 2;
    static constexpr int OCCUPIED_BY_PLAYER = 3;
    static constexpr int COUNTRY_DEFEATED = 5;
    // Fire at their round unless cancelled first: by the army's end, by the area's occupation.
    static constexpr int ARMY_ALIVE_AT_ROUND = 6;
    static constexpr int AREA_HELD_AT_ROUND = 7;

    // Effect kinds.
    static constexpr int EFFECT_MORALE_UP = 0;
    static constexpr int EFFECT_MORALE_DOWN_3 = 3;
    static constexpr int EFFECT_NONE = 4;
    static constexpr int EFFECT_FIRE = 5;
    static constexpr int EFFECT_AI_PRIORITY = 6;
    static constexpr int EFFECT_SIDE = 7;
    static constexpr int EFFECT_AI_SEA_MODE = 8;
    static constexpr int EFFECT_AI_MODE = 9;
    static constexpr int EFFECT_MATERIAL = 10;
    static constexpr int EFFECT_INDUSTRY = 11;
    static constexpr int EFFECT_KNOWLEDGE = 12;
    static constexpr int EFFECT_REINFORCEMENTS = 13;
    static constexpr int EFFECT_SURRENDER = 14;

    int32_t id = 0;
    // Below 1: none.
    int32_t next = 0;
    int32_t condition = 0;
    int32_t effect = 0;
    // Round triggers: whose turn it fires at; defeat triggers: whose defeat fires it.
    int32_t subject = 0;
    // The country the effect acts on; no such country: the firing's own default.
    int32_t country = 0;
    int32_t value = 0;
    int32_t reserved = 0;
    int32_t round = 0;
    int32_t dialogue = 0;
    uint8_t fired = 0;
    std::array<uint8_t, 3> padding{};

    bool IsFired() const { return fired != 0; }

    static TriggerEventRecord Read(const CBattleBody::TriggerEventRecord& bytes);
    CBattleBody::TriggerEventRecord Write() const;
    bool operator==(const TriggerEventRecord&) const = default;
};
