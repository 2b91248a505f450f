// The real program in a real window: an X server of its own (Xvfb on a free display number), input
// through the XTEST extension, the window read back through the server, then closed the way a
// window manager closes it.
#include "framework/battle/flow/EntityBattle.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/BattleSave.h"
#include "framework/data/DataSystem.h"
#include "framework/game/GameBattle.h"
#include "framework/game/GameProgress.h"
#include "framework/game/KernelGameContext.h"
#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/CommonRes.h"
#include "framework/mapview/EntityCamera.h"
#include "framework/progress/EntityStage.h"
#include "framework/scenes/strategic/EntityFeatureMap.h"
#include "framework/scenes/strategic/MapFeature.h"
#include "framework/scenes/strategic/ScenarioAreaTable.h"
#include "framework/scenes/strategic/SceneScenarioMap.h"
#include "framework/scenes/conquest/SceneConquest.h"
#include "platform/linux/GameKernel.h"
#include "platform/linux/rkFileUtilsLinux.h"
#include "tests/platform/linux/ReturningPlayer.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/image/ImageFiles.h"
#include "utility/rkFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status, True) would bend the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts a program with its output going to files; the environment is this one's with changes.
// A descriptor passed on becomes the program's descriptor 3.
class CChildProcess {
public:
    CChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& setVariables,
                  const std::vector<std::string>& unsetVariables, const std::string& out, const std::string& err,
                  int passedDescriptor = -1)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            bool dropped = false;
            for (const std::string& unset : unsetVariables)
                dropped = dropped || name == unset;
            for (const std::string& set : setVariables)
                dropped = dropped || name == set.substr(0, set.find('='));
            if (!dropped)
                environment.push_back(entry);
        }
        environment.insert(environment.end(), setVariables.begin(), setVariables.end());
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (passedDescriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, passedDescriptor, 3);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CChildProcess()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running()
    {
        if (m_exited)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
        }
        return !m_exited;
    }
    // What became of the process, for a failure's message.
    std::string Describe()
    {
        if (Running())
            return "still running (process " + std::to_string(m_pid) + ")";
        if (WIFSIGNALED(m_status))
            return "killed by signal " + std::to_string(WTERMSIG(m_status));
        return "exited with code " + std::to_string(WEXITSTATUS(m_status));
    }
    pid_t Pid() const { return m_pid; }
    // The exit code, or -1 for a signal or a process still running after the wait.
    int Wait(std::chrono::seconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (Running() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!m_exited)
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

bool WaitFor(std::chrono::seconds limit, const std::function<bool()>& done)
{
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Whether the program printed the line.
bool OutputHas(const std::string& out, const char* line)
{
    return out.find(line) != std::string::npos;
}

// Every thread's stack of a running process, as the debugger reads them (bounded, as the debugger
// may itself wait on a stuck process); says so when there is no debugger.
std::string ThreadStacks(pid_t pid, const std::string& file)
{
    CChildProcess debugger({"/usr/bin/timeout", "60", "gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex",
                            "thread apply all bt"},
                           {}, {}, file, file);
    if (!debugger.Started() || debugger.Wait(std::chrono::seconds(90)) != 0)
        return "(no stacks: gdb did not run)\n" + ReadWholeFile(file);
    return ReadWholeFile(file);
}

// The display the X server chose and wrote to the pipe ("-displayfd"); empty when it wrote none in
// time.
std::string ReadDisplayName(int descriptor)
{
    std::string number;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(descriptor, &c, 1) != 1)
            break;
        if (c == '\n')
            return number.empty() ? "" : ":" + number;
        number += c;
    }
    return "";
}

// The top-level window with that name, searched through the whole tree.
Window FindWindow(Display* display, Window parent, const char* name)
{
    char* windowName = nullptr;
    if (XFetchName(display, parent, &windowName) && windowName) {
        const bool found = std::string(windowName) == name;
        XFree(windowName);
        if (found)
            return parent;
    }
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = FindWindow(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Frame ReadWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    Frame frame;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return frame;
    frame.width = attributes.width;
    frame.height = attributes.height;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            frame.rgba.insert(frame.rgba.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), 255});
        }
    }
    XDestroyImage(image);
    return frame;
}

void SaveFrame(const std::string& name, const Frame& frame)
{
    const char* folder = std::getenv("HEXMARCH_FRAME_DIR");
    if (!folder || !*folder || frame.rgba.empty())
        return;
    const std::string png =
        EncodePng({frame.width, frame.height, 6, 8, std::vector<int>(frame.rgba.begin(), frame.rgba.end())});
    ASSERT_TRUE(WriteFileAtomically(std::string(folder) + "/" + name + ".png", png.data(), png.size()));
}

// A blank frame has one colour; the form's pictures and texts bring many.
int DistinctColours(const Frame& frame)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        colours.insert(uint32_t(frame.rgba[i]) << 16 | uint32_t(frame.rgba[i + 1]) << 8 | frame.rgba[i + 2]);
    return static_cast<int>(colours.size());
}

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
    // Waits until the window has shown that many more frames; false when they do not come in time.
    bool WaitFrames(int frames, std::chrono::seconds limit)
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
            return m_frames >= wanted;
        });
    }
    int Frames() const { return m_frames; }

