/*
 * Copies a text unit by unit while adding up advances, and puts in a line feed where the width
 * would be exceeded. Each copied glyph records its source position, the output length before it
 * and whether a colour run was open, so Wrap can cut the output back to the place FindBreak picks
 * and read on from there. Markup is copied without such a record and adds no width.
 */
#include "core/text/rkTextWrapper.h"

#include "core/text/rkColorMarkup.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<char16_t, 27> kNoLineStart = {
    u'!',    u'%',    u')',    u',',    u'.',    u':',    u';',    u'>',    u'?',
    u']',    u'\x0F', u'\uFF05', u'\uFF09', u'\u3001', u'\u201D', u'\uFF1A', u'\uFF1B', u'\uFF01',
    u'\uFF0C', u'\u3002', u'\uFF1F', u'\u00B7', u'\uFF03', u'\uFF0B', u'\uFF0D', u'\u2019', u'\u2026',
};

// Marks found in both lists, such as U+00B7, cling to a non-space character on either side.
constexpr std::array<char16_t, 12> kNoLineEnd = {
    u'$', u'(', u'<', u'[', u'_', u'\uFF08', u'\u201C', u'\u00B7', u'\uFF03', u'\uFF0B', u'\uFF0D', u'\u2018',
};

template <size_t N> bool Contains(const std::array<char16_t, N>& list, char16_t unit)
{
    return std::find(list.begin(), list.end(), unit) != list.end();
}

size_t SkipSpaces(std::u16string_view text, size_t pos)
{
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    return pos;
}

} // namespace

rkTextWrapper::rkTextWrapper(Advance advance, float characterSpacing)
    : m_advance(std::move(advance)), m_characterSpacing(characterSpacing)
{
}

bool rkTextWrapper::IsLatin(char16_t unit)
{
    return unit <= 0x7F || (unit >= 0xA1 && unit <= 0x24F);
}

bool rkTextWrapper::IsNoLineStart(char16_t unit)
{
    return Contains(kNoLineStart, unit);
}

bool rkTextWrapper::IsNoLineEnd(char16_t unit)
{
    return Contains(kNoLineEnd, unit);
}

size_t rkTextWrapper::FindBreak(std::u16string_view text, const std::vector<LineGlyph>& line, size_t overflow)
{
    // Walks back from the overflowing unit and stops at j = 1, so at least one glyph stays on the
    // line and Wrap keeps moving forward. For "ab cd" with advances of 1, no spacing and a width
    // of 4, d overflows; the places before d and c are refused as Latin pairs, and j = 2 breaks at
    // the space, giving "ab" and "cd".
    for (size_t j = line.size(); j > 0; --j) {
        const char16_t next = j == line.size() ? text[overflow] : text[line[j].source];
        const char16_t previous = text[line[j - 1].source];
        if (next == u' ')
            return j;
        if (IsLatin(next) && IsLatin(previous))
            continue;
        if (IsNoLineStart(next) || IsNoLineEnd(previous))
            continue;
        return j;
    }
    // No place allowed by the rules: break the word where it overflows.
    return line.size();
}

std::u16string rkTextWrapper::Wrap(std::u16string_view text, float width) const
{
    std::u16string output;
    output.reserve(text.size() + text.size() / 8);
    std::vector<LineGlyph> line;
    float lineWidth = 0;
    bool runOpen = false;
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t color = 0;
        if (!runOpen && MatchColorMarkup(text, pos, &color)) {
            output.append(text.substr(pos, kColorMarkupLength));
            pos += kColorMarkupLength;
            runOpen = true;
            continue;
        }
        const char16_t unit = text[pos];
        if (unit == u']' && runOpen) {
            output.push_back(unit);
            ++pos;
            runOpen = false;
            continue;
        }
        if (unit == u'\n') {
            output.push_back(unit);
            pos = SkipSpaces(text, pos + 1);
            line.clear();
            lineWidth = 0;
            continue;
        }

        const float advance = m_advance(unit);
        // A unit wider than the whole width goes on a line of its own rather than nowhere.
        if (lineWidth + advance > width && !line.empty()) {
            const size_t next = FindBreak(text, line, pos);
            if (next < line.size()) {
                // What was copied after the break is taken out of the output and read again, with
                // the run state it had.
                output.resize(line[next].outputLength);
                pos = line[next].source;
                runOpen = line[next].runOpen;
            }
            output.push_back(u'\n');
            pos = SkipSpaces(text, pos);
            line.clear();
            lineWidth = 0;
            continue;
        }
        line.push_back({pos, output.size(), runOpen});
        output.push_back(unit);
        ++pos;
        lineWidth += advance;
        // Spacing is added after the fit test, so a line's last spacing never counts: two advances
        // of 10 with spacing 2 fit a width of 22.
        if (lineWidth > 0)
            lineWidth += m_characterSpacing;
    }
    return output;
}
