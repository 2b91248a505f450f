#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// MD5 message digest (RFC 1321), used for integrity checks of settings files, battle files and
// saves. The object keeps only the record of its last result; the computation itself is local.
class CMD5 {
public:
    static constexpr int kDigestSize = 16;

    // Running state of one computation; a default-constructed context is ready for Update.
    struct Context {
        uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
        uint32_t count[2] = {0, 0}; // message length in bits, low half first
        uint8_t buffer[64] = {};
    };

    // The digest and its text side by side, each followed by a zero byte so either can be read as
    // a terminated string.
    struct Result {
        uint8_t digest[kDigestSize]{};
        char digestEnd = 0;
        char hex[kDigestSize * 2]{};
        char hexEnd = 0;
    };

    static int GetDigestSize() { return kDigestSize; }

    // Fills the result record and returns the digest as 32 lower-case hexadecimal characters.
    std::string Compute(const void* data, uint32_t length);
    const Result& GetResult() const { return m_result; }
    const uint8_t* GetDigest() const { return m_result.digest; }
    const char* GetHexDigest() const { return m_result.hex; }

    static void Update(Context& context, const void* data, uint32_t length);
    // Pads, appends the length and writes the digest; the context is wiped afterwards.
    static void Final(uint8_t digest[kDigestSize], Context& context);

    // "%02x" of each byte in a shared buffer that the next call overwrites; stops before the text
    // would pass 1023 characters.
    static const char* ToHex(const uint8_t* bytes, size_t count);

private:
    Result m_result{};
};
