/*
 * Decides whether an address may be handed on for opening, and makes a form of it fit for log
 * lines. The check runs from scheme to forbidden bytes to host, and the scheme length found first
 * marks where the host begins. Neither function keeps state.
 */
#include "platform/linux/services/WebAddress.h"

#include <cstdio>

namespace {

bool IsControlOrSpace(unsigned char c)
{
    return c <= ' ' || c == 0x7f;
}

// The scheme, compared without case as addresses allow; the length of "scheme://", 0 for none.
size_t WebSchemeLength(std::string_view address)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.size() < scheme.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size() && same; ++i) {
            const char c = address[i];
            // Lowers the letters A to Z by hand, so the result does not depend on the locale.
            same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == scheme[i];
        }
        if (same)
            return scheme.size();
    }
    return 0;
}

} // namespace

bool IsOpenableWebAddress(std::string_view address)
{
    const size_t schemeLength = WebSchemeLength(address);
    if (schemeLength == 0)
        return false;
    for (const char c : address) {
        if (IsControlOrSpace(static_cast<unsigned char>(c)))
            return false;
    }
    // The host runs to the first path, query or fragment mark and may not be empty.
    const size_t hostEnd = address.find_first_of("/?#", schemeLength);
    return (hostEnd == std::string_view::npos ? address.size() : hostEnd) > schemeLength;
}

std::string PrintableAddress(std::string_view address)
{
    std::string printable;
    printable.reserve(address.size());
    for (const char c : address) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7f || c == '\\') {
            // A backslash, an x, two digits and the terminator. A line feed becomes \x0a; bytes
            // from 0x80 up pass unchanged, which keeps UTF-8 text readable.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable;
}
