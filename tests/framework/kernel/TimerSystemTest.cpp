/*
 * Runs a timer system on a clock the tests set by hand and compares the runs it reports with the
 * expected ones. A tick sets the clock and then updates the timers; the shared callback appends
 * the timer's name and the current time to one list, then runs the action its owner carries, if
 * there is one. The expected lists therefore also fix the order of runs within one update. Plain
 * schedules are rows of a table, while removal, adding from a callback, pausing and exit have
 * tests of their own.
 */
#include "framework/kernel/TimerSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A timer system on a clock the test moves by hand; every run is recorded as "name@time".
class TimerTest : public testing::Test {
protected:
    TimerTest() : m_timers([this] { return m_now; }) {}

    struct Owner {
        TimerTest* test = nullptr;
        std::function<void(const char*)> action;
    };

    static void Record(CKernel*, const char* name, void* userData)
    {
        // Add and IsGone, the two places that register this callback, both pass an Owner, which is
        // what makes the cast valid.
        auto* owner = static_cast<Owner*>(userData);
        owner->test->m_runs.push_back(std::string(name) + "@" + std::to_string(owner->test->m_now));
        // The run is recorded before the action, so a timer that removes itself still leaves its
        // own run in the list.
        if (owner->action)
            owner->action(name);
    }

    bool Add(const char* name, int32_t interval, int32_t repeat = -1, bool enabled = true, Owner* owner = nullptr)
    {
        return m_timers.AddTimer(name, interval, Record, owner ? owner : &m_owner, repeat, enabled);
    }

    void TickAt(int64_t now)
    {
        m_now = now;
        // Elapsed time comes from the clock given to the constructor; the timers run although the
        // time step here is 0.
        m_timers.Update(nullptr, 0.0f);
    }

    // A name is free again once its timer is gone.
    bool IsGone(const char* name)
    {
        // The probe is disabled and removed at once. After a refused add nothing is removed,
        // because the name then belongs to the timer under test.
        const bool gone = m_timers.AddTimer(name, 1, Record, &m_owner, -1, false);
        if (gone)
            m_timers.RemoveTimer(name);
        return gone;
    }

    // Declared before m_timers, so it already holds 0 if the timer system reads the clock while it
    // is being built.
    int64_t m_now = 0;
    CTimerSystem m_timers;
    std::vector<std::string> m_runs;
    Owner m_owner{this, nullptr};
};

struct TimerSetup {
    const char* name = nullptr;
    int32_t interval = 0;
    int32_t repeat = 0;
    bool enabled = false;
};

struct TimerCase {
    const char* title = nullptr;
    std::vector<TimerSetup> timers;
    std::vector<int64_t> ticks;
    std::vector<std::string> runs;
    std::vector<std::string> gone;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TimerCase& value, std::ostream* os)
{
    *os << value.title;
}

class TimerCaseTest : public TimerTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerCaseTest, RunsAsScheduled)
{
    const TimerCase& timerCase = GetParam();
    for (const TimerSetup& timer : timerCase.timers)
        ASSERT_TRUE(Add(timer.name, timer.interval, timer.repeat, timer.enabled));
    for (int64_t tick : timerCase.ticks)
        TickAt(tick);
    EXPECT_EQ(m_runs, timerCase.runs);
    for (const std::string& name : timerCase.gone)
        EXPECT_TRUE(IsGone(name.c_str())) << name;
}

// CatchUp step by step: 2500 leaves 1000 - 2500 = -1500, which runs and becomes -500; 2600 makes
// that -600, which runs and becomes 400; 2700 leaves 300; 3500 makes it -500, the third run.
INSTANTIATE_TEST_SUITE_P(
    Schedules, TimerCaseTest,
    testing::Values(
        // Remaining 1000, 600, 200, -200: runs in the third update and goes on with 800.
        TimerCase{"Every400", {{"T", 1000, -1, true}}, {400, 800, 1200, 1600, 2000, 2400}, {"T@1200", "T@2000"}, {}},
        // A late update runs a timer once; it catches up over the next updates.
        TimerCase{"CatchUp", {{"T", 1000, -1, true}}, {2500, 2600, 2700, 3500}, {"T@2500", "T@2600", "T@3500"}, {}},
        TimerCase{"RepeatTwice", {{"T", 100, 2, true}}, {100, 200, 300, 400}, {"T@100", "T@200"}, {"T"}},
        TimerCase{"TwoLastRunsInOneUpdate",
                  {{"A", 100, 1, true}, {"B", 100, 1, true}, {"C", 100, -1, true}},
                  {150, 250},
                  {"A@150", "B@150", "C@150", "C@250"},
                  {"A", "B"}},
        TimerCase{"DisabledNeverRuns",
                  {{"T", 100, -1, false}, {"U", 300, -1, true}},
                  {100, 300, 600},
                  {"U@300", "U@600"},
                  {}},
        TimerCase{"ZeroIntervalRunsEveryUpdate", {{"T", 0, -1, true}}, {0, 1, 1}, {"T@0", "T@1", "T@1"}, {}}),
    [](const testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.title); });

