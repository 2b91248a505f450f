/*
 * Checks the bitmaps that RenderSysFontText makes of a text, four bytes to a pixel. Render calls
 * it with one font and size, and InkOf reduces the result to the bounds of its visible pixels, so
 * tests can compare positions without knowing the glyphs. Expected sizes and shifts are worked out
 * from an unboxed rendering of the same text, as they depend on the font.
 */
#include "platform/linux/sysfont/rkSysFontRasterizer.h"

#include "core/text/SysFontText.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rows and columns of the text bitmap that have any coverage.
struct Ink {
    // All four stay -1 for a bitmap without ink; otherwise both ends are inclusive.
    int top = -1, bottom = -1, left = -1, right = -1;
};

Ink InkOf(const rkSysFontTextResult& result)
{
    Ink ink;
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            // Offset 3 is the alpha byte. The cast comes first so that the whole index is computed
            // in size_t.
            if (result.pixels[(static_cast<size_t>(y) * result.width + x) * 4 + 3] == 0)
                continue;
            if (ink.top < 0)
                ink.top = y;
            // Rows come in rising order, so the last hit is the bottom. Columns start again in
            // each row and need min and max; left also needs its test for -1, which min would keep
            // for ever.
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// Font files are looked up in the bundle too: an empty one here.
class rkSysFontRasterizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{m_bundle.Path(), m_bundle.Path()}));
    }
    void TearDown() override { rkFileUtils::SetInstance(nullptr); }

    TempDirectory m_bundle;
};

// A box side of 0 sets no limit in that direction: the text's own measure is used.
rkSysFontTextResult Render(const char* text, int boxWidth, int boxHeight, int alignment)
{
    rkSysFontTextResult result;
    // EXPECT and not ASSERT, whose bare return does not compile in a function that returns a
    // value.
    EXPECT_TRUE(RenderSysFontText(text, "fonts/DejaVuSans.ttf", 20, boxWidth, boxHeight, alignment, &result));
    return result;
}

TEST(rkSysFontRasterizerSizes, PadsSidesToPowersOfTwo)
{
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {30, 32}, {64, 64}, {100, 128}, {513, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(PadToPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(rkSysFontRasterizer, FindsFontsByBaseNameAndFallsBack)
{
    // The folder is not there and the bundle is empty, so the match must come from the system's
    // fonts by file name.
    const std::string dejavu = FindSysFontFile("some/folder/DejaVuSans.ttf");
    EXPECT_NE(dejavu.find("DejaVuSans.ttf"), std::string::npos) << dejavu;
    EXPECT_FALSE(FindSysFontFile("NoSuchFontAnywhere.otf").empty()); // the system's sans-serif
}

TEST_F(rkSysFontRasterizer, DrawsPremultipliedWhiteTextPaddedToPowersOfTwo)
{
    const rkSysFontTextResult text = Render("Hexmarch", 0, 0, 0);
    EXPECT_GT(text.textWidth, 40);
    EXPECT_GT(text.textHeight, 15);
    EXPECT_EQ(text.width, PadToPowerOfTwo(text.textWidth));
    EXPECT_EQ(text.height, PadToPowerOfTwo(text.textHeight));
    ASSERT_EQ(text.pixels.size(), static_cast<size_t>(text.width) * text.height * 4);
    for (size_t i = 0; i < text.pixels.size(); i += 4) {
        // White multiplied by its alpha is the alpha itself, so the three colour bytes must equal
        // the fourth, on soft glyph edges too.
        ASSERT_EQ(text.pixels[i], text.pixels[i + 3]);
        ASSERT_EQ(text.pixels[i + 1], text.pixels[i + 3]);
        ASSERT_EQ(text.pixels[i + 2], text.pixels[i + 3]);
    }
    const Ink ink = InkOf(text);
    EXPECT_LT(ink.right, text.textWidth); // the padding stays empty
    EXPECT_LT(ink.bottom, text.textHeight);

    rkSysFontTextResult none;
    EXPECT_FALSE(RenderSysFontText(nullptr, "DejaVuSans", 20, 0, 0, 0, &none));
}

TEST_F(rkSysFontRasterizer, PlacesTextInsideABox)
{
    const rkSysFontTextResult bare = Render("Hi", 0, 0, 0);
    const int textHeight = bare.textHeight;
    const int textWidth = bare.textWidth;
    const Ink bareInk = InkOf(bare);
    struct Case {
        int alignment = 0;
        int down = 0;  // rows the text moves down against the box's top
        int right = 0; // columns it moves right
    };
    // The low digit places the text across (0 left, 1 right, 2 centre), the high digit down (0
    // top, 1 bottom, 2 middle), and 0x30, with both bits set, gives the bottom. A text 24 high and
    // 18 wide would move down (60 - 24) / 2 = 18 rows for 0x20 and right 100 - 18 = 82 columns for
    // 0x01.
    const Case cases[] = {
        {0x00, 0, 0},
        {0x20, (60 - textHeight) / 2, 0},
        {0x10, 60 - textHeight, 0},
        {0x30, 60 - textHeight, 0},
        {0x01, 0, 100 - textWidth},
        {0x02, 0, (100 - textWidth) / 2},
        {0x21, (60 - textHeight) / 2, 100 - textWidth},
    };
    for (const Case& c : cases) {
        const rkSysFontTextResult boxed = Render("Hi", 100, 60, c.alignment);
        EXPECT_EQ(boxed.textWidth, 100);
        EXPECT_EQ(boxed.textHeight, 60);
        // The box counts as the text's size, and the bitmap is padded from it: 100 by 60 becomes
        // 128 by 64.
        EXPECT_EQ(boxed.width, 128);
        EXPECT_EQ(boxed.height, 64);
        const Ink ink = InkOf(boxed);
        EXPECT_EQ(ink.top, bareInk.top + c.down) << std::hex << c.alignment;
        EXPECT_EQ(ink.left, bareInk.left + c.right) << std::hex << c.alignment;
    }
}

TEST_F(rkSysFontRasterizer, WrapsWithinTheBoxWidth)
{
    const rkSysFontTextResult line = Render("one", 0, 0, 0);
    const rkSysFontTextResult wrapped = Render("one two three four", 60, 0, 0);
    EXPECT_EQ(wrapped.textWidth, 60);
    // Just a lower limit, since where the lines break depends on the widths of the font.
    EXPECT_GE(wrapped.textHeight, 3 * line.textHeight);
    // A box lower than the text does not cut it.
    const rkSysFontTextResult low = Render("one two three four", 60, 10, 0);
    EXPECT_EQ(low.textHeight, wrapped.textHeight);
}

} // namespace
