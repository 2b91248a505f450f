#pragma once

#include "framework/battle/file/BattleBody.h"

#include <cstdint>

// The weather of a period of rounds, as battle files and saves keep it (16 bytes): its kind
// (0 clear, 1 rain, 2 rain with thunder, 3 snow; others change nothing), a value carried with it,
// the first round and the number of rounds.
struct WeatherRecord {
    int32_t kind = 0;
    int32_t value = 0;
    int32_t firstRound = 0;
    int32_t rounds = 0;

    // Whether the period holds the round; any first round and length a file may hold is safe.
    bool Covers(int round) const { return round >= firstRound && int64_t(round) < int64_t(firstRound) + rounds; }

    static WeatherRecord Read(const CBattleBody::WeatherRecord& bytes);
    CBattleBody::WeatherRecord Write() const;
    bool operator==(const WeatherRecord&) const = default;
};
