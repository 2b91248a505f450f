/*
 * Computes MD5 digests and their hexadecimal text. Update gathers input into 64-byte blocks and
 * runs Transform on each full one; Final adds the padding and length, which completes the last
 * block, and then writes out the state. Compute drives both on a local context and stores the
 * digest and its text in the object. The hexadecimal text passes through one file-wide buffer.
 */
#include "utility/MD5.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts: four per round, repeated over the round's sixteen steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n has to be 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void Transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    // Built byte by byte, low byte first, so neither the machine's byte order nor the alignment of
    // the block matters: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Steps 16, 17 and 18 read words 1, 6 and 11. The multipliers 5, 3 and 7 are odd, so
            // each round still visits all sixteen words once.
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        // Worked out before the variables shift along, because it needs the old a and b.
        const uint32_t rotated = b + RotateLeft(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adding to the old state, not replacing it, chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void EncodeLittleEndian(uint8_t* out, const uint32_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        for (int byte = 0; byte < 4; ++byte)
            out[4 * i + byte] = uint8_t(words[i] >> (8 * byte));
}

// Compute writes here too, so it also overwrites text that an earlier ToHex call returned.
char g_hexText[1024];

} // namespace

std::string CMD5::Compute(const void* data, uint32_t length)
{
    Context context;
    Update(context, data, length);
    Final(m_result.digest, context);
    // Copies exactly 32 characters without a terminator; hexEnd, right behind them, supplies it.
    std::memcpy(m_result.hex, ToHex(m_result.digest, kDigestSize), sizeof m_result.hex);
    m_result.digestEnd = '\0';
    m_result.hexEnd = '\0';
    return std::string(m_result.hex, sizeof m_result.hex);
}

void CMD5::Update(Context& context, const void* data, uint32_t length)
{
    if (length == 0)
        return;
    const uint8_t* input = static_cast<const uint8_t*>(data);
    // The count is in bits: after 100 bytes it is 800, and 100 & 63 says 36 bytes wait in the
    // buffer.
    size_t used = (context.count[0] >> 3) & 63;

    const uint32_t bitsLow = length << 3;
    context.count[0] += bitsLow;
    // A sum smaller than what was added has wrapped, so one is carried into the high word.
    if (context.count[0] < bitsLow)
        ++context.count[1];
    // These are the three top bits that length << 3 pushed out of the low word.
    context.count[1] += length >> 29;

    size_t offset = 0;
    const size_t room = 64 - used;
    // With 36 bytes waiting and 100 new ones, 28 complete the buffer, 64 are hashed straight from
    // the input and the last 8 are kept.
    if (length >= room) {
        std::memcpy(context.buffer + used, input, room);
        Transform(context.state, context.buffer);
        for (offset = room; offset + 64 <= length; offset += 64)
            Transform(context.state, input + offset);
        used = 0;
    }
    std::memcpy(context.buffer + used, input + offset, length - offset);
}

void CMD5::Final(uint8_t digest[kDigestSize], Context& context)
{
    uint8_t lengthBytes[8];
    // Must come before the padding, because Update counts the padding bytes as well.
    EncodeLittleEndian(lengthBytes, context.count, 2);

    // Pad with 0x80 and zeros up to 56 bytes modulo 64, leaving room for the bit length.
    static constexpr uint8_t kPadding[64] = {0x80};
    const uint32_t used = (context.count[0] >> 3) & 63;
    // A 3-byte message gets 53 bytes of padding; with 60 bytes used there is no room for the
    // length, so 60 more reach 120, which is 56 in the next block. The eight length bytes then
    // fill that block and trigger the last Transform.
    Update(context, kPadding, used < 56 ? 56 - used : 120 - used);
    Update(context, lengthBytes, 8);
    EncodeLittleEndian(digest, context.state, 4);

    // The context has held the message; leave nothing of it behind.
    std::fill(std::begin(context.state), std::end(context.state), 0u);
    std::fill(std::begin(context.count), std::end(context.count), 0u);
    std::fill(std::begin(context.buffer), std::end(context.buffer), uint8_t(0));
}

const char* CMD5::ToHex(const uint8_t* bytes, size_t count)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::memset(g_hexText, 0, sizeof g_hexText);
    // At most 511 bytes become 1022 characters, so the zeros set above still end the text.
    const size_t fit = std::min(count, (sizeof g_hexText - 1) / 2);
    for (size_t i = 0; i < fit; ++i) {
        g_hexText[2 * i] = kDigits[bytes[i] >> 4];
        g_hexText[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return g_hexText;
}