private:
    Display* m_display = nullptr;
    Damage m_damage = 0;
    int m_eventBase = 0;
    int m_frames = 0;
};

void Click(Display* display, unsigned int button)
{
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
}

void MoveTo(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
}

// What a window manager does when the close button is pressed.
void AskToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

int FramesDrawn(const std::string& out)
{
    const std::string marker = "drew ";
    const size_t at = out.find(marker);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + marker.size());
}

// The real program over the bundle in a window of an X server of its own, with a fresh documents
// folder; its output lands in files of the test's folder.
class WindowSmoke : public testing::Test {
protected:
    void SetUp() override
    {
        // The server takes a display number no other server uses and says which.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        m_server.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24",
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
    }
    void PressEscape()
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
        XFlush(m_display);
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
                           std::vector<std::string>{"DISPLAY=" + m_displayName},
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

    TempDirectory m_folder;
    std::optional<CChildProcess> m_server;
    std::string m_displayName;
    Display* m_display = nullptr;
    std::optional<CChildProcess> m_game;
    Window m_window = 0;
    std::optional<CFrameCounter> m_counter;
};

TEST_F(WindowSmoke, PlaysInARealWindowWithInputAndSavesTheSettingsWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(m_counter->WaitFrames(100, std::chrono::seconds(240))) << m_counter->Frames() << " frames";
    const Frame start = ReadWindow(m_display, m_window);
    SaveFrame("window_start", start);
    EXPECT_GE(DistinctColours(start), 32) << "the first frames show more than a blank window";

    // A tap, a drag, wheel steps both ways, the right button and Escape (both the back action).
    MoveTo(m_display, m_window, 640, 400);
    Click(m_display, Button1);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    for (int step = 1; step <= 10; ++step)
        MoveTo(m_display, m_window, 640 + 20 * step, 400 + 10 * step);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    Click(m_display, Button4);
    Click(m_display, Button5);
    Click(m_display, Button3);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
    // A smaller window: the kernel and the GUI follow, and the size is kept.
    XResizeWindow(m_display, m_window, 1000, 640);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(200, std::chrono::seconds(240))) << m_counter->Frames() << " frames";
    ASSERT_TRUE(m_game->Running()) << Err();

    const Frame frame = ReadWindow(m_display, m_window);
    SaveFrame("window_smoke", frame);
    EXPECT_EQ(frame.width, 1000);
    EXPECT_EQ(frame.height, 640);
    EXPECT_GE(DistinctColours(frame), 32) << "the window shows more than a blank frame";

    AskToClose(m_display, m_window);
    ExpectCleanExit();
    EXPECT_GE(FramesDrawn(Out()), m_counter->Frames()) << Out();

    // The player's progress was saved on the way out too.
    for (const char* save : {"headquarter.sav", "headquarter.bak"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Documents() + "/" + save)) << save;

    // The settings were saved on the way out: a kernel over the same folder reads the size back.
    CheckSavedSettings([](CKernel& kernel) {
        EXPECT_EQ(kernel.QueryInt("WindowWidth"), 1000);
        EXPECT_EQ(kernel.QueryInt("WindowHeight"), 640);
    });
}

// Where the front door's controls stand, in the design's points of a first run's window (1280 x 800
// points, laid out 1440 x 900), from the layouts of the main menu, the options and the message box.
struct DesignPoint {
    float x = 0;
    float y = 0;
};
constexpr DesignPoint kOptionButton{600, 828};
constexpr float kMusicTrackLeft = 646;
constexpr float kMusicTrackWidth = 340;
constexpr float kMusicTrackY = 288;
constexpr DesignPoint kOptionOk{720, 666};
constexpr DesignPoint kLanguageButton{480, 828};
constexpr DesignPoint kLanguageClose{954, 234};
constexpr DesignPoint kExitConfirm{825, 548};

// A click at a point of the design.
void ClickAtDesign(Display* display, Window window, float x, float y)
{
    MoveTo(display, window, static_cast<int>(x * 1280 / 1440), static_cast<int>(y * 800 / 900));
    Click(display, Button1);
    XFlush(display);
}

TEST_F(WindowSmoke, GoesFromTheLogoToTheMenuSetsTheMusicAndQuitsFromTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(m_counter->WaitFrames(2, std::chrono::seconds(60)));
    const Frame menu = ReadWindow(m_display, m_window);
    SaveFrame("main_menu", menu);
    EXPECT_GE(DistinctColours(menu), 64) << "the main menu shows its pictures";

    // Options, then the music slider a quarter along its track, then OK.
    ClickAtDesign(m_display, m_window, kOptionButton.x, kOptionButton.y);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    ClickAtDesign(m_display, m_window, kMusicTrackLeft + kMusicTrackWidth / 4, kMusicTrackY);
    ASSERT_TRUE(m_counter->WaitFrames(10, std::chrono::seconds(60)));
    SaveFrame("options", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kOptionOk.x, kOptionOk.y);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    // The language list, looked at and closed.
    ClickAtDesign(m_display, m_window, kLanguageButton.x, kLanguageButton.y);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    SaveFrame("language", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kLanguageClose.x, kLanguageClose.y);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));

    // Back on the menu asks whether to leave; yes ends the program by itself.
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), True, CurrentTime);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Escape), False, CurrentTime);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    SaveFrame("exit_box", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kExitConfirm.x, kExitConfirm.y);
    ExpectCleanExit();

    CheckSavedSettings([](CKernel& kernel) {
        const int music = kernel.QueryInt("MusicVol");
        EXPECT_GE(music, 20);
        EXPECT_LE(music, 30);
        EXPECT_EQ(kernel.QueryInt("WindowWidth"), 1280);
    });
}

