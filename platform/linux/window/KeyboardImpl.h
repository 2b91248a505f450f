#pragma once

#include "framework/kernel/IKeyboard.h"
#include "platform/linux/window/KeyboardText.h"

#include <SDL.h>

#include <functional>
#include <string>

// How the bridge reads and writes the game's edit box.
struct EditBoxAccess {
    std::function<std::string(CEditBox*)> getText;
    // In UTF-16 units; negative for no limit.
    std::function<int(CEditBox*)> getMaxLength;
    std::function<void(CEditBox*, const std::string&)> setText;
};

// The keyboard for the game's edit boxes on a desktop: SDL's text input (typed text in UTF-8, an
// input method's composition, paste from the clipboard with Ctrl+V, Backspace) goes into the bound
// box, every change at once and within its maximum length. Return stops the typing but keeps the
// box bound, so the box keeps the text and the next open goes on; closing unbinds it.
class CKeyboardImpl : public IKeyboard {
public:
    explicit CKeyboardImpl(EditBoxAccess access) : m_access(std::move(access)) {}
    ~CKeyboardImpl() override;

    void OpenKeyboard(CEditBox* editBox) override;
    void CloseKeyboard() override;

    // True when the event was the typing's (the window passes on the others).
    bool HandleEvent(const SDL_Event& event);
    bool IsTyping() const { return m_typing; }
    CEditBox* GetEditBox() const { return m_editBox; }

private:
    void StopTyping();
    void Show();
    bool HandleKey(const SDL_Keysym& key);

    EditBoxAccess m_access;
    CEditBox* m_editBox = nullptr;
    CKeyboardText m_text;
    bool m_typing = false;
};
