#include "framework/mapview/PointerBounce.h"

#include <gtest/gtest.h>

namespace {

// The pointer rises 20 points in a fifth of a second, falls back, and never leaves the band.
TEST(PointerBounce, SwingsBetweenTheGroundAndTwentyPointsUp)
{
    struct Step {
        float dt = 0;
        float offset = 0;
    };
    // An overshoot stops at the end of the band and turns there.
    const Step steps[] = {{0.1f, -10}, {0.15f, -20}, {0.05f, -15}, {0.2f, 0}, {0.3f, -20}, {0.1f, -10}};
    CPointerBounce bounce;
    for (const Step& step : steps) {
        bounce.Advance(step.dt);
        EXPECT_NEAR(bounce.GetOffset(), step.offset, 1e-3f) << "after " << step.dt;
    }
}

} // namespace
