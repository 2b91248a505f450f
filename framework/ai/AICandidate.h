#pragma once

#include <cstdint>

// One thing the acting army could do, with its score; the planner keeps them in insertion order.
struct AICandidate {
    // The area the army moves to, or attacks when it holds an enemy; the army's own area means
    // staying.
    int32_t destination = -1;
    // The area attacked after moving to the destination; -1 none.
    int32_t followUp = -1;
    // Higher is better; may be negative.
    int32_t score = 0;
};
