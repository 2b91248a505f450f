/*
 * Builds counted nouns, padded columns and lists as plain strings, with widths counted in UTF-8
 * characters rather than bytes.
 */
#include "platform/linux/game/ConsoleText.h"

std::string CountOf(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

size_t DisplayWidth(const std::string& text)
{
    size_t width = 0;
    for (const char byte : text) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

std::string PadRight(const std::string& text, size_t width)
{
    const size_t shown = DisplayWidth(text);
    // The comparison comes first because width - shown is unsigned and would wrap for a wider
    // text.
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string JoinAsList(const std::vector<std::string>& items)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        // Only the last item gets " and ", so two items have no comma.
        if (i > 0)
            joined += i + 1 == items.size() ? " and " : ", ";
        joined += items[i];
    }
    return joined;
}
