#pragma once

// What the tests of the real program in a real window share: an X server of its own (Xvfb on a free
// display number), input through the XTEST extension, the window read back through the server and
// closed the way a window manager closes it, and the fixture that starts the game in it.
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/platform/linux/ChildProcess.h"
#include "tests/platform/linux/ReturningPlayer.h"
#include "tests/support/TempDirectory.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status, True) would bend the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace window_test {

// Whether the program printed the line.
bool OutputHas(const std::string& out, const char* line);

// Every thread's stack of a running process, as the debugger reads them (bounded, as the debugger
// may itself wait on a stuck process); says so when there is no debugger.
std::string ThreadStacks(pid_t pid, const std::string& file);

// The display the X server chose and wrote to the pipe ("-displayfd"); empty when it wrote none in
// time.
std::string ReadDisplayName(int descriptor);

// The top-level window with that name, other than the one excepted, searched through the whole
// tree.
Window FindWindow(Display* display, Window parent, const char* name, Window except = 0);

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Frame ReadWindow(Display* display, Window window);

void SaveFrame(const std::string& name, const Frame& frame);

// A blank frame has one colour; the form's pictures and texts bring many.
int DistinctColours(const Frame& frame);

// Counts the frames the window shows: every swap puts a new picture into it, which the server
// reports as damage. Notices that come while one is pending are merged, so the count is at most
// the number of frames.
class CFrameCounter {
public:
    CFrameCounter(Display* display, Window window) : m_display(display)
    {
        int error = 0;
        if (XDamageQueryExtension(display, &m_eventBase, &error))
            m_damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    }
    // The damage object goes with the connection.

    bool Works() const { return m_damage != 0; }
    // Waits until the window has shown that many more frames, or until the check is true; false
    // when neither comes in time.
    bool WaitFrames(int frames, std::chrono::seconds limit, const std::function<bool()>& orUntil = {})
    {
        const int wanted = m_frames + frames;
        return WaitFor(limit, [&] {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_eventBase + XDamageNotify) {
                    XDamageSubtract(m_display, m_damage, None, None);
                    ++m_frames;
                }
            }
            XFlush(m_display);
            return m_frames >= wanted || (orUntil && orUntil());
        });
    }
    int Frames() const { return m_frames; }

private:
    Display* m_display = nullptr;
    Damage m_damage = 0;
    int m_eventBase = 0;
    int m_frames = 0;
};

// What the game's last "picture still", "screens settled" or "picture moving" line says (the game
// prints them when the window tests ask, HEXMARCH_STILL_PICTURES=1); settled screens count as a
// still picture. Times are seconds of the monotonic clock, which the game and the tests share.
struct PictureState {
    bool told = false;
    bool still = false;
    // Told by a "screens settled" line: the picture moves on.
    bool settled = false;
    double at = 0;
    // The last input the game had taken when its picture came to rest (or its screens settled).
    double inputAt = 0;
};
PictureState LastPictureState(const std::string& out);

double Seconds(Clock::time_point at);

// The input helpers below note when they send; input sent another way is noted by hand.
void NoteInputSent();
Clock::time_point LastInputSent();

// Whether a wait that began at `start` is over: the game has taken the input sent since the
// previous wait and its picture has come to rest after it; with no input sent, the picture has
// come to rest after the wait began, or stayed at rest for a second since. Settled screens count
// only when they settled after the wait began: what the wait is for (a battle's result) may come
// by itself later, and a moving picture does not show whether it has begun.
bool HasSettled(const PictureState& state, bool inputSent, Clock::time_point start, Clock::time_point now);

void Click(Display* display, unsigned int button);

void MoveTo(Display* display, Window window, int x, int y);

// A new size for the window, as a window manager gives it.
void ResizeWindow(Display* display, Window window, int width, int height);

// What a window manager does when the close button is pressed.
void AskToClose(Display* display, Window window);

int FramesDrawn(const std::string& out);

// Whether the window shows the parchment of the windows and lists at the point.
bool IsPaperAt(const Frame& frame, int x, int y);

// Pixels of the window's middle (a quarter of each side around the centre) that differ.
int ChangedInTheMiddle(const Frame& before, const Frame& after);

// The end-turn button in the lower right corner of the battle form, in window points.
constexpr std::pair<int, int> kEndTurnButton{1220, 742};
// The turn start's button that closes it ("To Battle"), in window points.
constexpr std::pair<int, int> kTurnStartOk{906, 562};
// What the game logs when the player's turn begins (and the turn-start screen opens).
constexpr const char* kPlayersTurn = "the player's turn";

// How often the word occurs in the text.
int Mentions(const std::string& text, const std::string& word);
// What the game logs when the first strategic map a player opens pays the version reward.
constexpr const char* kVersionRewardPaid = "version reward paid";

