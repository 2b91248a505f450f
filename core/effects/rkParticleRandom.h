#pragma once

#include <cstdint>

// The particles' own random numbers: one process-wide 32-bit state, starting at 0 and advanced only
// by spawning, so that effects never draw from the game's generators. Each draw steps the state
// first: state = state x 214013 + 2531011.
class rkParticleRandom {
public:
    // From 0 to just below 1: the state's high 16 bits x 65537 / 2^32.
    static float NextFloat();
    // The state folded onto itself: state XOR (state >> 15).
    static uint32_t NextBits();

    static uint32_t GetState() { return s_state; }
    // For tests that need a known starting point.
    static void SetState(uint32_t state) { s_state = state; }

private:
    static void Step() { s_state = s_state * 214013u + 2531011u; }
    static inline uint32_t s_state = 0;
};
