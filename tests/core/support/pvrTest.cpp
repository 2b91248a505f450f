#include "core/support/pvr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A block: modulation word, then the colour word (bit 0 the mode flag, bits 1-15 colour A,
// bits 16-31 colour B), both little-endian.
void PutBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    for (int i = 0; i < 4; ++i) {
        data[index * 8 + i] = static_cast<uint8_t>(modulation >> (8 * i));
        data[index * 8 + 4 + i] = static_cast<uint8_t>(colour >> (8 * i));
    }
}

// Opaque colour A: RGB 5:5:4 with the opaque bit 15.
uint32_t OpaqueA(uint32_t r5, uint32_t g5, uint32_t b4)
{
    return 0x8000 | (r5 << 10) | (g5 << 5) | (b4 << 1);
}

// Opaque colour B: RGB 5:5:5, placed in the high half of the colour word.
uint32_t OpaqueB(uint32_t r5, uint32_t g5, uint32_t b5)
{
    return (0x8000 | (r5 << 10) | (g5 << 5) | b5) << 16;
}

std::vector<uint8_t> UniformImage(int width, int height, bool twoBit, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> data(PvrtcDataSize(width, height, twoBit));
    for (size_t block = 0; block < data.size() / 8; ++block)
        PutBlock(data, block, modulation, colour);
    return data;
}

Rgba TexelAt(const std::vector<uint8_t>& pixels, int width, int x, int y)
{
    const uint8_t* p = &pixels[4 * (y * width + x)];
    return {p[0], p[1], p[2], p[3]};
}

void ExpectTexel(const std::vector<uint8_t>& pixels, int width, int x, int y, Rgba expected)
{
    const Rgba got = TexelAt(pixels, width, x, y);
    EXPECT_EQ(got.r, expected.r) << "texel " << x << "," << y;
    EXPECT_EQ(got.g, expected.g) << "texel " << x << "," << y;
    EXPECT_EQ(got.b, expected.b) << "texel " << x << "," << y;
    EXPECT_EQ(got.a, expected.a) << "texel " << x << "," << y;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int width, int height, bool twoBit)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    EXPECT_EQ(DecompressPVRTC(data.data(), width, height, pixels.data(), twoBit), data.size());
    return pixels;
}

// Red as colour A, blue as colour B: a weight w of 8 gives red 255 * (8 - w) / 8, blue 255 * w / 8.
const uint32_t kRedBlue = OpaqueA(31, 0, 0) | OpaqueB(0, 0, 31);

Rgba Mix(int weight)
{
    return {255 * (8 - weight) / 8, 0, 255 * weight / 8, 255};
}

