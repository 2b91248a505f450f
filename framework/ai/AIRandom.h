#pragma once

#include <vector>

// The computer players' random choices. They draw from the game's generator, in the order the
// decisions are taken, so that a battle started from the same seed is played the same way
// (replays, tests, and both devices of a two-player battle deciding for the same computer country).
namespace AIRandom {

// 0 to n - 1; 0 without a draw when n is 0 or less.
int Rand(int n);
// An index with probability proportional to its weight, weights of 0 or less never chosen; -1,
// without a draw, when no weight is above 0.
int Weighted(const int* weights, int count);
inline int Weighted(const std::vector<int>& weights)
{
    return Weighted(weights.data(), int(weights.size()));
}
// A random element; -1, without a draw, for an empty list.
int Element(const std::vector<int>& values);

} // namespace AIRandom
