/*
 * Decodes ETC1 blocks in software and reads the fields of a PKM header. DecodeEtc1Image walks the
 * blocks in row-major order, has DecodeEtc1Block expand each into a small RGB tile on the stack,
 * and copies the texels inside the image to the output. The functions share no state and take no
 * buffer sizes, so the caller must supply Etc1DataSize bytes of blocks, or kPkmHeaderSize bytes
 * for the header functions.
 */
#include "core/support/etc1.h"

#include "utility/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Modifier tables: the small and the large magnitude of each of the eight codewords.
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

int ReadBig16(const uint8_t* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

int Expand4(uint32_t value)
{
    // Repeats the four bits in both halves of the byte: 10 gives 170 (0xAA) and 15 gives 255.
    return static_cast<int>(value * 17);
}

int Expand5(uint32_t value)
{
    // Repeats the top three bits below the five, so the full range is reached: 16 gives 128 | 4 =
    // 132, 31 gives 255.
    return static_cast<int>((value << 3) | (value >> 2));
}

// Sign-extends a 3-bit two's complement delta.
int Delta3(uint32_t value)
{
    // Bit 2 weighs -4, so 3 stays 3 and 7 gives 3 - 4 = -1. Higher bits are masked off, which lets
    // the caller pass a shifted word as it is.
    return static_cast<int>(value & 3) - static_cast<int>(value & 4);
}

} // namespace

void DecodeEtc1Block(const uint8_t* block, uint8_t* output)
{
    const uint32_t high = ReadBig32(block);
    const uint32_t low = ReadBig32(block + 4);
    const bool differential = high & 2;
    const bool flip = high & 1;

    int base[2][3];
    for (int channel = 0; channel < 3; ++channel) {
        // Red, green and blue sit in the top three bytes; the lowest byte holds the table numbers
        // and the two flags.
        const int shift = 24 - 8 * channel;
        if (differential) {
            const uint32_t first = (high >> (shift + 3)) & 0x1F;
            // Valid data keeps the sum within 0-31; corrupt data wraps instead of reading outside.
            const uint32_t second = static_cast<uint32_t>(static_cast<int>(first) + Delta3(high >> shift)) & 0x1F;
            base[0][channel] = Expand5(first);
            base[1][channel] = Expand5(second);
        } else {
            base[0][channel] = Expand4((high >> (shift + 4)) & 0xF);
            base[1][channel] = Expand4((high >> shift) & 0xF);
        }
    }
    const int table[2] = {static_cast<int>((high >> 5) & 7), static_cast<int>((high >> 2) & 7)};

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // With flip set the halves lie one above the other (4 x 2 texels each), otherwise side
            // by side (2 x 4).
            const int half = flip ? (y >= 2) : (x >= 2);
            // Texel indices run down the columns: bit x * 4 + y of each 16-bit half.
            const int bit = x * 4 + y;
            const bool negative = (low >> (16 + bit)) & 1;
            const bool large = (low >> bit) & 1;
            // With table 0 and both bits set the modifier is -8; a base of 5 then gives -3, which
            // the clamp raises to 0.
            const int modifier = kModifiers[table[half]][large ? 1 : 0] * (negative ? -1 : 1);
            uint8_t* texel = output + 3 * (y * 4 + x);
            for (int channel = 0; channel < 3; ++channel)
                texel[channel] = static_cast<uint8_t>(std::clamp(base[half][channel] + modifier, 0, 255));
        }
    }
}

size_t Etc1DataSize(int width, int height)
{
    // Partial blocks count as whole ones: 5 x 4 texels take 2 * 1 * 8 = 16 bytes.
    return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * kEtc1BlockSize;
}

int DecodeEtc1Image(const uint8_t* data, uint8_t* output, int width, int height, int pixelSize, int stride)
{
    if (pixelSize != 2 && pixelSize != 3)
        return -1;
    uint8_t tile[16 * 3];
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4) {
            DecodeEtc1Block(data, tile);
            data += kEtc1BlockSize;
            // At a width of 6 the block at bx = 4 writes only 2 columns, though its 8 bytes are
            // consumed in full.
            const int columns = std::min(4, width - bx);
            const int rows = std::min(4, height - by);
            for (int y = 0; y < rows; ++y) {
                uint8_t* row = output + static_cast<size_t>(by + y) * stride + static_cast<size_t>(bx) * pixelSize;
                for (int x = 0; x < columns; ++x) {
                    const uint8_t* rgb = tile + 3 * (y * 4 + x);
                    if (pixelSize == 3) {
                        std::memcpy(row + 3 * x, rgb, 3);
                    } else {
                        // Pure red packs to 31 << 11 = 0xF800 and is stored as the bytes 00 F8.
                        const int packed = ((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3);
                        row[2 * x] = static_cast<uint8_t>(packed & 0xFF);
                        row[2 * x + 1] = static_cast<uint8_t>(packed >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

bool IsValidPkmHeader(const uint8_t* header)
{
    if (std::memcmp(header, "PKM 10", 6) != 0 || ReadBig16(header + 6) != 0)
        return false;
    const int extendedWidth = ReadBig16(header + 8);
    const int extendedHeight = ReadBig16(header + 10);
    const int width = ReadBig16(header + 12);
    const int height = ReadBig16(header + 14);
    // A width of 5 passes with an extended width of 8 but not with 9, since 9 - 5 = 4.
    return extendedWidth >= width && extendedWidth - width < 4 && extendedHeight >= height &&
           extendedHeight - height < 4;
}

int GetPkmWidth(const uint8_t* header)
{
    return ReadBig16(header + 12);
}

int GetPkmHeight(const uint8_t* header)
{
    return ReadBig16(header + 14);
}
