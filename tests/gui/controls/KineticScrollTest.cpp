// The touch velocity tracker and the stand-alone kinetic scroller, fed touches by hand.
#include "gui/controls/FlingTracker.h"
#include "gui/controls/KineticScroll.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A finger moving at a steady speed along y, one sample per frame, lifted with its last move.
float FlingSpeed(float speed, int moves, float dt)
{
    CFlingTracker tracker;
    tracker.TouchBegan(3, 0, 0);
    float y = 0;
    for (int i = 0; i < moves; ++i) {
        // The clock must advance before the move, so that each sample is stamped with the time at
        // which the finger got there.
        tracker.Update(dt);
        y += speed * dt;
        tracker.TouchMoved(3, 0, y);
    }
    // The lift repeats the last position at the same time, so the speed has to come from the
    // samples before it.
    tracker.TouchEnded(3, 0, y);
    return tracker.GetSpeed();
}

TEST(FlingTracker, AReleaseMeasuresTheSpeedOverTheLastSamples)
{
    EXPECT_NEAR(FlingSpeed(1500, 10, 1 / 60.0f), 1500, 1);
    EXPECT_NEAR(FlingSpeed(1500, 10, 1 / 144.0f), 1500, 1);
    // One move at 100 units per second covers 100 / 60, about 1.7 units, which is within the tap
    // distance.
    EXPECT_EQ(FlingSpeed(100, 1, 1 / 60.0f), 0) << "3 units or less is a tap";

    CFlingTracker other;
    EXPECT_TRUE(other.TouchBegan(1, 0, 0));
    // A second finger is refused until the first lifts, and its moves and its lift are refused
    // with it.
    EXPECT_FALSE(other.TouchBegan(2, 0, 0)) << "one finger at a time";
    EXPECT_FALSE(other.TouchMoved(2, 5, 5));
    EXPECT_FALSE(other.TouchEnded(2, 5, 5));
}

TEST(FlingTracker, ALiftLongAfterTheLastMoveMeasuresAgainstTheSampleBeforeIt)
{
    CFlingTracker tracker;
    tracker.TouchBegan(1, 0, 0);
    tracker.Update(0.1f);
    tracker.TouchMoved(1, 0, 50);
    // The finger rests for 2 s and then lifts 10 units further on, giving 10 / 2 = 5. The fast
    // first move of 50 units in 0.1 s must not count.
    tracker.Update(2.0f);
    tracker.TouchEnded(1, 0, 60);
    EXPECT_NEAR(tracker.GetSpeed(), 10 / 2.0f, 1e-3f);
}

TEST(FlingTracker, AFlingCoversTheSameWayAtEveryFrameRate)
{
    for (const float hz : {30.0f, 60.0f, 75.0f, 144.0f, 240.0f}) {
        CFlingTracker tracker;
        tracker.TouchBegan(1, 0, 0);
        tracker.Update(0.1f);
        tracker.TouchMoved(1, 0, 150); // 1500 units per second
        tracker.TouchEnded(1, 0, 150);
        const float dt = 1 / hz;
        float way = 0;
        int updates = 0;
        float vx = 0;
        float vy = 0;
        // Each frame is updated before its velocity is read, and the loop ends when the tracker
        // reports no more movement.
        for (tracker.Update(dt); tracker.GetVelocity(vx, vy); tracker.Update(dt)) {
            way += vy * dt;
            ++updates;
        }
        // The way is v^2 / 2a. The narrow tolerance rules out using the velocity at the end of
        // each frame, which at 30 Hz would fall short by about 1500 / 30 / 2 = 25 units.
        EXPECT_NEAR(way, 1500.0f * 1500.0f / (2 * CFlingTracker::kDeceleration), 0.05f) << hz;
        // The fling can only end on a frame, so its duration may be off by one.
        EXPECT_NEAR(updates * dt, 1500 / CFlingTracker::kDeceleration, dt) << hz;
        EXPECT_FLOAT_EQ(vx, 0);
    }
}

// A 300 x 300 viewport over content 1000 x 1000.
class KineticScrollTest : public ::testing::Test {
protected:
    // The content overhangs by 700 units on each axis, so the offset rests between -700 and 0 and
    // starts at the upper edge.
    KineticScrollTest() { scroll.SetBounds({0, 0, 300, 300}, {0, 0, 1000, 1000}); }
    CKineticScroll scroll;
    float x = 0;
    float y = 0;
};

