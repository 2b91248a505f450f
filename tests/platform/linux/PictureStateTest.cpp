#include "tests/platform/linux/RealWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace window_test {
namespace {

// The window tests' waits read the game's last line: a screen that never rests ends them with its
// settled line as a still picture does, and a later moving line undoes either.
TEST(PictureState, TheLastStillSettledOrMovingLineTells)
{
    const struct {
        const char* what = nullptr;
        std::string out;
        bool told = false;
        bool still = false;
        bool settled = false;
        double at = 0;
        double inputAt = 0;
    } cases[] = {
        {"no line yet", "main menu shown after 3 s\n", false, false, false, 0, 0},
        {"a still picture", "picture still at 12.5 s, input at 11.25 s: SceneMain on top\n", true, true, false, 12.5,
         11.25},
        {"settled screens", "picture still at 2.0 s, input at 1.0 s: SceneMain on top\npicture moving at 3.0 s\n"
                            "screens settled at 14.5 s, input at 13.0 s: SceneBattle on top\n",
         true, true, true, 14.5, 13.0},
        {"moving after settling", "screens settled at 14.5 s, input at 13.0 s: SceneBattle on top\n"
                                  "picture moving at 15.75 s\n",
         true, false, false, 15.75, 0},
    };
    for (const auto& c : cases) {
        const PictureState state = LastPictureState(c.out);
        EXPECT_EQ(state.told, c.told) << c.what;
        EXPECT_EQ(state.still, c.still) << c.what;
        EXPECT_EQ(state.settled, c.settled) << c.what;
        EXPECT_DOUBLE_EQ(state.at, c.at) << c.what;
        EXPECT_DOUBLE_EQ(state.inputAt, c.inputAt) << c.what;
    }
}

// A wait without input of its own: a rest told before it began ends it after a second, as the
// picture has stayed still; settled screens told before it do not, as the thing waited for (a
// battle's result, which opens a moment after the battle ends) may not have begun yet.
TEST(PictureState, AWaitWithoutInputTrustsAnEarlierRestButNotAnEarlierSettling)
{
    const Clock::time_point start = Clock::now();
    const double before = Seconds(start) - 5;
    const double after = Seconds(start) + 0.5;
    const struct {
        const char* what = nullptr;
        PictureState state;
        Clock::duration waited{};
        bool over = false;
    } cases[] = {
        {"a rest before the wait, at once", {true, true, false, before, 0}, {}, false},
        {"a rest before the wait, a second on", {true, true, false, before, 0}, std::chrono::seconds(1), true},
        {"a rest during the wait", {true, true, false, after, 0}, {}, true},
        {"a settling before the wait, long after", {true, true, true, before, 0}, std::chrono::seconds(60), false},
        {"a settling during the wait", {true, true, true, after, 0}, {}, true},
        {"a moving picture", {true, false, false, after, 0}, std::chrono::seconds(60), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasSettled(c.state, false, start, start + c.waited), c.over) << c.what;
}

} // namespace
} // namespace window_test
