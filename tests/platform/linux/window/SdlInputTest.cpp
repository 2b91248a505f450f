/*
 * Checks how CSdlInput turns SDL mouse, wheel, finger and key events into the touches and back
 * actions of IGameInput. Each case queues its events, polls them back into the input and compares
 * the calls that CRecordedInput wrote down as lines of text. Positions are scaled from window
 * points to design units on the way. The registry must be empty at the end, so no touch is left
 * down.
 */
#include "platform/linux/window/SdlInput.h"

#include "platform/linux/window/rkTouchRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Touch ids are written relative to the first touch of the case, since the registry never starts
// its ids over.
class CRecordedInput : public IGameInput {
public:
    void OnTouchBegan(int touchId, float x, float y) override { Add("began", touchId, x, y); }
    void OnTouchMoved(int touchId, float x, float y) override { Add("moved", touchId, x, y); }
    void OnTouchEnded(int touchId, float x, float y) override { Add("ended", touchId, x, y); }
    void OnBack() override { lines.push_back("back"); }

    std::vector<std::string> lines;

private:
    void Add(const char* what, int touchId, float x, float y)
    {
        // The first touch reported becomes number 0 and a later one is told by its distance from
        // it, so the expected lines do not depend on how many touches earlier cases used.
        if (m_firstId < 0)
            m_firstId = touchId;
        char line[80];
        // %g prints six significant digits, which is why 154.5454... is expected as 154.545.
        std::snprintf(line, sizeof(line), "%s %d %g,%g", what, touchId - m_firstId, x, y);
        lines.push_back(line);
    }
    // Negative until the first touch; the registry's ids are positive, so no real id looks like
    // "none yet".
    int m_firstId = -1;
};

// `which` names the device: SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger, and
// the default 0 stands for a real mouse.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

SDL_Event Wheel(int steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    // SDL carries a wheel step both as a whole and as a precise number, so both are filled and
    // agree.
    event.wheel.preciseY = static_cast<float>(steps);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as points like the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    // Nonzero marks a key press that SDL repeats while the key is held.
    event.key.repeat = repeat;
    return event;
}

struct InputCase {
    const char* what = nullptr;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.what;
}

class SdlInputTest : public testing::TestWithParam<InputCase> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// The events go through SDL's queue as the window's would; a window of 800 x 500 points with two
// design units per point across and three down.
TEST_P(SdlInputTest, TurnsEventsIntoTouchesAndTheBackAction)
{
    const InputCase& c = GetParam();
    rkTouchRegistry registry;
    // Registry and game are declared before the input, so both outlive it.
    CRecordedInput game;
    CSdlInput input(registry, game);
    // A mouse at 10,20 becomes 20,60. A finger at 0.5,0.5 is first 400,250 in points and then
    // 800,750.
    input.SetScale(800, 500, 2.0f, 3.0f);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Copied because the case is const and SDL_PushEvent takes a pointer to an event it may
    // change.
    for (SDL_Event event : c.events)
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        input.Handle(event);
    EXPECT_THAT(game.lines, testing::ElementsAreArray(c.expected));
    // The lines alone would not show a touch that the registry still holds after its end was
    // reported.
    EXPECT_EQ(registry.GetCount(), 0) << "every touch that began has ended";
}

// For the wheel, the motion puts the cursor at 100,100, which is 200,300 in design units, and two
// touches begin 50 units to either side, at 150 and 250. A step up multiplies that distance by
// 1.1, to 55, giving 145 and 255; a step down divides it, to about 45.455. Both touches end within
// the same step. During a drag the wheel adds nothing, as the held button already is a touch. A
// right click gives one "back" for its press and release together.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlInputTest,
    testing::Values(
        InputCase{"a click",
                  {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)},
                  {"began 0 20,60", "ended 0 20,60"}},
        InputCase{"a drag, with motion before and after that is no touch",
                  {MouseMotion(5, 5), MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), MouseMotion(15, 20),
                   MouseMotion(20, 30), MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 30), MouseMotion(40, 40)},
                  {"began 0 20,60", "moved 0 30,60", "moved 0 40,90", "ended 0 40,90"}},
        InputCase{"two clicks are two touches",
                  {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1),
                   MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)},
                  {"began 0 2,3", "ended 0 2,3", "began 1 2,3", "ended 1 2,3"}},
        InputCase{"a release without a press is nothing",
                  {MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)},
                  {}},
        InputCase{"the right button and Escape are back; a held key's repeats are not",
                  {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 1), Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1),
                   Key(SDLK_a)},
                  {"back", "back"}},
        InputCase{"fingers, each a touch, and the mouse events made from them dropped",
                  {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
                   MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 250, SDL_TOUCH_MOUSEID),
                   Finger(SDL_FINGERDOWN, 8, 0.25f, 0.2f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.6f),
                   MouseMotion(400, 300, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 8, 0.25f, 0.2f),
                   Finger(SDL_FINGERUP, 7, 0.5f, 0.6f),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 300, SDL_TOUCH_MOUSEID)},
                  {"began 0 800,750", "began 1 400,300", "moved 0 800,900", "ended 1 400,300", "ended 0 800,900"}},
        InputCase{"a wheel step up spreads two fingers around the cursor",
                  {MouseMotion(100, 100), Wheel(1)},
                  {"began 0 150,300", "began 1 250,300", "moved 0 145,300", "moved 1 255,300", "ended 0 145,300",
                   "ended 1 255,300"}},
        InputCase{"a wheel step down brings them together",
                  {MouseMotion(100, 100), Wheel(-1)},
                  {"began 0 150,300", "began 1 250,300", "moved 0 154.545,300", "moved 1 245.455,300",
                   "ended 0 154.545,300", "ended 1 245.455,300"}},
        InputCase{"the wheel during a drag does not pinch",
                  {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10), Wheel(2),
                   MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10)},
                  {"began 0 20,30", "ended 0 20,30"}}));

} // namespace
