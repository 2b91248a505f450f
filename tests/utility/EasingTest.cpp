/*
 * Checks the easing functions by their shape and against tables of expected values. Both tables
 * hold callables that take one float, so the same loop runs plain functions and lambdas that fix
 * an extra argument such as a period. The first tests look at end points, symmetry about the
 * middle and how far a curve leaves the range 0 to 1. The table test then pins seven sample points
 * per curve, and the last test probes places where a curve changes arc or sign.
 */
#include "utility/Easing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The name goes into the failure message, since one test loops over all the curves.
struct Curve {
    const char* name = nullptr;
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
        // Symmetry means ease(t) + ease(1 - t) = 1: back in-out gives about -0.0997 at 0.25, so it
        // must give about 1.0997 at 0.75. Stopping before 0.5 is enough, because 1 - t covers the
        // other half.
        for (float t = 0.05f; t < 0.5f; t += 0.05f)
            EXPECT_NEAR(c.ease(t) + c.ease(1.0f - t), 1.0f, 1e-4f) << c.name << " at " << t;
    }
}

TEST(Easing, BackAndElasticOvershootWhileBounceStaysWithinTheRange)
{
    // The lowest values start at 0, where the curves start, so a result below 0 proves that some
    // sample dipped under the start.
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
    // The table below has just -0.0078 for this curve at t = 0.25, so the dip past -0.01 must be
    // found by the finer steps of 0.01.
    EXPECT_LT(elasticLowest, -0.01f);
    EXPECT_GE(bounceLowest, 0.0f);
    EXPECT_LE(bounceHighest, 1.0f + 1e-6f);
}

TEST(Easing, BounceOutTouchesTheGroundAtTheEndOfEachArc)
{
    EXPECT_NEAR(EaseBounceOut(1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseBounceOut(2.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseBounceOut(2.5f / 2.75f), 1.0f, 1e-5f);
    // 0.5 lies between 1/2.75 (0.364) and 2/2.75 (0.727), where the curve is 0.75 + 7.5625 * (0.5
    // - 1.5/2.75)^2 = 0.765625.
    EXPECT_NEAR(EaseBounceOut(0.5f), 0.765625f, 1e-5f) << "on the second arc";
}

// Each curve at t = 0, 0.1, 0.25, 0.5, 0.7, 0.9 and 1, worked out from its formula in double
// precision.
struct CurveTable {
    const char* name = nullptr;
    std::function<float(float)> ease;
    // In the order of ts in the test below. A shorter initializer list would compile and leave the
    // remaining entries at 0.
    float values[7]{};
};

// Two entries by hand: elastic out with period 0.3 at 0.1 is 1 + 0.5 * sin(30 degrees) = 1.25, and
// cubic out at 0.1 is 1 - 0.9^3 = 0.271. A period of 0 repeats the 0.3 rows for elastic in and
// out, but gives different values for in-out.
const CurveTable kCurveTables[] = {
    {"sine in", EaseSineIn, {0, 0.012312f, 0.076120f, 0.292893f, 0.546010f, 0.843566f, 1}},
    {"sine out", EaseSineOut, {0, 0.156434f, 0.382683f, 0.707107f, 0.891007f, 0.987688f, 1}},
    {"sine in-out", EaseSineInOut, {0, 0.024472f, 0.146447f, 0.5f, 0.793893f, 0.975528f, 1}},
    {"back in", EaseBackIn, {0, -0.014314f, -0.064137f, -0.087698f, 0.092868f, 0.591172f, 1}},
    {"back out", EaseBackOut, {0, 0.408828f, 0.817410f, 1.087697f, 1.080200f, 1.014314f, 1}},
    {"back in-out", EaseBackInOut, {0, -0.037519f, -0.099682f, 0.5f, 1.078833f, 1.037519f, 1}},
    {"bounce in", EaseBounceIn, {0, 0.011875f, 0.027344f, 0.234375f, 0.319375f, 0.924375f, 1}},
    {"bounce out", EaseBounceOut, {0, 0.075625f, 0.472656f, 0.765625f, 0.930625f, 0.988125f, 1}},
    {"bounce in-out", EaseBounceInOut, {0, 0.03f, 0.117187f, 0.5f, 0.955f, 0.97f, 1}},
    {"elastic in, period 0.3", [](float t) { return EaseElasticIn(t, 0.3f); },
     {0, 0.001953f, -0.005524f, -0.015625f, 0.125f, -0.25f, 1}},
    {"elastic out, period 0.3", [](float t) { return EaseElasticOut(t, 0.3f); },
     {0, 1.25f, 0.911612f, 1.015625f, 1.003906f, 0.998047f, 1}},
    {"elastic in-out, period 0.3", [](float t) { return EaseElasticInOut(t, 0.3f); },
     {0, -0.000977f, -0.007812f, 0.5f, 1.015625f, 1.000977f, 1}},
    {"elastic in-out, period 0 takes 0.45", [](float t) { return EaseElasticInOut(t, 0.0f); },
     {0, 0.000339f, 0.011969f, 0.5f, 0.976061f, 0.999661f, 1}},
    {"elastic in, period 0 takes 0.3", [](float t) { return EaseElasticIn(t, 0.0f); },
     {0, 0.001953f, -0.005524f, -0.015625f, 0.125f, -0.25f, 1}},
    {"elastic out, period 0 takes 0.3", [](float t) { return EaseElasticOut(t, 0.0f); },
     {0, 1.25f, 0.911612f, 1.015625f, 1.003906f, 0.998047f, 1}},
    {"rate in, 2", [](float t) { return EaseRateIn(t, 2); }, {0, 0.01f, 0.0625f, 0.25f, 0.49f, 0.81f, 1}},
    {"rate out, 2", [](float t) { return EaseRateOut(t, 2); },
     {0, 0.316228f, 0.5f, 0.707107f, 0.836660f, 0.948683f, 1}},
    {"rate in-out, 3", [](float t) { return EaseRateInOut(t, 3); }, {0, 0.004f, 0.0625f, 0.5f, 0.892f, 0.996f, 1}},
    {"cubic in", EaseCubicIn, {0, 0.001f, 0.015625f, 0.125f, 0.343f, 0.729f, 1}},
    {"cubic out", EaseCubicOut, {0, 0.271f, 0.578125f, 0.875f, 0.973f, 0.999f, 1}},
    {"cubic in-out", EaseCubicInOut, {0, 0.004f, 0.0625f, 0.5f, 0.892f, 0.996f, 1}},
};

TEST(Easing, EveryCurveFollowsItsFormula)
{
    // ts[i] pairs with values[i], so the two must change together.
    const float ts[7] = {0, 0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1};
    for (const CurveTable& c : kCurveTables) {
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(c.ease(ts[i]), c.values[i], 2e-4f) << c.name << " at " << ts[i];
    }
}

TEST(Easing, BounceOutAtTheSinglePrecisionFirstBreakpointIsOnTheSecondArc)
{
    // 1/2.75 in single precision lies just above the exact breakpoint.
    EXPECT_FLOAT_EQ(EaseBounceOut(1.0f / 2.75f), 1.0f);
    // The tabled values of back in fit t * t * (2.70158 * t - 1.70158), which crosses zero near
    // 0.63. The two samples sit on either side of that point.
    EXPECT_LT(EaseBackIn(0.5f), 0.0f);
    EXPECT_GT(EaseBackIn(0.64f), 0.0f);
}

} // namespace
