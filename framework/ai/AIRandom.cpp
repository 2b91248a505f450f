/*
 * Turns draws from the game's generator into bounded numbers, weighted indices and list elements.
 */
#include "framework/ai/AIRandom.h"

#include "utility/Utility.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace AIRandom {

int Rand(int n)
{
    return n <= 0 ? 0 : GameRand(n);
}

int Weighted(const int* weights, int count)
{
    // Summed in 64 bits so that large weights cannot overflow; the draw itself is capped at
    // INT_MAX.
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::max(weights[i], 0);
    if (sum <= 0)
        return -1;
    int64_t target = GameRand(int(std::min<int64_t>(sum, INT_MAX)));
    // Weights 2, 0, 3 sum to 5: draws 0 and 1 give index 0, draws 2 to 4 give index 2. A weight of
    // 0 subtracts nothing, so it cannot turn the target negative.
    for (int i = 0; i < count; ++i) {
        target -= std::max(weights[i], 0);
        if (target < 0)
            return i;
    }
    return -1;
}

int Element(const std::vector<int>& values)
{
    return values.empty() ? -1 : values[size_t(Rand(int(values.size())))];
}

} // namespace AIRandom
