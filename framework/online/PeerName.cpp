/*
 * Splits a peer's display name at its first comma, dot and colon and reads the numbers before and
 * between them with LeadingInt, which has no failure result.
 */
#include "framework/online/PeerName.h"

#include <cctype>
#include <cstdint>

namespace {

// Leading blanks, a sign and the digits that follow, as the C library reads an int; clamped where
// it would overflow.
int32_t LeadingInt(const std::string& text, size_t begin, size_t end)
{
    size_t i = begin;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays far below the int64 limit; -2147483648 also
        // leaves here and comes out exact.
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return int32_t(negative ? -value : value);
}

} // namespace

bool ParsePeerName(const std::string& name, PeerName& out)
{
    const size_t comma = name.find(',');
    const size_t dot = name.find('.');
    const size_t colon = name.find(':');
    if (comma == std::string::npos || dot == std::string::npos || colon == std::string::npos)
        return false;
    // The second and third numbers need at least one character: "7,3.2:Pad" has its separators at
    // 1, 3 and 5 and passes, "7,.2:Pad" does not.
    if (dot < comma + 2 || colon < dot + 2)
        return false;
    out.identifierHash = LeadingInt(name, 0, comma);
    out.sessionIndex = LeadingInt(name, comma + 1, dot);
    out.stage = LeadingInt(name, dot + 1, colon);
    // Only the first separators count, so the device name may itself hold commas, dots or colons.
    out.deviceName = name.substr(colon + 1);
    return true;
}
