#pragma once

#include "framework/ai/ComputerPlayers.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/TempDirectory.h"

// The game's computer players play the battle's computer countries, not the test script.
inline void PlayByComputer(SampleBattle& m)
{
    m.battle.SetActions(nullptr);
    m.battle.SetComputerPlayers(&CComputerPlayers::Make);
}

// The computer players of the battle's running world (the battle loads into a fresh world, so
// they are looked up every time).
inline CComputerPlayers& ComputerPlayersOf(CEntityBattle& battle)
{
    return dynamic_cast<CComputerPlayers&>(*battle.GetComputerPlayers());
}

// Battles that the computer players play alone, for the tests that follow their decisions over
// whole battles.
struct ComputerBattle {
    const char* name = nullptr;
    // Sets the battle up; false when it does not load.
    bool (*setUp)(SampleBattle&) = nullptr;
    // Rounds played.
    int rounds = 0;
};

// The sample conquest as the game's headless program plays it: the player holds country 1.
inline bool SampleConquest(SampleBattle& m)
{
    m.context.ints["PlayerCountryID"] = 1;
    PlayByComputer(m);
    return m.New(CEntityBattle::MODE_CONQUEST, 1);
}

// The small sample conquest, on a region of the large map: the player holds country 1.
inline bool SmallSampleConquest(SampleBattle& m)
{
    m.context.ints["PlayerCountryID"] = 1;
    PlayByComputer(m);
    return m.New(CEntityBattle::MODE_CONQUEST, 3);
}

// The benchmarks' crowded battle: eight countries on the large map, every city garrisoned and
// 200 armies in the field.
inline bool CrowdedBattle(SampleBattle& m)
{
    PlayByComputer(m);
    return m.FromDescription(ReadWholeFile(HEXMARCH_BENCH_DATA_DIR "/crowded.json"));
}

// The first rounds of each are enough: the armies have met and cities change hands.
inline const ComputerBattle kComputerBattles[] = {
    {"the sample conquest", SampleConquest, 10},
    {"the small sample conquest", SmallSampleConquest, 10},
    {"the crowded battle", CrowdedBattle, 3},
};
