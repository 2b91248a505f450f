#include "core/support/etc1.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

Rgb TexelOf(const uint8_t* tile, int x, int y)
{
    const uint8_t* p = tile + 3 * (y * 4 + x);
    return {p[0], p[1], p[2]};
}

// Individual mode: colours (8, 4, 2) and (1, 2, 3) in 4 bits, codewords 0 and 7, no flip (left and
// right halves), every texel index 00 (the small positive modifier).
constexpr uint8_t kIndividualBlock[8] = {0x81, 0x42, 0x23, 0x1C, 0x00, 0x00, 0x00, 0x00};

// Differential mode: base (31, 0, 16) in 5 bits with deltas (-1, +3, -4), codewords 1 and 2,
// flipped (top and bottom halves), every texel index 11 (the large negative modifier) except
// texel (1, 0), whose index is 01 (the large positive one).
constexpr uint8_t kDifferentialBlock[8] = {0xFF, 0x03, 0x84, 0x2B, 0xFF, 0xEF, 0xFF, 0xFF};

TEST(DecodeEtc1Block, IndividualModeSplitsLeftAndRight)
{
    uint8_t tile[48];
    DecodeEtc1Block(kIndividualBlock, tile);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // 8 * 17 + 2, ...; the right half: 1 * 17 + 47, ...
            const Rgb expected = x < 2 ? Rgb{138, 70, 36} : Rgb{64, 81, 98};
            EXPECT_EQ(TexelOf(tile, x, y), expected) << x << "," << y;
        }
    }
}

TEST(DecodeEtc1Block, DifferentialModeWithFlipClampsEachChannel)
{
    uint8_t tile[48];
    DecodeEtc1Block(kDifferentialBlock, tile);
    // Base 31, 0, 16 widen to 255, 0, 132; the second colour 30, 3, 12 to 247, 24, 99.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            Rgb expected = y < 2 ? Rgb{255 - 17, 0, 132 - 17} : Rgb{247 - 29, 0, 99 - 29};
            if (x == 1 && y == 0)
                expected = {255, 17, 132 + 17};
            EXPECT_EQ(TexelOf(tile, x, y), expected) << x << "," << y;
        }
    }
}

// One block per solid colour: individual mode, both halves (r, g, b) in 4 bits, no modifier
// beyond +2.
std::array<uint8_t, 8> SolidBlock(int r, int g, int b)
{
    return {static_cast<uint8_t>(r << 4 | r), static_cast<uint8_t>(g << 4 | g), static_cast<uint8_t>(b << 4 | b), 0,
            0,
            0,
            0,
            0};
}

TEST(DecodeEtc1Image, EdgeBlocksCopyOnlyTheTexelsInsideTheImage)
{
    // 6 x 6 reads 2 x 2 blocks, in row-major order.
    std::vector<uint8_t> data;
    const int colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& colour : colours) {
        const auto block = SolidBlock(colour[0], colour[1], colour[2]);
        data.insert(data.end(), block.begin(), block.end());
    }
    ASSERT_EQ(Etc1DataSize(6, 6), data.size());
    // Exactly 6 x 6 x 3 bytes: a write past the image would be caught.
    std::vector<uint8_t> out(6 * 6 * 3);
    ASSERT_EQ(DecodeEtc1Image(data.data(), out.data(), 6, 6, 3, 18), 0);
    auto at = [&](int x, int y) { return Rgb{out[y * 18 + x * 3], out[y * 18 + x * 3 + 1], out[y * 18 + x * 3 + 2]}; };
    EXPECT_EQ(at(0, 0), (Rgb{19, 2, 2}));
    EXPECT_EQ(at(4, 0), (Rgb{2, 19, 2}));
    EXPECT_EQ(at(3, 5), (Rgb{2, 2, 19}));
    EXPECT_EQ(at(5, 5), (Rgb{19, 19, 19}));
}

TEST(DecodeEtc1Image, PixelSizeTwoWritesLittleEndianRgb565)
{
    std::vector<uint8_t> out(4 * 4 * 2);
    ASSERT_EQ(DecodeEtc1Image(kIndividualBlock, out.data(), 4, 4, 2, 8), 0);
    // (138, 70, 36) -> 10001 010001 00100
    const int left = (138 >> 3) << 11 | (70 >> 2) << 5 | (36 >> 3);
    EXPECT_EQ(out[0] | out[1] << 8, left);
    // (64, 81, 98) at column 2
    const int right = (64 >> 3) << 11 | (81 >> 2) << 5 | (98 >> 3);
    EXPECT_EQ(out[4] | out[5] << 8, right);
}

TEST(DecodeEtc1Image, OtherPixelSizesAreRefused)
{
    std::vector<uint8_t> out(64);
    EXPECT_EQ(DecodeEtc1Image(kIndividualBlock, out.data(), 4, 4, 4, 16), -1);
    EXPECT_EQ(DecodeEtc1Image(kIndividualBlock, out.data(), 4, 4, 1, 4), -1);
}

std::array<uint8_t, 16> PkmHeader(const char* magic, int format, int extendedWidth, int extendedHeight, int width,
                                  int height)
{
    std::array<uint8_t, 16> header{};
    for (int i = 0; i < 6; ++i)
        header[i] = static_cast<uint8_t>(magic[i]);
    const int fields[] = {format, extendedWidth, extendedHeight, width, height};
    for (int i = 0; i < 5; ++i) {
        header[6 + 2 * i] = static_cast<uint8_t>(fields[i] >> 8);
        header[7 + 2 * i] = static_cast<uint8_t>(fields[i] & 0xFF);
    }
    return header;
}

TEST(IsValidPkmHeader, ChecksMagicFormatAndExtendedSizes)
{
    struct Case {
        const char* name = nullptr;
        std::array<uint8_t, 16> header{};
        bool valid = false;
    } cases[] = {
        {"exact sizes", PkmHeader("PKM 10", 0, 8, 4, 8, 4), true},
        {"rounded up by 3", PkmHeader("PKM 10", 0, 8, 260, 5, 257), true},
        {"rounded up by 4", PkmHeader("PKM 10", 0, 8, 4, 4, 4), false},
        {"extended smaller", PkmHeader("PKM 10", 0, 4, 4, 5, 4), false},
        {"other format", PkmHeader("PKM 10", 1, 8, 4, 8, 4), false},
        {"other magic", PkmHeader("PKM 20", 0, 8, 4, 8, 4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPkmHeader(c.header.data()), c.valid) << c.name;
    const auto header = PkmHeader("PKM 10", 0, 260, 8, 258, 7);
    EXPECT_EQ(GetPkmWidth(header.data()), 258);
    EXPECT_EQ(GetPkmHeight(header.data()), 7);
}

} // namespace
