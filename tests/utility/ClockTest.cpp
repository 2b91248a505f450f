#include "utility/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Clock, TimeSinceStartCoversALaterStamp)
{
    // The start time precedes any stamp taken in a test, so it is the older of the two.
    const ClockTime now = GetClockTime();
    const double sinceStart = GetTimeSinceStart();
    EXPECT_GT(sinceStart, 0.0);
    EXPECT_GE(sinceStart, GetElapsedSeconds(now));
}

TEST(Clock, ElapsedSecondsMeasureFromTheStamp)
{
    const ClockTime tenSecondsAgo = GetClockTime() - std::chrono::seconds(10);
    const ClockTime halfSecondAgo = GetClockTime() - std::chrono::milliseconds(500);
    const double ten = GetElapsedSeconds(tenSecondsAgo);
    EXPECT_GE(ten, 10.0);
    EXPECT_LT(ten, 70.0); // generous room for a loaded machine; only the unit is checked
    EXPECT_GE(GetElapsedSeconds(halfSecondAgo), 0.5);
    EXPECT_LT(GetElapsedSeconds(halfSecondAgo), ten);
}

TEST(Clock, NeverRunsBackwards)
{
    double previous = GetTimeSinceStart();
    for (int i = 0; i < 1000; ++i) {
        const double now = GetTimeSinceStart();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
