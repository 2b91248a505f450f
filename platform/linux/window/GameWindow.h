#pragma once

#include <SDL.h>

#include <memory>
#include <string>

// The game's one window: SDL over the desktop's display, resizable, with a current OpenGL ES 2
// context (24-bit depth, swap interval 1). Owns SDL's video for its life.
class CGameWindow {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;

    // Null, with the reason in one line, when there is no display (neither DISPLAY nor
    // WAYLAND_DISPLAY, or SDL finds no video device but its offscreen or dummy one) or no window
    // or GL context can be made.
    [[nodiscard]] static std::unique_ptr<CGameWindow> Open(const char* title, std::string* reason);
    ~CGameWindow();
    CGameWindow(const CGameWindow&) = delete;
    CGameWindow& operator=(const CGameWindow&) = delete;

    // In points; a size below the minimum is raised to it.
    void SetSize(int width, int height);
    void GetSize(int* width, int* height) const;
    // In pixels.
    void GetDrawableSize(int* width, int* height) const;
    void Swap();
    SDL_Window* GetWindow() const { return m_window; }

private:
    CGameWindow() = default;

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};
