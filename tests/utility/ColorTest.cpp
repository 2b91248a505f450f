#include "utility/Color.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

TEST(ColorTable, EveryEntryIsTheFlooredProduct)
{
    const auto& table = GetColorTable();
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(table[i * 256 + j], i * j / 255) << i << " x " << j;
    EXPECT_EQ(table[255 * 256 + 255], 255);
    EXPECT_EQ(table[128 * 256 + 128], 64);
    EXPECT_EQ(table[1 * 256 + 254], 0);
}

struct MultiplyCase {
    uint32_t c1 = 0;
    uint32_t c2 = 0;
    uint32_t expected = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MultiplyCase& c, std::ostream* os)
{
    *os << std::hex << c.c1 << " x " << c.c2;
}

class MultiplyColorCases : public ::testing::TestWithParam<MultiplyCase> {};

TEST_P(MultiplyColorCases, ScalesEachChannelInPlace)
{
    const MultiplyCase& c = GetParam();
    uint32_t colour = c.c1;
    EXPECT_EQ(MultiplyColor(colour, c.c2), c.expected);
    EXPECT_EQ(colour, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, MultiplyColorCases,
    ::testing::Values(
        // Channels stay in their own bytes: red lowest, alpha highest.
        MultiplyCase{Pack(255, 128, 0, 255), Pack(128, 128, 128, 128), Pack(128, 64, 0, 128)},
        MultiplyCase{Pack(10, 20, 30, 40), 0xFFFFFFFFu, Pack(10, 20, 30, 40)},            // white keeps a colour
        MultiplyCase{0xFFFFFFFFu, Pack(255, 0, 0, 255), Pack(255, 0, 0, 255)},            // white takes the other
        MultiplyCase{Pack(200, 200, 200, 200), Pack(0, 255, 0, 51), Pack(0, 200, 0, 40)}, // one channel each
        MultiplyCase{Pack(255, 255, 255, 0), 0xFFFFFFFFu, Pack(255, 255, 255, 0)}));

} // namespace
