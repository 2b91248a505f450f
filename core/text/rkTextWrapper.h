#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Breaks text into lines no wider than a width by inserting line feeds. Latin words break at
// spaces; East Asian text breaks between any two characters except before a closing mark or
// after an opening one. Colour markup is carried through unchanged and takes no room.
//
// A line that offers no break (a long word, a URL, a name) is broken where it overflows, and a
// single character wider than the whole width stands alone on its line: text is never dropped.
class rkTextWrapper {
public:
    // The advance of one code unit in the wrapping font; 0 for a unit it lacks.
    using Advance = std::function<float(char16_t)>;

    rkTextWrapper(Advance advance, float characterSpacing);

    std::u16string Wrap(std::u16string_view text, float width) const;

    // Latin letters and punctuation (up to U+007F, U+00A1 to U+024F) never break between each other.
    static bool IsLatin(char16_t unit);
    // Closing marks that never begin a line after a break.
    static bool IsNoLineStart(char16_t unit);
    // Opening marks that never end a line before a break.
    static bool IsNoLineEnd(char16_t unit);

private:
    // A glyph copied into the current line: where it came from, how long the output was before
    // it, and whether a colour run was open there, so that a break can resume from it.
    struct LineGlyph {
        size_t source = 0;
        size_t outputLength = 0;
        bool runOpen = false;
    };
    // Index into line of the glyph that should begin the next line; line.size() stands for the
    // overflowing unit itself.
    static size_t FindBreak(std::u16string_view text, const std::vector<LineGlyph>& line, size_t overflow);

    Advance m_advance;
    float m_characterSpacing = 0;
};
