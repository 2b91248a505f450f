/*
 * Feeds SDL's text, composition and key events into the bound edit box by way of a text model.
 * OpenKeyboard copies the box's text and limit into the model, each accepted event changes the
 * model, and Show writes the whole shown text back to the box. Events are taken only while a box
 * is bound and typing is on; the rest are answered with false.
 */
#include "platform/linux/window/KeyboardImpl.h"

#include <string_view>

CKeyboardImpl::~CKeyboardImpl()
{
    StopTyping();
}

void CKeyboardImpl::OpenKeyboard(CEditBox* editBox)
{
    m_editBox = editBox;
    if (!m_editBox)
        return;
    m_text.Start(m_access.getText(m_editBox), m_access.getMaxLength(m_editBox));
    m_typing = true;
    SDL_StartTextInput();
}

void CKeyboardImpl::CloseKeyboard()
{
    m_editBox = nullptr;
    StopTyping();
}

void CKeyboardImpl::StopTyping()
{
    // The flag makes a repeated stop harmless, as when the box is closed after Return.
    if (m_typing)
        SDL_StopTextInput();
    m_typing = false;
}

void CKeyboardImpl::Show()
{
    m_access.setText(m_editBox, m_text.GetShownText());
}

bool CKeyboardImpl::HandleEvent(const SDL_Event& event)
{
    if (!m_typing || !m_editBox)
        return false;
    switch (event.type) {
    case SDL_TEXTINPUT:
        // Committed text takes the composition's place; left in, it would be shown again after the
        // insertion.
        m_text.SetComposition({});
        m_text.Insert(event.text.text);
        Show();
        return true;
    case SDL_TEXTEDITING:
        m_text.SetComposition(event.edit.text);
        Show();
        return true;
    case SDL_KEYDOWN:
        return HandleKey(event.key.keysym);
    default:
        return false;
    }
}

bool CKeyboardImpl::HandleKey(const SDL_Keysym& key)
{
    switch (key.sym) {
    case SDLK_BACKSPACE:
        // The input method edits its own composition.
        if (!m_text.IsComposing() && m_text.Backspace())
            Show();
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        StopTyping();
        return true;
    case SDLK_v:
        if (!(key.mod & KMOD_CTRL))
            return false;
        if (char* pasted = SDL_GetClipboardText()) {
            // One line: an edit box has no line breaks.
            const std::string_view text(pasted);
            if (m_text.Insert(text.substr(0, text.find_first_of("\r\n"))))
                Show();
            // The view points into SDL's buffer, so it is freed only after Insert has copied from
            // it.
            SDL_free(pasted);
        }
        return true;
    default:
        return false;
    }
}
