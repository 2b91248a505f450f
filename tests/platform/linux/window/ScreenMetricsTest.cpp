/*
 * Checks the arithmetic behind the window: the capped frame time, the wait that holds the frame
 * rate down, the screen size handed to the kernel and the test for low memory. The cases lie on
 * and beside each limit, so a changed comparison shows.
 */
#include "platform/linux/window/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(ScreenMetrics, TheFrameTimeIsNeverNegativeNorAboveFiftyMilliseconds)
{
    const struct {
        double seconds = 0;
        float expected = 0;
    } cases[] = {{0.0, 0.0f}, {1.0 / 60, float(1.0 / 60)}, {0.05, 0.05f}, {0.051, 0.05f}, {2.0, 0.05f},
                 {-0.01, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CappedFrameTime(c.seconds), c.expected) << c.seconds;
}

TEST(ScreenMetrics, FramesComeAtMostSixtyASecond)
{
    // The wait is what remains of a sixtieth of a second: after 10 ms of work about 6.67 ms, and
    // exactly zero, never negative, once the frame has used it up.
    EXPECT_NEAR(FrameWait(0), 1.0 / 60, 1e-9);
    EXPECT_NEAR(FrameWait(0.010), 1.0 / 60 - 0.010, 1e-9);
    EXPECT_EQ(FrameWait(1.0 / 60), 0);
    EXPECT_EQ(FrameWait(0.5), 0);
}

struct MetricsCase {
    const char* what = nullptr;
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    float contentScale = 0;
    int screenWidth = 0, screenHeight = 0;
};

// GoogleTest finds this by its argument type and prints the case's name instead of its raw bytes.
void PrintTo(const MetricsCase& c, std::ostream* out)
{
    *out << c.what;
}

class ScreenMetricsSizes : public testing::TestWithParam<MetricsCase> {};

TEST_P(ScreenMetricsSizes, GivesTheKernelPointsTimesTheContentScale)
{
    const MetricsCase& c = GetParam();
    const ScreenMetrics metrics = ComputeScreenMetrics(c.windowWidth, c.windowHeight, c.drawableWidth, c.drawableHeight);
    EXPECT_EQ(metrics.contentScale, c.contentScale) << c.what;
    EXPECT_EQ(metrics.screenWidth, c.screenWidth) << c.what;
    EXPECT_EQ(metrics.screenHeight, c.screenHeight) << c.what;
}

// The scale is drawable size over window size, held to 2: 3840 / 1280 is 3 but counts as 2, so the
// screen is 2560 x 1600. Each side has its own minimum: 1000 x 100 becomes 1000 x 400 and keeps
// its width. A window of 0 x 0 must still give scale 1, although its ratio is undefined.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenMetricsSizes,
    testing::Values(MetricsCase{"the starting window", 1280, 800, 1280, 800, 1, 1280, 800},
                    MetricsCase{"a dense screen", 1280, 800, 2560, 1600, 2, 2560, 1600},
                    MetricsCase{"denser than 2 still counts as 2", 1280, 800, 3840, 2400, 2, 2560, 1600},
                    MetricsCase{"a full-HD window", 1920, 1080, 1920, 1080, 1, 1920, 1080},
                    MetricsCase{"too small: raised to the minimum", 300, 200, 300, 200, 1, 640, 400},
                    MetricsCase{"too low only", 1000, 100, 1000, 100, 1, 1000, 400},
                    MetricsCase{"upright: the window's own shape", 700, 900, 700, 900, 1, 700, 900},
                    MetricsCase{"collapsed to nothing", 0, 0, 0, 0, 1, 640, 400}));

TEST(ScreenMetrics, LowMemoryIsBelowSixHundredMebibytesAndUnknownIsNot)
{
    constexpr unsigned long long kMiB = 1024 * 1024;
    // Exactly 600 MiB is no longer low, and 0 stands for an unknown amount.
    EXPECT_TRUE(IsLowMemory(512 * kMiB));
    EXPECT_TRUE(IsLowMemory(600 * kMiB - 1));
    EXPECT_FALSE(IsLowMemory(600 * kMiB));
    EXPECT_FALSE(IsLowMemory(16384 * kMiB));
    EXPECT_FALSE(IsLowMemory(0));
    EXPECT_GT(PhysicalMemoryBytes(), 0u);
}

} // namespace
