#pragma once

#include <cstdint>

// Random numbers for what the interface shows (shakes, jitter): a stream of its own, so that an
// animation never moves the game's generators that battle replays and two-player play depend on.
class CPresentationRandom {
public:
    explicit CPresentationRandom(uint32_t seed = 1) : m_state(seed) {}

    // 0 to 0.999 in steps of 0.001.
    float NextFloat()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(((m_state >> 16) % 1000u) * 0.001);
    }
    void SetSeed(uint32_t seed) { m_state = seed; }

private:
    uint32_t m_state = 0;
};
