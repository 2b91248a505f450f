/*
 * Multiplies packed colours byte by byte through a table computed at compile time, which replaces
 * a division per channel with a lookup.
 */
#include "utility/Color.h"

namespace {

// Built by the compiler, so it is complete before any code runs.
constexpr std::array<uint8_t, 256 * 256> kColorTable = [] {
    std::array<uint8_t, 256 * 256> table{};
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            table[i * 256 + j] = uint8_t(i * j / 255);
    return table;
}();

} // namespace

const std::array<uint8_t, 256 * 256>& GetColorTable()
{
    return kColorTable;
}

uint32_t MultiplyColor(uint32_t& c1, uint32_t c2)
{
    // Bytes 0x80 and 0x80 give 128 * 128 / 255 = 64; 0xFF leaves the other byte unchanged.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (c1 >> shift) & 0xff;
        const uint32_t b = (c2 >> shift) & 0xff;
        result |= uint32_t(kColorTable[a * 256 + b]) << shift;
    }
    c1 = result;
    return c1;
}