// The battle save without its header's clock and save code, which every write renews.
std::string SaveState(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    constexpr size_t kClockStart = 56;
    constexpr size_t kClockEnd = 84;
    if (bytes.size() > kClockEnd)
        bytes.erase(kClockStart, kClockEnd - kClockStart);
    return bytes;
}

// Pixels of the window's middle (a quarter of each side around the centre) that differ.
int ChangedInTheMiddle(const Frame& before, const Frame& after)
{
    if (before.width != after.width || before.height != after.height)
        return -1;
    int changed = 0;
    for (int y = before.height / 4; y < before.height * 3 / 4; ++y) {
        for (int x = before.width / 4; x < before.width * 3 / 4; ++x) {
            const size_t at = (size_t(y) * size_t(before.width) + size_t(x)) * 4;
            changed += before.rgba[at] != after.rgba[at] || before.rgba[at + 1] != after.rgba[at + 1] ||
                       before.rgba[at + 2] != after.rgba[at + 2];
        }
    }
    return changed;
}

// The window of a first run: 1280 x 800 points, laid out in the tablet layout as 1440 x 900.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 800;
constexpr float kDesignPerPoint = 1440.0f / 1280.0f;

// The end-turn button in the lower right corner of the battle form, in window points.
constexpr std::pair<int, int> kEndTurnButton{1220, 742};
// The turn start's button that closes it ("To Battle"), in window points.
constexpr std::pair<int, int> kTurnStartOk{906, 562};
// What the game logs when the player's turn begins (and the turn-start screen opens).
constexpr const char* kPlayersTurn = "the player's turn";

int Mentions(const std::string& text, const std::string& word)
{
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// A headless game kernel of the window's size over the bundle and the documents folder.
class CHeadlessGame {
public:
    explicit CHeadlessGame(const std::string& documents)
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, documents}));
        m_kernel = std::make_unique<CKernel>(GameKernelRegistration(""));
        m_kernel->Init(kWindowWidth, kWindowHeight, 0, 2, nullptr, 1.0f);
    }
    ~CHeadlessGame()
    {
        m_kernel.reset();
        rkFileUtils::SetInstance(nullptr);
    }
    CKernel& Kernel() const { return *m_kernel; }

private:
    std::unique_ptr<CKernel> m_kernel;
};

// A stage over the bundle as the game holds it, in a headless kernel of the window's size over the
// documents folder: the battle anew or from its save, and the camera as the battle screen sets it
// up.
class CStage {
public:
    CStage(const std::string& documents, int stageId) : m_game(documents), m_stageId(stageId)
    {
        m_context = std::make_unique<CKernelGameContext>(m_game.Kernel(), *CDataSystem::FromKernel(m_game.Kernel()));
        m_battle = NewGameBattle(*m_context);
    }

    bool New()
    {
        m_battle->NewBattle(CEntityBattle::MODE_STAGE, m_stageId);
        return m_battle->InitBattle();
    }
    bool Load(const std::string& saveName) { return m_battle->LoadGame(saveName) && m_battle->InitBattle(); }

    CEntityMap& Map() const { return m_battle->GetWorld().map; }
    CUnitCountry& Player() const { return *m_battle->GetWorld().countries.GetPlayerCountry(); }

    // The window point of the area's centre with the camera over the player's strongest army, or
    // brought to the focus area when one is given; then, when the window is resized to another
    // size, from where the view was, as the battle screen follows the window.
    std::pair<int, int> WindowPoint(const CUnitArea& area, const CUnitArea* focus = nullptr,
                                    std::pair<int, int> window = {kWindowWidth, kWindowHeight})
    {
        const KernelSize design = m_game.Kernel().GetDesignSize();
        m_camera.SetDesignSize(static_cast<float>(design.width), static_cast<float>(design.height));
        m_camera.ResetViewport();
        CBattleMapView view(Map(), m_camera, m_resources, nullptr);
        view.SetUpCamera(true, 1);
        const CUnitArea* strongest = Map().GetArea(Player().GetStrongestArmyArea());
        m_camera.SetPositionAndZoom(static_cast<float>(strongest->GetCenterX()),
                                    static_cast<float>(strongest->GetCenterY()), 1.0f);
        if (focus)
            m_camera.SetPosition(false, static_cast<float>(focus->GetCenterX()), static_cast<float>(focus->GetCenterY()));
        // The design the kernel lays the resized window out in.
        CKernel sizer{CKernelRegistration()};
        sizer.Init(window.first, window.second, 0, 2, nullptr, 1.0f);
        const KernelSize resized = sizer.GetDesignSize();
        m_camera.FollowDesignSize(static_cast<float>(resized.width), static_cast<float>(resized.height));
        const float designPerPoint = static_cast<float>(resized.height) / static_cast<float>(window.second);
        float x = static_cast<float>(area.GetCenterX());
        float y = static_cast<float>(area.GetCenterY());
        m_camera.ProjectToScreen(x, y);
        return {static_cast<int>(x / designPerPoint), static_cast<int>(y / designPerPoint)};
    }

private:
    CHeadlessGame m_game;
    int m_stageId = 0;
    std::unique_ptr<CKernelGameContext> m_context;
    std::unique_ptr<CEntityBattle> m_battle;
    CEntityCamera m_camera;
    CCommonRes m_resources;
};