TEST_F(KineticScrollTest, ADragStartsPastEightUnitsOnOneAxis)
{
    ASSERT_TRUE(scroll.TouchBegan(1, 100, 100));
    // The axes are tested separately: 7 units on both make a diagonal of almost 10, yet no drag
    // starts.
    EXPECT_FALSE(scroll.TouchMoved(1, 107, 107));
    EXPECT_FALSE(scroll.IsDragging());
    EXPECT_TRUE(scroll.TouchMoved(1, 100, 108));
    EXPECT_TRUE(scroll.IsDragging());
    // The drag takes over the whole way since the touch began, including the 8 units spent
    // reaching the threshold.
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 8);
}

TEST_F(KineticScrollTest, PastAnEdgeTheContentFollowsAtFourTenthsUpToHalfTheViewportOnBothAxes)
{
    scroll.TouchBegan(1, 0, 0);
    float finger = 0;
    finger += 10;
    scroll.TouchMoved(1, finger, finger);
    // The first move starts at the edge, not past it, and so counts in full. The second starts
    // past it and adds 10 * 0.4 = 4, giving 14.
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 10);
    EXPECT_FLOAT_EQ(scroll.GetOffsetX(), 10);
    finger += 10;
    scroll.TouchMoved(1, finger, finger);
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 14);
    // Another 34 moves of 4 units reach the limit of 300 / 2 = 150, and the rest must not add to
    // it.
    for (int i = 0; i < 100; ++i) {
        finger += 10;
        scroll.TouchMoved(1, finger, finger);
    }
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 150);
    EXPECT_FLOAT_EQ(scroll.GetOffsetX(), 150) << "the limit holds on both axes";
}

TEST_F(KineticScrollTest, ReleasedPastAnEdgeItSpringsBackByFiveTimesTheDistancePerSecond)
{
    scroll.TouchBegan(1, 0, 0);
    for (float finger = 10; finger <= 300; finger += 10)
        scroll.TouchMoved(1, 0, finger);
    // Thirty moves: the first counts 10 and the other 29 count 4 each, 10 + 116 = 126.
    ASSERT_FLOAT_EQ(scroll.GetOffsetY(), 126);
    scroll.Update(1, x, y); // the clock of the touch: the release is slow, no fling
    scroll.TouchEnded(1, 0, 300);
    EXPECT_TRUE(scroll.Update(0.1f, x, y));
    // Five times the distance per second over 0.1 s is half of it, leaving 63. Starting from 126
    // also shows that the second spent holding the finger pulled nothing back.
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 126 - 126 * 0.5f);
    // The count is capped so that a spring which does not settle fails the test instead of hanging
    // it.
    for (int i = 0; i < 200 && scroll.Update(0.1f, x, y); ++i) {
    }
    EXPECT_FLOAT_EQ(scroll.GetOffsetY(), 0);
    EXPECT_FLOAT_EQ(y, 0);
}

TEST_F(KineticScrollTest, AFlingSlowsDownPerSecondAndStops)
{
    scroll.TouchBegan(1, 500, 500);
    // The touch begins at 500 and ends at 440, so the offset is -60 at release. A fling of 120
    // more units stays far from the edge at -700, and no spring interferes.
    scroll.TouchMoved(1, 500, 490);
    scroll.Update(0.05f, x, y);
    scroll.TouchMoved(1, 500, 440);
    scroll.TouchEnded(1, 500, 440);
    EXPECT_NEAR(scroll.GetSpeed(), 1200, 1) << "60 units in 0.05 s from the touch's start";
    const float start = scroll.GetOffsetY();
    while (scroll.Update(1 / 60.0f, x, y)) {
    }
    EXPECT_EQ(scroll.GetSpeed(), 0);
    // v^2 / 2a = 1200^2 / 12000 = 120 units, give or take a frame's way.
    EXPECT_NEAR(scroll.GetOffsetY() - start, -120, 1200 / 60.0f);
    // The position handed out is rounded down to a whole unit, while the offset keeps its
    // fraction.
    EXPECT_FLOAT_EQ(y, std::floor(scroll.GetOffsetY()));
}

TEST_F(KineticScrollTest, ContentThatFitsTakesNoTouch)
{
    // Content no larger than the viewport on either axis leaves nothing to scroll, so the touch is
    // refused from its start.
    scroll.SetBounds({0, 0, 300, 300}, {0, 0, 200, 300});
    EXPECT_FALSE(scroll.TouchBegan(1, 0, 0));
    EXPECT_FALSE(scroll.TouchMoved(1, 0, 50));
    EXPECT_FALSE(scroll.Update(0.1f, x, y));
}

} // namespace