class WindowSmoke : public testing::Test {
protected:
    void SetUp() override
    {
        // The server takes a display number no other server uses and says which.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        m_server.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", m_screen,
                                                  "-nolisten", "tcp"},
                         std::vector<std::string>{}, std::vector<std::string>{}, m_folder.File("xvfb.out"),
                         m_folder.File("xvfb.err"), pipeEnds[1]);
        ::close(pipeEnds[1]);
        ASSERT_TRUE(m_server->Started());
        m_displayName = ReadDisplayName(pipeEnds[0]);
        ::close(pipeEnds[0]);
        ASSERT_FALSE(m_displayName.empty()) << ReadWholeFile(m_folder.File("xvfb.err"));
        ASSERT_TRUE(WaitFor(std::chrono::seconds(20), [&] {
            return m_server->Running() && (m_display = XOpenDisplay(m_displayName.c_str()));
        })) << ReadWholeFile(m_folder.File("xvfb.err"));
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        ASSERT_TRUE(XTestQueryExtension(m_display, &event, &error, &major, &minor));
        std::filesystem::create_directories(Documents());
        m_settledAt = Clock::now();
    }
    void PressEscape()
    {
        NoteInputSent();
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
        XFlush(m_display);
    }
    // Waits until the game has taken the input sent since the last wait and its picture has come
    // to rest or, on a screen that never rests, its screens have settled (see HasSettled), as its
    // own lines tell; at most until the window has shown that many more frames, the wait this
    // replaces: a still picture is redrawn only four times a second, so counting frames on a still
    // screen waited a quarter second a frame.
    bool Settle(int frames, std::chrono::seconds limit)
    {
        const Clock::time_point start = Clock::now();
        const bool inputSent = LastInputSent() > m_settledAt;
        const bool settled = m_counter->WaitFrames(frames, limit, [&] {
            return HasSettled(LastPictureState(Out()), inputSent, start, Clock::now());
        });
        m_settledAt = Clock::now();
        return settled;
    }
    void TearDown() override
    {
        m_game.reset();
        if (m_display)
            XCloseDisplay(m_display);
        rkFileUtils::SetInstance(nullptr);
    }

    std::string Documents() const { return m_folder.File("documents"); }
    // What the game printed and what became of it, with its threads' stacks when it still runs: a
    // wait that runs out says where the game was.
    std::string GameReport()
    {
        std::string report = Out() + Err() + "\nthe game: " + m_game->Describe() + "\n";
        if (m_game->Running())
            report += ThreadStacks(m_game->Pid(), m_folder.File("stacks"));
        return report;
    }
    // The program says when its menu has come in.
    void WaitForMainMenu()
    {
        ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Out(), "main menu shown after"); }))
            << GameReport();
    }
    // The window after that many more frames, kept under the name.
    Frame Shown(int frames, const std::string& name)
    {
        EXPECT_TRUE(Settle(frames, std::chrono::seconds(120))) << name << "\n" << Err();
        Frame frame = ReadWindow(m_display, m_window);
        SaveFrame(name, frame);
        return frame;
    }
    std::string Out() const { return ReadWholeFile(m_folder.File("out")); }
    std::string Err() const { return ReadWholeFile(m_folder.File("err")); }

    // Starts the game with the extra arguments and waits for its window; then counts its frames.
    // A start still without its window after two minutes is reported with the game's stacks (the
    // way a stuck fork in SDL's start was found) and made once more, so that one stall on a loaded
    // machine shows in the log without failing the run. A game that exits fails at once.
    void StartGame(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> arguments{HEXMARCH_PROGRAM, "--bundle", HEXMARCH_BUNDLE_DIR, "--documents", Documents()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        constexpr int kStarts = 2;
        for (int start = 1; start <= kStarts; ++start) {
            // The tests' own EGL platform has no windows; the program picks X11's.
            m_game.emplace(arguments,
                           std::vector<std::string>{"DISPLAY=" + m_displayName, "HEXMARCH_LOOPBACK_PEERS=1",
                                                    "HEXMARCH_STILL_PICTURES=1"},
                           std::vector<std::string>{"EGL_PLATFORM", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                           m_folder.File("out"), m_folder.File("err"));
            ASSERT_TRUE(m_game->Started());
            const bool shown = WaitFor(std::chrono::seconds(120), [&] {
                return !m_game->Running() ||
                       (m_window = FindWindow(m_display, DefaultRootWindow(m_display), "Hexmarch"));
            }) && m_window;
            if (shown)
                break;
            const std::string report = GameReport();
            ASSERT_TRUE(m_game->Running() && start < kStarts) << report;
            std::fprintf(stderr, "[warning] the game showed no window in two minutes; starting it again\n%s\n",
                         report.c_str());
        }
        m_counter.emplace(m_display, m_window);
        ASSERT_TRUE(m_counter->Works()) << "the X server has no DAMAGE extension";
    }

    // The game exited with status 0, no sanitizer report and no error logged.
    void ExpectCleanExit()
    {
        EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
        EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("[error]"), std::string::npos) << "the windowed game starts and runs on a complete bundle\n"
                                                            << Err();
    }

    // Waits for a line of the game's log; the test fails naming it when it does not come.
    void WaitForLog(const char* line)
    {
        ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), line); }))
            << line << "\n" << GameReport();
    }

    // The first strategic map a player opens pays the version reward in a claim pop-up over the
    // map: waits for it and closes it with the back key, as the player would. (A map's picture
    // never comes to rest: its technology reminder blinks. The steps after this show the map
    // taking clicks again.)
    void CloseVersionRewardClaim()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForLog(kVersionRewardPaid));
        Settle(60, std::chrono::seconds(120));
        PressEscape();
        Settle(40, std::chrono::seconds(60));
    }

    // A player past the first tutorial, so the logo leads to the main menu.
    void FinishFirstTutorial() { ASSERT_TRUE(PrepareReturningPlayer(HEXMARCH_BUNDLE_DIR, Documents())); }

    // A kernel over the documents folder, with the settings the game saved laid over the defaults.
    template <typename Check> void CheckSavedSettings(const Check& check)
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, Documents()}));
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
        CKernel kernel(registration);
        check(kernel);
    }

    // The X server's screen: width x height x depth.
    std::string m_screen = "1600x1000x24";
    TempDirectory m_folder;
    std::optional<CChildProcess> m_server;
    std::string m_displayName;
    Display* m_display = nullptr;
    std::optional<CChildProcess> m_game;
    Window m_window = 0;
    std::optional<CFrameCounter> m_counter;
    // When the last Settle ended.
    Clock::time_point m_settledAt{};
};

} // namespace window_test
