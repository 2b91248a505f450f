#pragma once

#include "platform/linux/window/SdlInput.h"
#include "platform/linux/window/ScreenMetrics.h"
#include "platform/linux/window/rkTouchRegistry.h"

#include <csignal>
#include <functional>

class CGameWindow;
class CKernel;

// The game in its window: the screen metrics handed to the kernel, then the frame loop (events,
// the kernel's update with the elapsed time capped, render, swap, at most 60 frames a second) and
// the window's life: minimising pauses the kernel (which saves) and restoring resumes it; closing
// the window, SIGINT, SIGTERM and the game's own request to exit pause the kernel (which saves) and
// end the loop, after which the caller shuts it down. Keys go to the kernel's keyboard while it
// takes typing.
class CWindowedGame : private IGameInput {
public:
    // The window's size is kept in these properties (0 before the first run).
    static constexpr const char* kWidthProperty = "WindowWidth";
    static constexpr const char* kHeightProperty = "WindowHeight";

    // While it exists the graphics device skips still frames: a frame that would show the picture
    // the window shows already is neither drawn nor swapped.
    CWindowedGame(CKernel& kernel, CGameWindow& window);
    ~CWindowedGame();
    CWindowedGame(const CWindowedGame&) = delete;
    CWindowedGame& operator=(const CWindowedGame&) = delete;

    // A still picture is still shown this often: a desktop that lost it without telling gets it
    // back, and whoever watches the window sees the game alive.
    static constexpr float kStillFrameRefresh = 0.25f;

    // Gives the window its saved size (the kernel's properties are loaded by now) and works out
    // what the kernel's Init takes; the engine's content scale is set to it.
    ScreenMetrics Prepare();
    // Until the window is closed, then the kernel is paused (saved); the number of frames drawn.
    long Run();

    // One frame: the kernel's update and render, then the swap of a frame that was drawn; false
    // for a still frame, which was neither drawn nor swapped.
    bool Frame(float dt);
    // Handles one event of the window; false once the game is to end.
    bool HandleEvent(const SDL_Event& event);
    // What one turn of the loop did: whether it took input (any event of the window), whether it
    // showed a new picture (a still picture redrawn for the desktop is none) and the game time its
    // update advanced.
    struct LoopTurn {
        bool tookInput = false;
        bool newPicture = false;
        float gameSeconds = 0;
    };
    // Called after every turn of the loop that ran the kernel.
    void SetFrameObserver(std::function<void(const LoopTurn&)> observer) { m_frameObserver = std::move(observer); }
    // Called when the window gets the keyboard focus back.
    void SetFocusObserver(std::function<void()> observer) { m_focusObserver = std::move(observer); }
    // The flag the program's SIGINT and SIGTERM handler raises (installed before SDL starts, so
    // SDL leaves those signals to it): once set, the loop ends as closing the window does.
    void SetStopFlag(const volatile std::sig_atomic_t* stop) { m_stop = stop; }

private:
    void OnTouchBegan(int touchId, float x, float y) override;
    void OnTouchMoved(int touchId, float x, float y) override;
    void OnTouchEnded(int touchId, float x, float y) override;
    void OnBack() override;

    ScreenMetrics ReadMetrics();
    // The window changed size: the kernel, the input scale and the kept size follow.
    void OnResized();
    void UpdateInputScale();

    CKernel& m_kernel;
    CGameWindow& m_window;
    CSdlInput m_input{rkTouchRegistry::Instance(), *this};
    bool m_paused = false;
    // Seconds of the game since a frame was last swapped.
    float m_sinceShown = 0;
    // Whether the last frame swapped showed a picture of its own, not a still one redrawn.
    bool m_lastFrameNew = false;
    std::function<void(const LoopTurn&)> m_frameObserver;
    std::function<void()> m_focusObserver;
    const volatile std::sig_atomic_t* m_stop = nullptr;
};
