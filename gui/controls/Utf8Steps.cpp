/*
 * Finds character boundaries in UTF-8 by byte offset. Utf8Next is the base: Utf8Prev checks its
 * backward guess against it, and Utf8HeadByUnits walks forward with it.
 */
#include "gui/controls/Utf8Steps.h"

#include <algorithm>

int Utf8CharLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xC0 && lead < 0xE0)
        return 2;
    // ASCII, continuation bytes and bytes from 0xF8 up all end here.
    return 1;
}

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

int Utf8Next(std::string_view text, int pos)
{
    const int size = static_cast<int>(text.size());
    if (pos >= size)
        return size;
    const int length = Utf8CharLength(static_cast<unsigned char>(text[pos]));
    int next = pos + 1;
    // A truncated character ends at the first byte that does not continue it.
    while (next < size && next < pos + length && IsContinuation(static_cast<unsigned char>(text[next])))
        ++next;
    return next;
}

int Utf8Prev(std::string_view text, int pos)
{
    pos = std::min(pos, static_cast<int>(text.size()));
    if (pos <= 0)
        return 0;
    int prev = pos - 1;
    while (prev > 0 && pos - prev < 4 && IsContinuation(static_cast<unsigned char>(text[prev])))
        --prev;
    // The guess counts only if stepping forward from it lands exactly on pos. For the bytes 41 80
    // and pos 2 the guess is 0, but its character ends at 1, so 80 stands alone and the result is
    // 1.
    return Utf8Next(text, prev) == pos ? prev : pos - 1;
}

std::string_view Utf8HeadByUnits(std::string_view text, int maxUnits)
{
    if (maxUnits < 0)
        return text;
    int units = 0;
    int pos = 0;
    const int size = static_cast<int>(text.size());
    while (pos < size) {
        const int next = Utf8Next(text, pos);
        // Four bytes become a surrogate pair. With a limit of 2, "a" followed by such a character
        // keeps only "a", since 1 + 2 exceeds it.
        const int charUnits = next - pos == 4 ? 2 : 1;
        if (units + charUnits > maxUnits)
            break;
        units += charUnits;
        pos = next;
    }
    return text.substr(0, static_cast<size_t>(pos));
}
