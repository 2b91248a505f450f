#include "utility/Clock.h"

namespace {

// A function-local static so that a static initialiser elsewhere that asks for the time still
// finds the start time set.
ClockTime StartTime()
{
    static const ClockTime start = GetClockTime();
    return start;
}

// Takes the start time during static initialisation, before main.
const ClockTime g_startTaken = StartTime();

} // namespace

ClockTime GetClockTime()
{
    return std::chrono::steady_clock::now();
}

double GetElapsedSeconds(ClockTime since)
{
    return std::chrono::duration<double>(GetClockTime() - since).count();
}

double GetTimeSinceStart()
{
    return GetElapsedSeconds(StartTime());
}