// A stage without a tutorial (the first one runs its tutorial, played by the test below), by a
// player past the first tutorial, so the logo leads to the menu and the asked battle opens.
constexpr int kPlainStage = 3;
constexpr const char* kPlainStageName = "stage3";

TEST_F(WindowSmoke, OpensAStageMovesAnArmyEndsTheTurnAndResumesItsSave)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    // The player's army that opens the stage, and the first cell it may move to.
    std::pair<int, int> armyPoint;
    std::pair<int, int> targetPoint;
    int target = -1;
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.New());
        CUnitArea* army = stage.Player().FindAreaWithReadyArmy();
        ASSERT_NE(army, nullptr);
        stage.Map().SelectAreaByID(army->GetID());
        ASSERT_FALSE(stage.Map().GetMoveList().empty());
        target = stage.Map().GetMoveList().front();
        armyPoint = stage.WindowPoint(*army);
        targetPoint = stage.WindowPoint(*stage.Map().GetArea(target));
    }

    ASSERT_NO_FATAL_FAILURE(StartGame({"--battle", kPlainStageName}));
    // The stage has no opening words: the player's first turn is handed to the turn-start screen,
    // which the back key closes.
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    SaveFrame("battle_turn_start", ReadWindow(m_display, m_window));
    PressEscape();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    const Frame start = ReadWindow(m_display, m_window);
    SaveFrame("battle_start", start);
    EXPECT_GE(DistinctColours(start), 64) << "the battle map shows its ground, borders and armies";

    // A click selects the army, a click on the cell moves it there.
    MoveTo(m_display, m_window, armyPoint.first, armyPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(10, std::chrono::seconds(60)));
    SaveFrame("battle_selected", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, targetPoint.first, targetPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(60)));
    const Frame moved = ReadWindow(m_display, m_window);
    SaveFrame("battle_moved", moved);
    EXPECT_GE(ChangedInTheMiddle(start, moved), 500) << "the army walked";

    // The end-turn button asks first while an army can still act; yes hands the turn to the
    // computer, which plays its round until the player's next turn.
    const int turnStarts = Mentions(Err(), kPlayersTurn);
    MoveTo(m_display, m_window, kEndTurnButton.first, kEndTurnButton.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    SaveFrame("battle_end_turn_box", ReadWindow(m_display, m_window));
    ClickAtDesign(m_display, m_window, kExitConfirm.x, kExitConfirm.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return Mentions(Err(), kPlayersTurn) > turnStarts; }))
        << Err();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    SaveFrame("battle_next_turn", ReadWindow(m_display, m_window));
    PressEscape();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));

    // A drag that is no tap, then the wheel: the view moves and zooms without selecting.
    MoveTo(m_display, m_window, kWindowWidth / 2, kWindowHeight / 2);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    for (int step = 1; step <= 6; ++step)
        MoveTo(m_display, m_window, kWindowWidth / 2 - 10 * step, kWindowHeight / 2 - 5 * step);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    Click(m_display, Button4);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    SaveFrame("battle_played", ReadWindow(m_display, m_window));

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    const std::string save = Documents() + "/campaign.sav";
    ASSERT_TRUE(std::filesystem::is_regular_file(save)) << "closing the window saves the battle\n" << Err();
    const std::string closed = SaveState(save);
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.Load("campaign.sav"));
        BattleSaveHeader header;
        ASSERT_TRUE(ReadBattleSaveHeader("campaign.sav", &header));
        EXPECT_EQ(header.gameRound, 2) << "the computer played its round and the player's next turn began";
        const CUnitArea* arrived = stage.Map().GetArea(target);
        ASSERT_NE(arrived->GetArmy(), nullptr) << "the saved army stands where it was moved to";
        EXPECT_EQ(arrived->GetOwner(), &stage.Player());
    }

    // The save continues where the battle was left; closing again writes the same battle.
    ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(120)));
    const Frame resumed = ReadWindow(m_display, m_window);
    SaveFrame("battle_resumed", resumed);
    EXPECT_GE(DistinctColours(resumed), 64) << "the resumed battle shows its map";
    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("cannot be played"), std::string::npos) << Err();
    EXPECT_EQ(SaveState(save), closed) << "the resumed battle is the battle that was left";
}

// The shapes a player gives the window: narrow, upright, wide, and back to the first.
struct WindowShape {
    const char* name = nullptr;
    int width = 0;
    int height = 0;
};
constexpr WindowShape kShapes[] = {
    {"800x760", 800, 760}, {"700x800", 700, 800}, {"1280x480", 1280, 480}, {"1280x800", 1280, 800}};

