#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// Tells whoever drives the window from outside (the window tests) when its picture has come to
// rest, so that they wait for that instead of counting frames: a still picture is redrawn only
// four times a second. Two kinds of line:
//   "picture still at 812.402311 s, input at 812.100230 s: SceneMain on top", once the window has
//   shown no new picture for a quarter of a second (and three turns of the loop) after a new
//   picture, an input or a change of screens;
//   "picture moving at 813.000100 s", when a new picture follows a still one.
// Times are seconds of the monotonic clock, which every process of the machine shares; the input
// time is that of the last input the loop took (0 before the first).
// The environment variable that asks for the lines ("1").
constexpr const char* kStillPicturesVariable = "HEXMARCH_STILL_PICTURES";

class CStillPictureLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kRest = std::chrono::milliseconds(250);
    static constexpr int kRestingTurns = 3;

    // Lines go to the stream.
    explicit CStillPictureLog(std::FILE* out) : m_out(out) {}

    // What one turn of the frame loop did and left: whether it took input, whether it showed a
    // new picture (a still picture redrawn is none), whether screens are changing (a loading
    // screen stands still while the next screens load, but the window is not at rest), and the
    // name of the screen on top.
    struct Turn {
        bool tookInput = false;
        bool newPicture = false;
        bool screensChanging = false;
        std::string top;
    };
    void OnFrame(Clock::time_point now, const Turn& turn);

private:
    static double Seconds(Clock::time_point at);

    std::FILE* m_out = nullptr;
    bool m_started = false;
    bool m_stillTold = false;
    int m_restingTurns = 0;
    Clock::time_point m_restingSince{};
    Clock::time_point m_lastInput{};
};
