#pragma once

#include "platform/linux/services/AlertPresenter.h"

struct SDL_Window;

// Alerts as SDL message boxes over the game's window, buttons left to right. Return and Escape
// both answer the cancel button, so a stray key never chooses anything else. When SDL cannot show
// the box, the alert is logged and cancelled as where there is no display.
class CSdlAlertPresenter final : public IAlertPresenter {
public:
    explicit CSdlAlertPresenter(SDL_Window* parent) : m_parent(parent) {}
    int Show(const AlertRequest& alert) override;

private:
    SDL_Window* m_parent = nullptr;
    CLoggedAlertPresenter m_fallback;
};
