#pragma once
// scripts/bench --smoke (CI) runs every benchmark once, briefly, to show that it runs to its end:
// the programs that play battles or start the game then play shorter battles and start it once.

#include <cstdlib>

inline bool IsSmokeRun()
{
    const char* value = std::getenv("HEXMARCH_BENCH_SMOKE");
    return value && *value && *value != '0';
}

// The iterations of a benchmark that fixes its own: one in a smoke run.
inline int IterationsOutsideSmoke(int iterations)
{
    return IsSmokeRun() ? 1 : iterations;
}
