#include "platform/linux/window/GameWindow.h"

#include "platform/linux/window/ScreenMetrics.h"

#include <cstdlib>
#include <cstring>

namespace {

bool HasDisplayVariable()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

// SDL falls back to drivers that show nothing when no display answers.
bool IsShowingDriver(const char* driver)
{
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

} // namespace

std::unique_ptr<CGameWindow> CGameWindow::Open(const char* title, std::string* reason)
{
    if (!HasDisplayVariable()) {
        *reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // Fingers come as finger events; the mouse events SDL would make from them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // OpenGL ES through EGL on X11 as on Wayland.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // Straight to EGL: on X11 SDL otherwise starts the GLX driver first only to drop it for EGL,
    // which costs the first frame about a tenth of a second.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *reason = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<CGameWindow> window(new CGameWindow());
    if (!IsShowingDriver(SDL_GetCurrentVideoDriver())) {
        *reason = "no display (SDL found no video device)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window->m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                                        kDefaultHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->m_window) {
        *reason = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->m_window, ScreenMetrics::kMinWidth, ScreenMetrics::kMinHeight);
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (!window->m_context) {
        *reason = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        return nullptr;
    }
    // Not honoured everywhere; the frame loop keeps to 60 frames a second itself.
    SDL_GL_SetSwapInterval(1);
    return window;
}

CGameWindow::~CGameWindow()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CGameWindow::SetSize(int width, int height)
{
    SDL_SetWindowSize(m_window, width, height);
}

void CGameWindow::GetSize(int* width, int* height) const
{
    SDL_GetWindowSize(m_window, width, height);
}

void CGameWindow::GetDrawableSize(int* width, int* height) const
{
    SDL_GL_GetDrawableSize(m_window, width, height);
}

void CGameWindow::Swap()
{
    SDL_GL_SwapWindow(m_window);
}