TEST(TwiddleUV, InterleavesTheSmallerDimensionAndAppendsTheRest)
{
    struct Case {
        uint32_t ySize = 0, xSize = 0, y = 0, x = 0, expected = 0;
    } cases[] = {
        {4, 4, 0, 0, 0}, {4, 4, 1, 0, 1}, {4, 4, 0, 1, 2}, {4, 4, 1, 1, 3},  {4, 4, 2, 0, 4},
        {4, 4, 0, 2, 8}, {4, 4, 3, 3, 15}, {2, 8, 1, 5, 11}, {8, 2, 5, 1, 11}, {2, 8, 0, 6, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwiddleUV(c.ySize, c.xSize, c.y, c.x), c.expected) << c.ySize << "x" << c.xSize << " at " << c.y
                                                                      << "," << c.x;
}

TEST(TwiddleUVDeathTest, PositionsOutsideOrSizesNotPowersOfTwoStop)
{
    EXPECT_DEATH(TwiddleUV(4, 4, 4, 0), "YPos < YSize");
    EXPECT_DEATH(TwiddleUV(4, 6, 0, 0), "POWER_OF_2\\(XSize\\)");
}

TEST(DecompressPVRTC, FourBitModulationPicksTheWeights)
{
    struct Case {
        const char* name = nullptr;
        uint32_t modulation = 0;
        bool punchThrough = false;
        Rgba expected;
    } cases[] = {
        {"value 0 is colour A", 0x00000000, false, Mix(0)},
        {"value 1 weighs 3/8", 0x55555555, false, Mix(3)},
        {"value 2 weighs 5/8", 0xAAAAAAAA, false, Mix(5)},
        {"value 3 is colour B", 0xFFFFFFFF, false, Mix(8)},
        {"punch-through value 1 is the half mix", 0x55555555, true, Mix(4)},
        {"punch-through value 2 is transparent", 0xAAAAAAAA, true, {127, 0, 127, 0}},
        {"punch-through value 3 is colour B", 0xFFFFFFFF, true, Mix(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = UniformImage(8, 8, false, c.modulation, kRedBlue | (c.punchThrough ? 1 : 0));
        const auto pixels = Decode(data, 8, 8, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ExpectTexel(pixels, 8, x, y, c.expected);
    }
}

TEST(DecompressPVRTC, ColoursWidenByRepeatingTheirTopBits)
{
    struct Case {
        const char* name = nullptr;
        uint32_t colour = 0;
        bool useB = false;
        Rgba expected;
    } cases[] = {
        // 5-bit 16 is 132 (10000 100), the 4-bit blue 0xF of colour A is 31 in 5 bits.
        {"opaque A", OpaqueA(16, 31, 15), false, {132, 255, 255, 255}},
        {"opaque B", OpaqueB(1, 16, 31), true, {8, 132, 255, 255}},
        // Translucent A is ARGB 3:4:4:3; alpha 7 becomes 14 in 4 bits, 238 in 8.
        {"translucent A", (7u << 12) | (0xFu << 8) | (0x8u << 4) | (0x7u << 1), false, {255, 140, 255, 238}},
        // Translucent B is ARGB 3:4:4:4; alpha 1 becomes 2 in 4 bits, 34 in 8.
        {"translucent B", ((1u << 12) | (0x1u << 8) | (0x0u << 4) | 0xFu) << 16, true, {16, 0, 255, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = UniformImage(8, 8, false, c.useB ? 0xFFFFFFFF : 0, c.colour);
        ExpectTexel(Decode(data, 8, 8, false), 8, 3, 5, c.expected);
    }
}

TEST(DecompressPVRTC, ColoursBlendBilinearlyBetweenBlockCentresAndWrap)
{
    // 2 x 2 blocks of 4 x 4: only block (0, 0) is red.
    std::vector<uint8_t> data(PvrtcDataSize(8, 8, false));
    for (uint32_t by = 0; by < 2; ++by)
        for (uint32_t bx = 0; bx < 2; ++bx)
            PutBlock(data, TwiddleUV(2, 2, by, bx), 0, bx == 0 && by == 0 ? OpaqueA(31, 0, 0) : OpaqueA(0, 0, 0));
    const auto pixels = Decode(data, 8, 8, false);
    ExpectTexel(pixels, 8, 2, 2, {255, 0, 0, 255}); // the centre of block (0, 0)
    ExpectTexel(pixels, 8, 6, 6, {0, 0, 0, 255});   // the centre of block (1, 1)
    ExpectTexel(pixels, 8, 4, 2, {127, 0, 0, 255}); // halfway across
    ExpectTexel(pixels, 8, 0, 2, {127, 0, 0, 255}); // halfway across the wrapped edge
    ExpectTexel(pixels, 8, 3, 2, {191, 0, 0, 255}); // a quarter of the way: 31 * 3/4 in 5.3 is 186 + 5
    ExpectTexel(pixels, 8, 4, 4, {63, 0, 0, 255});  // halfway in both directions
}

TEST(DecompressPVRTC, BlocksAreReadInTwiddledOrder)
{
    // 4 x 2 blocks; each block's colour A tells its position, read back at the block's centre.
    const int width = 16;
    const int height = 8;
    std::vector<uint8_t> data(PvrtcDataSize(width, height, false));
    for (uint32_t by = 0; by < 2; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx)
            PutBlock(data, TwiddleUV(2, 4, by, bx), 0, OpaqueA(bx * 8, by * 16, 0));
    const auto pixels = Decode(data, width, height, false);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            const int red = bx * 8;
            const int green = by * 16;
            ExpectTexel(pixels, width, bx * 4 + 2, by * 4 + 2,
                        {(red << 3) | (red >> 2), (green << 3) | (green >> 2), 0, 255});
        }
    }
}

TEST(DecompressPVRTC, TwoBitDirectModeHasOneBitPerTexel)
{
    // Odd bits set: the odd columns show colour B.
    const auto pixels = Decode(UniformImage(16, 8, true, 0xAAAAAAAA, kRedBlue), 16, 8, true);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ExpectTexel(pixels, 16, x, y, Mix(x % 2 ? 8 : 0));
}

TEST(DecompressPVRTC, TwoBitInterpolatedModeFillsTheCheckerboardFromNeighbours)
{
    // Stored texels (x + y even): rows 0 and 2 hold 3, rows 1 and 3 hold 0. Bit 0 and bit 20
    // choose how the others are filled; each takes the high bit of its pair as its value.
    struct Case {
        const char* name = nullptr;
        uint32_t modulation = 0;
        int unstoredEvenRow = 0;
        int unstoredOddRow = 0;
    } cases[] = {
        {"average of four", 0x00FF00FE, 4, 4},
        {"horizontal only", 0x00EF00FF, 8, 0},
        {"vertical only", 0x00FF00FF, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixels = Decode(UniformImage(16, 8, true, c.modulation, kRedBlue | 1), 16, 8, true);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool stored = (x + y) % 2 == 0;
                const bool evenRow = y % 2 == 0;
                const int weight = stored ? (evenRow ? 8 : 0) : (evenRow ? c.unstoredEvenRow : c.unstoredOddRow);
                ExpectTexel(pixels, 16, x, y, Mix(weight));
            }
        }
    }
}

TEST(DecompressPVRTC, ImagesSmallerThanTwoBlocksReadTwoByTwoBlocks)
{
    EXPECT_EQ(PvrtcDataSize(2, 2, false), 32u);
    EXPECT_EQ(PvrtcDataSize(4, 2, true), 32u);
    EXPECT_EQ(PvrtcDataSize(32, 16, true), 4u * 4u * 8u);
    // The output holds exactly the 2 x 2 texels: anything written beyond would be caught.
    const auto data = UniformImage(2, 2, false, 0xFFFFFFFF, kRedBlue);
    std::vector<uint8_t> pixels(16);
    EXPECT_EQ(DecompressPVRTC(data.data(), 2, 2, pixels.data(), false), 32u);
    ExpectTexel(pixels, 2, 1, 1, Mix(8));
}

TEST(IsPvrtcSizeValid, AcceptsOnlyPowersOfTwo)
{
    EXPECT_TRUE(IsPvrtcSizeValid(1, 1));
    EXPECT_TRUE(IsPvrtcSizeValid(256, 8));
    EXPECT_FALSE(IsPvrtcSizeValid(0, 8));
    EXPECT_FALSE(IsPvrtcSizeValid(100, 64));
    EXPECT_FALSE(IsPvrtcSizeValid(64, -64));
}

} // namespace