// Pixels along the window's four edges that the game drew nothing on: a part of the window the
// game leaves undrawn is black there (letters' black outlines stay clear of the edges).
int UndrawnEdgePixels(const Frame& frame)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (x > 1 && x < frame.width - 2 && y > 1 && y < frame.height - 2)
                continue;
            const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
            count += frame.rgba[i] < 8 && frame.rgba[i + 1] < 8 && frame.rgba[i + 2] < 8 ? 1 : 0;
        }
    }
    return count;
}

// The window at the shape, once the game has drawn it there; the frame is kept under the name.
Frame ResizeAndRead(Display* display, Window window, CFrameCounter& counter, const WindowShape& shape,
                    const std::string& name)
{
    XResizeWindow(display, window, static_cast<unsigned int>(shape.width), static_cast<unsigned int>(shape.height));
    XFlush(display);
    EXPECT_TRUE(counter.WaitFrames(60, std::chrono::seconds(60))) << shape.name;
    const Frame frame = ReadWindow(display, window);
    SaveFrame(name + "_" + shape.name, frame);
    EXPECT_EQ(frame.width, shape.width);
    EXPECT_EQ(frame.height, shape.height);
    return frame;
}

TEST_F(WindowSmoke, TheMainMenuFillsTheWindowAtEveryShape)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    for (const WindowShape& shape : kShapes) {
        const Frame frame = ResizeAndRead(m_display, m_window, *m_counter, shape, "menu");
        // The background covers the window to its edges; nothing is left undrawn.
        EXPECT_EQ(UndrawnEdgePixels(frame), 0) << shape.name;
        EXPECT_GE(DistinctColours(frame), 64) << shape.name;
    }
    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// A battle in a resized window: the map fills every shape, and a click selects the army drawn
// under the cursor and moves it to the cell clicked next, as the save shows.
TEST_F(WindowSmoke, AResizedBattleFillsTheWindowAndItsClicksLandOnTheCellsUnderThem)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    const WindowShape narrow = kShapes[0];
    std::pair<int, int> armyPoint;
    std::pair<int, int> targetPoint;
    int target = -1;
    {
        CStage stage(Documents(), kPlainStage);
        ASSERT_TRUE(stage.New());
        CUnitArea* army = stage.Player().FindAreaWithReadyArmy();
        ASSERT_NE(army, nullptr);
        stage.Map().SelectAreaByID(army->GetID());
        ASSERT_FALSE(stage.Map().GetMoveList().empty());
        target = stage.Map().GetMoveList().back();
        armyPoint = stage.WindowPoint(*army, nullptr, {narrow.width, narrow.height});
        targetPoint = stage.WindowPoint(*stage.Map().GetArea(target), nullptr, {narrow.width, narrow.height});
    }
    for (const auto& [x, y] : {armyPoint, targetPoint}) {
        ASSERT_TRUE(x > 0 && x < narrow.width && y > 0 && y < narrow.height) << x << "," << y;
    }
    ASSERT_NO_FATAL_FAILURE(StartGame({"--battle", kPlainStageName}));
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    PressEscape();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    SaveFrame("battle_resize_start", ReadWindow(m_display, m_window));

    const Frame resized = ResizeAndRead(m_display, m_window, *m_counter, narrow, "battle_resize");
    EXPECT_EQ(UndrawnEdgePixels(resized), 0);
    MoveTo(m_display, m_window, armyPoint.first, armyPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(10, std::chrono::seconds(60)));
    SaveFrame("battle_resize_selected", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, targetPoint.first, targetPoint.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(60)));
    for (const WindowShape& shape : kShapes)
        EXPECT_EQ(UndrawnEdgePixels(ResizeAndRead(m_display, m_window, *m_counter, shape, "battle_resize")), 0)
            << shape.name;

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_EQ(Err().find("[error]"), std::string::npos) << Err();
    CStage stage(Documents(), kPlainStage);
    ASSERT_TRUE(stage.Load("campaign.sav"));
    const CUnitArea* arrived = stage.Map().GetArea(target);
    ASSERT_NE(arrived->GetArmy(), nullptr) << "the army clicked in the resized window went to the cell clicked";
    EXPECT_EQ(arrived->GetOwner(), &stage.Player());
}

// The window point over the middle of the first campaign's area as the world map opens: the map
// is centred on the area it selects first, which for a new player is the first campaign's.
std::pair<int, int> FirstCampaignOnTheWorldMap(const std::string& documents)
{
    CHeadlessGame game(documents);
    const CScenarioAreaTable areas;
    const CScenarioAreaTable::Rect* rect = areas.GetRect(0, false);
    if (!rect)
        return {-1, -1};
    CEntityFeatureMap map(nullptr);
    map.Init(&game.Kernel());
    map.SetupCamera(CSceneScenarioMap::kMapWidth, CSceneScenarioMap::kMapHeight, 0.4f, 1.0f, 100, 0, 0);
    const float middleX = float(rect->x) + float(rect->width) / 2;
    const float middleY = float(rect->y) + float(rect->height) / 2;
    map.SetCameraPosition(middleX, middleY);
    const float v = MapPixelRatio(&game.Kernel());
    float x = v * middleX;
    float y = v * middleY;
    map.GetCamera()->ProjectToScreen(x, y);
    map.Exit(&game.Kernel());
    return {static_cast<int>(x / kDesignPerPoint), static_cast<int>(y / kDesignPerPoint)};
}

