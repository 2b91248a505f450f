/*
 * Turns an alert into one modal SDL message box and returns the index of the chosen button,
 * handing over to the fallback presenter if SDL fails.
 */
#include "platform/linux/window/SdlAlertPresenter.h"

#include "utility/Log.h"

#include <SDL.h>

#include <vector>

int CSdlAlertPresenter::Show(const AlertRequest& alert)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    // The id is the size before the push, so buttons count 0, 1, 2 in the alert's order. Only
    // title pointers are stored, so the loop takes references to strings that outlive the box.
    for (const std::string& title : alert.buttons)
        buttons.push_back({0, static_cast<int>(buttons.size()), title.c_str()});
    if (!buttons.empty())
        buttons.front().flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                    m_parent,
                                    alert.title.c_str(),
                                    alert.message.c_str(),
                                    static_cast<int>(buttons.size()),
                                    buttons.data(),
                                    nullptr};
    // Stays -1 for an alert without buttons that is closed.
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        LogWarning("alert \"%s\" cannot be shown: %s", alert.title.c_str(), SDL_GetError());
        return m_fallback.Show(alert);
    }
    // Closed by the window's own button: as the cancel button.
    return chosen < 0 && !buttons.empty() ? 0 : chosen;
}
