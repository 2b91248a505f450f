#pragma once

#include "gui/elements/Element.h"

#include <memory>
#include <string>

class rkSprite;
class rkSysFontText;
class rkText;

// A one-line text field drawn with the platform's system font. The text is typed in the platform
// keyboard, which a touch on the box asks for (CGuiManager::OpenKeyboard); the keyboard reads the
// box with GetText and GetMaxLength and writes every change back with SetText. Spaces, tabs and
// line feeds are dropped; the text is kept in whole UTF-8 characters.
class CEditBox : public CElement {
public:
    CEditBox();
    ~CEditBox() override;

    void Init(const CXmlNode& node) override;
    int OnEvent(const CGuiEvent& event) override;
    void SetText(const std::string& text) override;
    void Draw() override;
    void OnUpdate(float dt) override;
    void ArrangeOverride(GuiSize& size) override;

    // Caret and selection, as a keyboard delegate drives them.
    virtual void ShowCaret() { m_caretVisible = true; }
    virtual void LoseFocus();
    virtual bool DragSelection(int x, int y);
    virtual bool BeginSelection(int x, int y);
    virtual bool EndSelection();
    virtual bool SelectAll();

    const std::string& GetText() const { return m_buffer; }
    // In UTF-16 units, as platform keyboards count; negative means no limit.
    int GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }
    // The byte index of the last whole character that starts within the distance (screen units)
    // of the character at start; -1 when none does or the buffer is empty.
    int GetCharIndexByDist(int start, int distance) const;

    bool IsFocused() const { return m_focused; }
    bool IsCaretVisible() const { return m_caretVisible; }
    bool IsSelectionVisible() const { return m_selectionVisible; }
    int GetCaretIndex() const { return m_caretIndex; }
    int GetSelectionStart() const { return m_selectionStartIndex; }
    int GetSelectionEnd() const { return m_selectionEndIndex; }
    const GuiThickness& GetSelectionRect() const { return m_selectionRect; }

private:
    // The width in screen units of the bytes [from, to) of the buffer in the measuring font.
    int MeasureWidth(int from, int to) const;
    // The width up to the end of the character at index (0 for -1).
    int WidthThrough(int index) const;
    void PlaceSelectionRect(int startX, int endX);

    std::string m_buffer;
    std::unique_ptr<rkText> m_measure;
    std::unique_ptr<rkSysFontText> m_textImage;
    rkSprite* m_backImage = nullptr;
    rkSprite* m_cursorImage = nullptr;
    std::string m_sysFont;
    GuiThickness m_textPos;
    GuiThickness m_selectionRect;
    float m_blinkTimer = 0;
    int m_fontSize = 24;
    int m_selectionStartX = 0;
    int m_selectionEndX = 0;
    int m_selectionStartIndex = -1;
    int m_selectionEndIndex = -1;
    int m_scrollStart = 0;
    int m_caretIndex = -1;
    int m_caretX = 0;
    int m_maxLength = -1;
    bool m_focused = false;
    bool m_caretVisible = false;
    bool m_selectionVisible = false;
    bool m_selecting = false;
};
