#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// Tells whoever drives the window from outside (the window tests) when its picture has come to
// rest, so that they wait for that instead of counting frames: a still picture is redrawn only
// four times a second. Three kinds of line:
//   "picture still at 812.402311 s, input at 812.100230 s: SceneMain on top", once the window has
//   shown no new picture for a quarter of a second (and three turns of the loop) after a new
//   picture, an input or a change of screens;
//   "screens settled at 812.402311 s, input at 812.100230 s: SceneMain on top", for a screen
//   whose picture never rests (a looping animation, a blinking reminder): once three and a half
//   seconds of game time (and thirty turns of the loop) have passed without an input, a change of
//   screens or the game playing on by itself (a battle's computer turn or running command, a
//   request awaiting its answer, the main menu's entrance), longer than the screens' opening
//   animations (a battle's end plays its crest for up to 2.75 s); told only while the picture is
//   not still;
//   "picture moving at 813.000100 s", when a new picture follows a still one, or when screens
//   change or the game starts playing on by itself after a settled line.
// Times are seconds of the monotonic clock, which every process of the machine shares; the input
// time is that of the last input the loop took (0 before the first).
// The environment variable that asks for the lines ("1").
constexpr const char* kStillPicturesVariable = "HEXMARCH_STILL_PICTURES";

class CStillPictureLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kRest = std::chrono::milliseconds(250);
    static constexpr int kRestingTurns = 3;
    static constexpr float kSettledGameSeconds = 3.5f;
    static constexpr int kSettledTurns = 30;

    // Lines go to the stream.
    explicit CStillPictureLog(std::FILE* out) : m_out(out) {}

    // What one turn of the frame loop did and left: whether it took input, whether it showed a
    // new picture (a still picture redrawn is none), whether screens are changing (a loading
    // screen stands still while the next screens load, but the window is not at rest), whether
    // the game plays on by itself, the game time the turn advanced and the name of the screen on
    // top.
    struct Turn {
        bool tookInput = false;
        bool newPicture = false;
        bool screensChanging = false;
        bool playingOn = false;
        float gameSeconds = 0;
        std::string top;
    };
    void OnFrame(Clock::time_point now, const Turn& turn);

private:
    static double Seconds(Clock::time_point at);
    void TellRest(const char* what, Clock::time_point now, const std::string& top);
    // The still line's rule; true when the turn ended a rest that was told.
    bool FollowPicture(Clock::time_point now, const Turn& turn);
    // The settled line's rule; true when the turn ended a settling that was told.
    bool FollowScreens(const Turn& turn);

    std::FILE* m_out = nullptr;
    bool m_started = false;
    Clock::time_point m_lastInput{};
    // The picture's rest.
    bool m_stillTold = false;
    int m_restingTurns = 0;
    Clock::time_point m_restingSince{};
    // The screens' quiet: no input, no change of screens, nothing playing on.
    bool m_settledTold = false;
    int m_quietTurns = 0;
    float m_quietGameSeconds = 0;
};
