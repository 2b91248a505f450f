#pragma once

#include <cstdio>

// How long the game takes to show itself, counted from the process's start: the first frame in
// the window and the main menu fully shown (its entrance over). Each is printed once, as a line
// that scripts and benchmarks read: "first frame shown after 0.214 s", "main menu shown after
// 4.310 s".
class CStartupTimes {
public:
    // Lines go to the stream; null keeps them quiet (the times are still kept).
    explicit CStartupTimes(std::FILE* out) : m_out(out) {}

    // After every frame the window shows; menuShown says whether the main menu is fully shown.
    void OnFrame(bool menuShown);

    // Negative until it happened.
    double FirstFrameSeconds() const { return m_firstFrame; }
    double MainMenuSeconds() const { return m_mainMenu; }

private:
    void Report(const char* what, double seconds) const;

    std::FILE* m_out = nullptr;
    double m_firstFrame = -1;
    double m_mainMenu = -1;
};

// Seconds since this process started: the kernel's record of the start (in clock ticks since boot)
// against the clock since boot, so the program's loading counts too. Negative when unknown.
double ProcessAgeSeconds();
