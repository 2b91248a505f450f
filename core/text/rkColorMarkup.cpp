/*
 * Splits marked-up UTF-16 text into display units and colour runs. StripColorMarkup scans once
 * from left to right and asks MatchColorMarkup at each position outside a run.
 */
#include "core/text/rkColorMarkup.h"

namespace {

int HexDigit(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

} // namespace

bool MatchColorMarkup(std::u16string_view text, size_t pos, uint32_t* color)
{
    // The length test must come first: it keeps every index used below inside the text.
    if (text.size() < pos + kColorMarkupLength || text[pos] != u'[' || text[pos + 1] != u'#' ||
        text[pos + 8] != u'#')
        return false;
    uint32_t packed = 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
        const int high = HexDigit(text[pos + 2 + channel * 2]);
        const int low = HexDigit(text[pos + 3 + channel * 2]);
        if (high < 0 || low < 0)
            return false;
        // "[#FF8000#" packs to 0xFF0080FF, red lowest.
        packed |= static_cast<uint32_t>(high * 16 + low) << (channel * 8);
    }
    *color = packed;
    return true;
}

void StripColorMarkup(std::u16string_view text, std::u16string& units, std::vector<rkColorRun>& runs)
{
    units.clear();
    runs.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t color = 0;
        if (!MatchColorMarkup(text, pos, &color)) {
            units.push_back(text[pos++]);
            continue;
        }
        pos += kColorMarkupLength;
        // Runs index the stripped units, not the source text: "a[#FF0000#bc]d" gives "abcd" with
        // the run [1, 3).
        const int first = static_cast<int>(units.size());
        while (pos < text.size() && text[pos] != u']')
            units.push_back(text[pos++]);
        if (pos < text.size())
            ++pos; // the closing ']'
        runs.push_back({first, static_cast<int>(units.size()), color});
    }
}
