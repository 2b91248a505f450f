#pragma once

#include <chrono>

// The process clock. It is monotonic: changing the time of day never moves it, so elapsed times
// are never negative.
using ClockTime = std::chrono::steady_clock::time_point;

// A stamp to measure from later with GetElapsedSeconds.
ClockTime GetClockTime();
double GetElapsedSeconds(ClockTime since);
// Seconds since the start time, which is taken before the program's own code runs.
double GetTimeSinceStart();