// Design points of the campaign's way in and out: the main menu's campaign banner, the third
// stage's enter button on the campaign screen (the last stage open is chosen, and the list's rows
// are 110 points apart), the battle's pause button and the pause's leave button.
constexpr DesignPoint kCampaignBanner{1150, 352};
constexpr DesignPoint kThirdStageEnter{345, 139 + 2 * 110};
constexpr DesignPoint kPauseButton{1387, 45};
constexpr DesignPoint kPauseLeave{960, 318};
// A point of the campaign screen's stage list, parchment there and open map elsewhere.
constexpr DesignPoint kStageListPaper{30, 600};

bool IsPaper(const Frame& frame, DesignPoint at)
{
    const int x = static_cast<int>(at.x / kDesignPerPoint);
    const int y = static_cast<int>(at.y / kDesignPerPoint);
    const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    if (frame.rgba.size() < i + 3)
        return false;
    const int r = frame.rgba[i];
    const int g = frame.rgba[i + 1];
    const int b = frame.rgba[i + 2];
    return r > 200 && g > 180 && r > b + 20;
}

// Opens the first campaign's third stage, which has no tutorial, to a player's saved progress.
void UnlockThirdStage(const std::string& documents)
{
    CHeadlessGame game(documents);
    auto* stages = dynamic_cast<CEntityStage*>(game.Kernel().GetEntity("Stage"));
    ASSERT_NE(stages, nullptr);
    ASSERT_TRUE(stages->UnlockStage(3));
    SaveAll(game.Kernel());
}

TEST_F(WindowSmoke, PlaysACampaignStageFromTheMenuAndLeavesItForTheCampaign)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(UnlockThirdStage(Documents()));
    const std::pair<int, int> area = FirstCampaignOnTheWorldMap(Documents());
    ASSERT_GE(area.first, 0);
    ASSERT_GE(area.second, 0);
    // The window after that many more frames, kept under the name.
    const auto shown = [&](int frames, const char* name) {
        EXPECT_TRUE(m_counter->WaitFrames(frames, std::chrono::seconds(120))) << name;
        const Frame frame = ReadWindow(m_display, m_window);
        SaveFrame(name, frame);
        return frame;
    };
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    // The banners slide in before they take clicks.
    shown(90, "campaign_menu");
    ClickAtDesign(m_display, m_window, kCampaignBanner.x, kCampaignBanner.y);
    const Frame worldMap = shown(120, "campaign_world_map");
    EXPECT_FALSE(IsPaper(worldMap, kStageListPaper)) << "the world map, not yet a campaign";

    // A tap on the chosen area opens its campaign, with its first stage chosen.
    MoveTo(m_display, m_window, area.first, area.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(IsPaper(shown(120, "campaign_area"), kStageListPaper)) << "the campaign's stage list\n" << Err();

    // Its battle opens with the general's words, read on with the back key up to the player's turn.
    ClickAtDesign(m_display, m_window, kThirdStageEnter.x, kThirdStageEnter.y);
    for (int line = 0; line < 20 && !OutputHas(Err(), kPlayersTurn); ++line) {
        ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(120)));
        if (OutputHas(Err(), kPlayersTurn))
            break;
        PressEscape();
    }
    ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    // The back key closes the turn's screen; the pause button, which the stage's tutorial lets
    // through, opens the pause, whose leave button goes back to the campaign.
    PressEscape();
    EXPECT_FALSE(IsPaper(shown(30, "campaign_battle"), kStageListPaper)) << "the battle's map over the campaign screen";
    ClickAtDesign(m_display, m_window, kPauseButton.x, kPauseButton.y);
    shown(45, "campaign_pause");
    ClickAtDesign(m_display, m_window, kPauseLeave.x, kPauseLeave.y);
    EXPECT_TRUE(IsPaper(shown(150, "campaign_back"), kStageListPaper)) << "back on the campaign's screen\n" << Err();

    AskToClose(m_display, m_window);
    ExpectCleanExit();
}

// The front door's way into a conquest, in the design's points of a first run's window: the menu's
// conquest banner, the first conquest's enter button in the list, and the country pop-up's button.
constexpr DesignPoint kConquestBanner{1200, 468};
constexpr DesignPoint kFirstConquestEnter{496, 150};
constexpr DesignPoint kLeadCountry{720, 572};

