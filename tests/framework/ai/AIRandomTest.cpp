// The computer players' draws: weights, and the game generator's sequence they follow.
#include "framework/ai/AIRandom.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(AIRandom, WeightedPicksOnlyPositiveWeights)
{
    const struct {
        const char* what = nullptr;
        std::vector<int> weights;
        std::set<int> possible;
    } cases[] = {
        {"an empty list", {}, {-1}},
        {"all zero", {0, 0, 0}, {-1}},
        {"negative weights count as none", {-5, 0, -1}, {-1}},
        {"one weight", {0, 0, 4}, {2}},
        {"negative weights do not cancel positive ones", {-10, 3, 0, 1}, {1, 3}},
    };
    // Comparing whole sets checks both ways: no other index turns up, and each possible one does.
    // With 200 draws even a weight of 1 against 3 is practically certain to appear, and the fixed
    // seed makes the outcome repeatable.
    for (const auto& c : cases) {
        SetGameSeed(7);
        std::set<int> seen;
        for (int draw = 0; draw < 200; ++draw)
            seen.insert(AIRandom::Weighted(c.weights));
        EXPECT_EQ(seen, c.possible) << c.what;
    }
}

TEST(AIRandom, NoChoiceTakesNoDraw)
{
    SetGameSeed(11);
    EXPECT_EQ(AIRandom::Weighted(std::vector<int>{0, 0}), -1);
    EXPECT_EQ(AIRandom::Element({}), -1);
    EXPECT_EQ(AIRandom::Rand(0), 0);
    // An unchanged seed shows that none of the calls advanced the game's shared sequence, which
    // would have shifted later draws.
    EXPECT_EQ(GetGameSeed(), 11);
}

TEST(AIRandom, TheSameSeedMakesTheSameChoices)
{
    // Reseeds on each call and mixes the three kinds of draw, so a difference in how many numbers
    // one of them takes would shift the rest.
    const auto draws = [](int seed) {
        SetGameSeed(seed);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(AIRandom::Weighted(std::vector<int>{1, 2, 3, 4}));
            out.push_back(AIRandom::Element({10, 20, 30}));
            out.push_back(AIRandom::Rand(100));
        }
        return out;
    };
    EXPECT_EQ(draws(3), draws(3));
    EXPECT_NE(draws(3), draws(4));
}

} // namespace
