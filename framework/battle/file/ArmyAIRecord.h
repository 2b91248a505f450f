#pragma once

#include <cstddef>
#include <cstdint>

// One entry of an army's computer-player schedule as the battle file and the battle save keep it
// (16 bytes, four little-endian int32): in the army's round `round` (rounds lived), the change
// `kind` with `value`.
struct ArmyAIRecord {
    static constexpr size_t SIZE = 16;
    // What an entry changes in the army.
    enum Kind : int32_t {
        SET_MODE = 0,
        SET_SEA_MODE = 1,
        SET_TARGET_AREA = 2,
        SET_PRIORITY = 3,
        ADD_PRIORITY = 4,
        SET_RANGE = 5,
        ADD_RANGE = 6,
    };

    // Armies refer to it; below 1 means none.
    int32_t configId = 0;
    int32_t kind = 0;
    int32_t round = 0;
    int32_t value = 0;

    static ArmyAIRecord Read(const uint8_t* in);
    void Write(uint8_t* out) const;
    bool operator==(const ArmyAIRecord&) const = default;
};