// A city of a country the first conquest lets the player lead, where the conquest's map shows it
// in the window (points), clear of the title band and the edges.
std::pair<int, int> PlayableCityOfFirstConquest(const std::string& documents)
{
    std::pair<int, int> point{-1, -1};
    {
        CHeadlessGame game(documents);
        CKernel& kernel = game.Kernel();
        const CDataSystem& data = *CDataSystem::FromKernel(kernel);
        CKernelGameContext context(kernel, data);
        std::unique_ptr<CEntityBattle> battle = NewGameBattle(context);
        battle->NewBattle(CEntityBattle::MODE_CONQUEST, 1);
        EXPECT_TRUE(battle->LoadBattleFile(GetResourceFullPath("stage/conquest1.btl"), true));
        CEntityCamera camera;
        CCommonRes resources;
        CBattleMapView view(battle->GetWorld().map, camera, resources, nullptr);
        FrameWholeConquest(view, kernel.GetDesignSize(), true);
        const CEntityMap& map = battle->GetWorld().map;
        for (int id = 0; id < map.GetNumAreas() && point.first < 0; ++id) {
            const CUnitArea* area = map.GetArea(id);
            const CUnitCountry* owner = area && area->IsInPlay() && area->GetCityLink() == area ? area->GetOwner() : nullptr;
            const ConquerCountrySetting* setting = owner ? data.GetConquerCountrySetting(1, owner->GetSettingId()) : nullptr;
            if (!setting || setting->camp == 0 || setting->camp == -1)
                continue;
            float x = float(area->GetCenterX());
            float y = float(area->GetCenterY());
            camera.ProjectToScreen(x, y);
            const int px = int(x / kDesignPerPoint);
            const int py = int(y / kDesignPerPoint);
            if (px > 100 && px < kWindowWidth - 100 && py > 120 && py < kWindowHeight - 100)
                point = {px, py};
        }
    }
    return point;
}

TEST_F(WindowSmoke, PlaysAConquestChosenFromTheMainMenu)
{
    const std::pair<int, int> city = PlayableCityOfFirstConquest(Documents());
    ASSERT_GE(city.first, 0) << "the first conquest shows a country the player may lead";
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    ClickAtDesign(m_display, m_window, kConquestBanner.x, kConquestBanner.y);
    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(120)));
    const Frame choice = ReadWindow(m_display, m_window);
    SaveFrame("conquest_choice", choice);
    EXPECT_GE(DistinctColours(choice), 64) << "the conquests over the world map";

    ClickAtDesign(m_display, m_window, kFirstConquestEnter.x, kFirstConquestEnter.y);
    ASSERT_TRUE(m_counter->WaitFrames(180, std::chrono::seconds(180)));
    SaveFrame("conquest_map", ReadWindow(m_display, m_window));
    MoveTo(m_display, m_window, city.first, city.second);
    Click(m_display, Button1);
    XFlush(m_display);
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    SaveFrame("conquest_country", ReadWindow(m_display, m_window));

    ClickAtDesign(m_display, m_window, kLeadCountry.x, kLeadCountry.y);
    ASSERT_TRUE(WaitFor(std::chrono::seconds(300), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    ASSERT_TRUE(m_counter->WaitFrames(30, std::chrono::seconds(60)));
    const Frame battle = ReadWindow(m_display, m_window);
    SaveFrame("conquest_battle", battle);
    EXPECT_GE(DistinctColours(battle), 64) << "the conquest's battle map";

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_TRUE(std::filesystem::is_regular_file(Documents() + "/conquest1.sav")) << "the conquest is kept to continue";
}

// A new player's first start: the logo leads into the first tutorial's battle. Its gate holds every
// click but the one it asks for: a click reads on its talk, a click on another area is held, then
// the army it points at is selected and marched to the ford it marks.
TEST_F(WindowSmoke, ANewPlayerLandsInTheTutorialBattleAndSelectsAndMovesByClicks)
{
    std::pair<int, int> armyPoint;
    std::pair<int, int> fordPoint;
    std::pair<int, int> capitalPoint;
    {
        CStage stage(Documents(), 1);
        ASSERT_TRUE(stage.New());
        const CUnitArea* army = stage.Map().GetAreaByCell(4, 3);
        const CUnitArea* ford = stage.Map().GetAreaByCell(5, 4);
        const CUnitArea* capital = stage.Map().GetAreaByCell(3, 2);
        ASSERT_TRUE(army && ford && capital);
        ASSERT_NE(army->GetArmy(), nullptr);
        // The tutorial brings the army's area into view first.
        armyPoint = stage.WindowPoint(*army, army);
        fordPoint = stage.WindowPoint(*ford, army);
        capitalPoint = stage.WindowPoint(*capital, army);
    }
    const auto clickAt = [&](std::pair<int, int> point) {
        MoveTo(m_display, m_window, point.first, point.second);
        Click(m_display, Button1);
        XFlush(m_display);
    };

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] { return OutputHas(Err(), kPlayersTurn); })) << GameReport();
    EXPECT_FALSE(OutputHas(Out(), "main menu shown after")) << "the tutorial comes before the menu";
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    SaveFrame("tutorial_turn_start", ReadWindow(m_display, m_window));
    clickAt(kTurnStartOk);
    ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
    SaveFrame("tutorial_talk", ReadWindow(m_display, m_window));
    clickAt({kWindowWidth / 2, kWindowHeight / 3});
    ASSERT_TRUE(m_counter->WaitFrames(45, std::chrono::seconds(60)));
    const Frame pointed = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_points_at_the_army", pointed);

    clickAt(capitalPoint);
    ASSERT_TRUE(m_counter->WaitFrames(20, std::chrono::seconds(60)));
    clickAt(armyPoint);
    ASSERT_TRUE(m_counter->WaitFrames(45, std::chrono::seconds(60)));
    const Frame selected = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_selected", selected);
    clickAt(fordPoint);
    ASSERT_TRUE(m_counter->WaitFrames(120, std::chrono::seconds(60)));
    const Frame moved = ReadWindow(m_display, m_window);
    SaveFrame("tutorial_moved", moved);
    EXPECT_GE(ChangedInTheMiddle(selected, moved), 500) << "the army marched";

    AskToClose(m_display, m_window);
    EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
    EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    EXPECT_FALSE(OutputHas(Err(), "ends at step")) << "the tutorial went on\n" << Err();
}

