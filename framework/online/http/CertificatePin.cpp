/*
 * Turns the text of the pin setting into a digest and compares it with the SHA-1 of a certificate.
 * IsValid has to be asked before the pin is used, since a malformed text still counts as set and
 * may leave a partial digest.
 */
#include "framework/online/http/CertificatePin.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == ':' || c == '\t';
}

} // namespace

CCertificatePin CCertificatePin::Parse(const std::string& text)
{
    CCertificatePin pin;
    if (std::all_of(text.begin(), text.end(), IsSeparator))
        return pin;
    pin.m_set = true;
    size_t digits = 0;
    for (const char c : text) {
        if (IsSeparator(c))
            continue;
        const int value = HexValue(c);
        // A 41st digit is refused here, before it could be written past the end of the digest.
        if (value < 0 || digits >= 2 * kDigestSize) {
            pin.m_valid = false;
            return pin;
        }
        uint8_t& byte = pin.m_digest[digits / 2];
        // The first digit of a pair fills the high half: "A3" gives 160, then 160 | 3 = 163.
        byte = static_cast<uint8_t>(digits % 2 == 0 ? value << 4 : byte | value);
        ++digits;
    }
    pin.m_valid = digits == 2 * kDigestSize;
    return pin;
}

bool CCertificatePin::Matches(const uint8_t* der, size_t length) const
{
    Digest digest{};
    SHA1(der, length, digest.data());
    return digest == m_digest;
}