TEST_F(TimerTest, ASecondTimerOfTheSameNameIsRefused)
{
    EXPECT_TRUE(Add("TaskTimer", 1000));
    EXPECT_FALSE(Add("TaskTimer", 10));
    TickAt(500);
    TickAt(1000);
    EXPECT_THAT(m_runs, ElementsAre("TaskTimer@1000"));
}

TEST_F(TimerTest, ACallbackThatRemovesItsOwnTimerEndsIt)
{
    Owner selfRemoving{this, [this](const char* name) { EXPECT_TRUE(m_timers.RemoveTimer(name)); }};
    Add("Once", 100, -1, true, &selfRemoving);
    TickAt(100);
    TickAt(200);
    EXPECT_THAT(m_runs, ElementsAre("Once@100"));
    EXPECT_TRUE(IsGone("Once"));
}

TEST_F(TimerTest, ATimerRemovedByAnEarlierCallbackStillRunsInThatPassThenGoes)
{
    Owner remover{this, [this](const char*) { m_timers.RemoveTimer("Later"); }};
    Add("First", 100, -1, true, &remover);
    Add("Later", 100);
    Add("Last", 100);
    TickAt(100);
    TickAt(200);
    EXPECT_THAT(m_runs, ElementsAre("First@100", "Later@100", "Last@100", "First@200", "Last@200"));
    EXPECT_FALSE(m_timers.RemoveTimer("Later"));
}

TEST_F(TimerTest, ATimerAddedByACallbackIsVisitedInTheSamePass)
{
    Owner adder{this, [this](const char*) { Add("Added", 300); }};
    Add("Adder", 500, 1, true, &adder);
    TickAt(500); // the new timer loses this update's 500 ms at once
    // Added went from 300 to -200 at 500, ran and went on with 100; these 99 ms leave 1, so it
    // does not run again.
    TickAt(599);
    EXPECT_THAT(m_runs, ElementsAre("Adder@500", "Added@500"));
}

TEST_F(TimerTest, RemovingByOwnerTakesOnlyThatOwnersTimers)
{
    Owner screen{this, nullptr};
    Add("ScreenA", 100, -1, true, &screen);
    Add("Game", 100);
    Add("ScreenB", 100, -1, true, &screen);
    m_timers.RemoveTimersOf(&screen);
    TickAt(100);
    EXPECT_THAT(m_runs, ElementsAre("Game@100"));
}

TEST_F(TimerTest, PausedTimeNeverCountsEvenForAPauseAtTimeZero)
{
    Add("T", 1000);
    m_timers.Pause(nullptr); // the clock still reads 0
    TickAt(5000);
    EXPECT_THAT(m_runs, IsEmpty());
    m_timers.Resume(nullptr);
    // Only the 500 ms since the resume count; the other half of the interval ends at 6000.
    TickAt(5500);
    EXPECT_THAT(m_runs, IsEmpty());
    TickAt(6000);
    EXPECT_THAT(m_runs, ElementsAre("T@6000"));
}

TEST_F(TimerTest, TheClockIsSixtyFourBit)
{
    const int64_t late = int64_t{1} << 40;
    // This update brings the timers up to the late clock first; otherwise the next one would
    // charge the new timer with the whole 2^40 ms.
    TickAt(late);
    Add("T", 1000);
    TickAt(late + 999);
    TickAt(late + 1000);
    EXPECT_THAT(m_runs, ElementsAre("T@" + std::to_string(late + 1000)));
}

TEST_F(TimerTest, ExitDeletesEveryTimer)
{
    Add("A", 100);
    Add("B", 100);
    m_timers.Exit(nullptr);
    EXPECT_TRUE(IsGone("A"));
    EXPECT_TRUE(IsGone("B"));
}

} // namespace
