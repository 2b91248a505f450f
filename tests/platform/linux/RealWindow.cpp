#include "tests/platform/linux/RealWindow.h"

#include "tests/support/image/ImageFiles.h"
#include "utility/rkFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <set>
#include <thread>

namespace window_test {

bool OutputHas(const std::string& out, const char* line)
{
    return out.find(line) != std::string::npos;
}

std::string ThreadStacks(pid_t pid, const std::string& file)
{
    CChildProcess debugger({"/usr/bin/timeout", "60", "gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex",
                            "thread apply all bt"},
                           {}, {}, file, file);
    if (!debugger.Started() || debugger.Wait(std::chrono::seconds(90)) != 0)
        return "(no stacks: gdb did not run)\n" + ReadWholeFile(file);
    return ReadWholeFile(file);
}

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

Window FindWindow(Display* display, Window parent, const char* name, Window except)
{
    char* windowName = nullptr;
    if (XFetchName(display, parent, &windowName) && windowName) {
        const bool found = std::string(windowName) == name && parent != except;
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
        found = FindWindow(display, children[i], name, except);
    if (children)
        XFree(children);
    return found;
}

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
    EXPECT_TRUE(WriteFileAtomically(std::string(folder) + "/" + name + ".png", png.data(), png.size()));
}

int DistinctColours(const Frame& frame)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        colours.insert(uint32_t(frame.rgba[i]) << 16 | uint32_t(frame.rgba[i + 1]) << 8 | frame.rgba[i + 2]);
    return static_cast<int>(colours.size());
}

namespace {
Clock::time_point g_lastInputSent{};
}

PictureState LastPictureState(const std::string& out)
{
    PictureState state;
    const size_t still = out.rfind("picture still at ");
    const size_t moving = out.rfind("picture moving at ");
    if (still == std::string::npos && moving == std::string::npos)
        return state;
    state.told = true;
    if (moving != std::string::npos && (still == std::string::npos || moving > still)) {
        state.at = std::strtod(out.c_str() + moving + std::strlen("picture moving at "), nullptr);
        return state;
    }
    state.still = std::sscanf(out.c_str() + still, "picture still at %lf s, input at %lf s", &state.at, &state.inputAt) == 2;
    return state;
}

double Seconds(Clock::time_point at)
{
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

void NoteInputSent()
{
    g_lastInputSent = Clock::now();
}

Clock::time_point LastInputSent()
{
    return g_lastInputSent;
}

bool HasSettled(const PictureState& state, bool inputSent, Clock::time_point start, Clock::time_point now)
{
    if (!state.still)
        return false;
    if (inputSent)
        return state.inputAt >= Seconds(LastInputSent());
    return state.at >= Seconds(start) || now - start >= std::chrono::seconds(1);
}

void Click(Display* display, unsigned int button)
{
    NoteInputSent();
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
}

void MoveTo(Display* display, Window window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    NoteInputSent();
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
}

void ResizeWindow(Display* display, Window window, int width, int height)
{
    NoteInputSent();
    XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XFlush(display);
}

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

bool IsPaperAt(const Frame& frame, int x, int y)
{
    const size_t i = (size_t(y) * size_t(frame.width) + size_t(x)) * 4;
    if (x < 0 || y < 0 || x >= frame.width || frame.rgba.size() < i + 3)
        return false;
    const int r = frame.rgba[i];
    const int g = frame.rgba[i + 1];
    const int b = frame.rgba[i + 2];
    return r > 200 && g > 180 && r > b + 20;
}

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

int Mentions(const std::string& text, const std::string& word)
{
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

} // namespace window_test
