#pragma once

#include <string>
#include <string_view>

// The text of the edit box being typed into, as the keyboard bridge keeps it: UTF-8, with the box's
// maximum length counted in UTF-16 units (negative: no limit). A change that would make the text
// longer than the limit is refused whole, as a paste that does not fit; a text that comes in too
// long is cut. While an input method composes, its text is shown after the typed one.
class CKeyboardText {
public:
    static int Utf16Length(std::string_view utf8);
    // Whether replacing rangeLength units with replacementLength units keeps within the limit.
    static bool Accepts(int maxLength, int currentLength, int replacementLength, int rangeLength);
    // The first maxLength units (whole characters; a negative limit cuts nothing).
    static std::string CutToLength(std::string_view utf8, int maxLength);

    // The box's text and limit.
    void Start(std::string_view text, int maxLength);
    // Typed or pasted at the end; false (and nothing changes) when it does not fit.
    bool Insert(std::string_view utf8);
    // Removes the last character; false when there is none.
    bool Backspace();
    // The input method's text being composed; empty when it is done.
    void SetComposition(std::string_view utf8) { m_composition = utf8; }
    bool IsComposing() const { return !m_composition.empty(); }

    const std::string& GetText() const { return m_text; }
    // What the box shows: the typed text and the composition.
    std::string GetShownText() const { return m_text + m_composition; }

private:
    std::string m_text;
    std::string m_composition;
    int m_maxLength = -1;
};
