#include "utility/Easing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Curve {
    const char* name;
    std::function<float(float)> ease;
};

const Curve kInOutCurves[] = {
    {"back", EaseBackInOut},
    {"elastic, period 0.3", [](float t) { return EaseElasticInOut(t, 0.3f); }},
    {"elastic, default period", [](float t) { return EaseElasticInOut(t, 0.0f); }},
    {"bounce", EaseBounceInOut},
};

TEST(Easing, InOutCurvesRunFromZeroToOneSymmetricallyAboutTheMiddle)
{
    for (const Curve& c : kInOutCurves) {
        EXPECT_NEAR(c.ease(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.ease(1.0f), 1.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.ease(0.5f), 0.5f, 1e-5f) << c.name;
        for (float t = 0.05f; t < 0.5f; t += 0.05f)
            EXPECT_NEAR(c.ease(t) + c.ease(1.0f - t), 1.0f, 1e-4f) << c.name << " at " << t;
    }
}

TEST(Easing, BackAndElasticOvershootWhileBounceStaysWithinTheRange)
{
    float backLowest = 0.0f;
    float elasticLowest = 0.0f;
    float bounceLowest = 0.0f;
    float bounceHighest = 0.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        backLowest = std::min(backLowest, EaseBackInOut(t));
        elasticLowest = std::min(elasticLowest, EaseElasticInOut(t, 0.3f));
        bounceLowest = std::min(bounceLowest, EaseBounceInOut(t));
        bounceHighest = std::max(bounceHighest, EaseBounceInOut(t));
    }
    EXPECT_LT(backLowest, -0.05f);
    EXPECT_LT(elasticLowest, -0.01f);
    EXPECT_GE(bounceLowest, 0.0f);
    EXPECT_LE(bounceHighest, 1.0f + 1e-6f);
}

TEST(Easing, BounceOutTouchesTheGroundAtTheEndOfEachArc)
{
    EXPECT_NEAR(EaseBounceOut(1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseBounceOut(2.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseBounceOut(2.5f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseBounceOut(0.5f), 0.765625f, 1e-5f) << "on the second arc";
}

} // namespace
