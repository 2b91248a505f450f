/*
 * Checks the registry that gives touches their ids and finds them again by position alone. Moving
 * or removing takes a point and acts on the nearest touch that is down, with no limit on the
 * distance, and returns its id or -1 if there is none. Ids come from a count that all registries
 * share, so the tests compare them with the first id they get and not with fixed numbers.
 */
#include "platform/linux/window/rkTouchRegistry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

namespace {

TEST(rkTouchRegistry, IdsCountUpAndAreNeverGivenTwiceEvenAfterEveryTouchLifted)
{
    rkTouchRegistry registry;
    const int first = registry.AddTouch(10, 10);
    EXPECT_GT(first, 0);
    EXPECT_EQ(registry.AddTouch(50, 50), first + 1);
    EXPECT_EQ(registry.RemoveTouch(10, 10), first);
    EXPECT_EQ(registry.RemoveTouch(50, 50), first + 1);
    EXPECT_EQ(registry.GetCount(), 0);
    // The same finger down again is a new touch.
    EXPECT_EQ(registry.AddTouch(10, 10), first + 2);
    // A second registry does not start over either.
    rkTouchRegistry other;
    EXPECT_EQ(other.AddTouch(0, 0), first + 3);
}

TEST(rkTouchRegistry, AnEmptyRegistryMatchesNothingAndStaysEmpty)
{
    rkTouchRegistry registry;
    // Moving must not add a touch where none is down, which the count below confirms.
    EXPECT_EQ(registry.MoveTouch(1, 2), -1);
    EXPECT_EQ(registry.RemoveTouch(1, 2), -1);
    EXPECT_EQ(registry.GetCount(), 0);
}

struct NearestCase {
    const char* what = nullptr;
    float x = 0, y = 0;
    // Which of the three touches down (at (0,0), (100,0), (0,100), in that order) is matched.
    int expected = 0;
};

void PrintTo(const NearestCase& c, std::ostream* out)
{
    *out << c.what;
}

class rkTouchRegistryNearest : public testing::TestWithParam<NearestCase> {};

TEST_P(rkTouchRegistryNearest, MovesAndRemovesTheNearestTouch)
{
    const NearestCase& c = GetParam();
    // Both calls must choose the same touch, so each case runs once with either, on a fresh
    // registry because a removal changes the set.
    for (bool remove : {false, true}) {
        rkTouchRegistry registry;
        // A braced list is evaluated from left to right, so the touches are added in the order
        // that `expected` counts in.
        const int ids[] = {registry.AddTouch(0, 0), registry.AddTouch(100, 0), registry.AddTouch(0, 100)};
        const int matched = remove ? registry.RemoveTouch(c.x, c.y) : registry.MoveTouch(c.x, c.y);
        EXPECT_EQ(matched, ids[c.expected]) << c.what << (remove ? " (remove)" : " (move)");
        if (remove) {
            EXPECT_EQ(registry.GetCount(), 2);
            for (const rkTouchPoint& point : registry.GetPoints())
                EXPECT_NE(point.id, matched) << "the others keep their ids";
        } else {
            // The points are kept in the order they were added, so the index also finds the moved
            // touch.
            const rkTouchPoint& moved = *std::next(registry.GetPoints().begin(), c.expected);
            EXPECT_EQ(moved.x, c.x);
            EXPECT_EQ(moved.y, c.y);
        }
    }
}

// At 50,0 the first and second are both 50 away, and at 100,100 the second and third are both 100
// away; the one added earlier is taken.
INSTANTIATE_TEST_SUITE_P(
    Points, rkTouchRegistryNearest,
    testing::Values(NearestCase{"on the first", 0, 0, 0}, NearestCase{"near the second", 90, 5, 1},
                    NearestCase{"near the third", 3, 80, 2},
                    NearestCase{"as near the first as the second: the older wins", 50, 0, 0},
                    NearestCase{"as near the second as the third: the older wins", 100, 100, 1},
                    NearestCase{"far away: still the nearest", 5000, -20, 1}));

} // namespace