// The battle saves of the documents folder, each with its bytes or what stands there instead.
std::map<std::string, std::string> BattleSaves(const std::string& documents)
{
    std::map<std::string, std::string> saves;
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
        const std::string name = entry.path().filename().string();
        if (name.find("campaign.sav") != 0 && name.find("conquest") != 0 && name.find("expedition.sav") != 0)
            continue;
        const std::filesystem::file_status status = entry.symlink_status();
        saves[name] = std::filesystem::is_regular_file(status) ? ReadWholeFile(entry.path().string())
                      : std::filesystem::is_directory(status)  ? "a folder"
                                                               : "a special file";
    }
    return saves;
}

// "--save" on a battle save that cannot be continued: the window goes back to the main menu and
// says why, and closing it then saves no empty battle over the save, nor any other battle save.
// The window used to stay on an empty battle screen ("a loading screen is already shown") and
// wrote that empty battle over the damaged save when closed.
TEST_F(WindowSmoke, ASaveThatCannotBeContinuedLeavesTheWindowOnTheMenuAndTheSaveAsItWas)
{
    const struct {
        const char* what = nullptr;
        const char* frame = nullptr;
        void (*place)(const std::string& path) = nullptr;
    } cases[] = {
        {"a save cut in its header", "cut", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "QORV\4\0\0"; }},
        {"a FIFO", "fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Documents() + "/campaign.sav");
        c.place(Documents() + "/campaign.sav");
        const std::map<std::string, std::string> before = BattleSaves(Documents());
        ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
        ASSERT_TRUE(WaitFor(std::chrono::seconds(240), [&] {
            return OutputHas(Err(), "cannot be played: back to the main menu");
        })) << GameReport();
        ASSERT_TRUE(WaitFor(std::chrono::seconds(120), [&] { return OutputHas(Err(), "the main menu tells the player"); }))
            << GameReport();
        ASSERT_TRUE(m_counter->WaitFrames(60, std::chrono::seconds(60)));
        SaveFrame(std::string("unplayable_save_") + c.frame, ReadWindow(m_display, m_window));
        AskToClose(m_display, m_window);
        EXPECT_EQ(m_game->Wait(std::chrono::seconds(120)), 0) << Err();
        EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Assert"), std::string::npos) << Err();
        EXPECT_FALSE(OutputHas(Err(), "a loading screen is already shown")) << Err();
        EXPECT_EQ(BattleSaves(Documents()), before);
    }
}

// A bundle whose layout file does not load: the windowed game ends its start with status 1 and the
// file's name, never with an assertion or a crash (a truncated file once stopped it with an
// assertion; one nested fifty thousand levels deep overflowed the reader's stack).
TEST_F(WindowSmoke, ALayoutFileThatDoesNotLoadEndsTheStartNamingTheFile)
{
    std::string deep = "<Layouts>";
    for (int i = 0; i < 50000; ++i)
        deep += "<Form>";
    std::string garbage;
    for (int i = 0; i < 20000; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    const std::string layout = ReadWholeFile(std::string(HEXMARCH_BUNDLE_DIR) + "/layout.xml");
    const struct {
        const char* what = nullptr;
        std::string text;
        const char* reason = nullptr;
    } cases[] = {
        {"truncated", layout.substr(0, layout.size() / 2), "cannot parse XML"},
        {"nested fifty thousand levels", deep, "nest deeper than 256 levels at line 1"},
        {"binary garbage", garbage, "cannot parse XML"},
    };
    const std::string bundle = m_folder.File("bundle");
    std::filesystem::copy(HEXMARCH_BUNDLE_DIR, bundle, std::filesystem::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(bundle + "/layout.xml", std::ios::binary | std::ios::trunc) << c.text;
        CChildProcess game({HEXMARCH_PROGRAM, "--bundle", bundle, "--documents", Documents()},
                           {"DISPLAY=" + m_displayName}, {"EGL_PLATFORM", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                           m_folder.File("out"), m_folder.File("err"));
        ASSERT_TRUE(game.Started());
        EXPECT_EQ(game.Wait(std::chrono::seconds(240)), 1) << game.Describe() << "\n" << Err();
        EXPECT_NE(Err().find(bundle + "/layout.xml"), std::string::npos) << Err();
        EXPECT_NE(Err().find(c.reason), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Assert"), std::string::npos) << Err();
        EXPECT_EQ(Err().find("Sanitizer"), std::string::npos) << Err();
    }
}

} // namespace
