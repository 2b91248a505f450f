#pragma once

#include <array>
#include <cstdint>
#include <string>

// The SHA-1 fingerprint of the server's own certificate, from its setting text: 40 hexadecimal
// digits, any case, with blanks or colons between them as a certificate viewer shows them. An
// empty text sets no pin. Any other text is a setting error: a pin cut short or padded would pin
// nothing the server could ever show, so it is refused instead of being half applied.
class CCertificatePin {
public:
    static constexpr size_t kDigestSize = 20;
    using Digest = std::array<uint8_t, kDigestSize>;

    static CCertificatePin Parse(const std::string& text);

    bool IsSet() const { return m_set; }
    bool IsValid() const { return m_valid; }
    const Digest& GetDigest() const { return m_digest; }
    // The certificate's DER bytes hash to the pinned digest.
    bool Matches(const uint8_t* der, size_t length) const;

private:
    bool m_set = false;
    bool m_valid = true;
    Digest m_digest{};
};
