/*
 * Tests the steps from an SVG text to pixels: reading a palette, replacing colour tokens with its
 * values, and rendering at a scale. Failures return nothing and put the reason in the error
 * string, which the tests read before the next call can change it.
 */
#include "tools/uitool/SvgPicture.h"

#include <gtest/gtest.h>

namespace {

std::string Square(const std::string& fill)
{
    // The fill is inserted unescaped between single quotes, which lets a caller close the
    // attribute and add another, as the half-opaque square does.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'><rect width='4' height='2' fill='" + fill +
           "'/></svg>";
}

TEST(SvgPictureTest, ThePaletteNamesColoursAndRejectsOtherLines)
{
    std::string error;
    const auto palette = ReadPalette("# colours\n\ngold #e3b446\nveil #00000080\n", error);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->at("gold"), "#e3b446");
    EXPECT_EQ(palette->at("veil"), "#00000080");
    // These lack the '#', have five digits, carry an extra word, or have no name. The last starts
    // with '#' but must not pass as a comment the way "# colours" does.
    const char* broken[] = {"gold e3b446\n", "gold #e3b44\n", "gold #e3b446 extra\n", "#e3b446\n"};
    for (const char* text : broken) {
        EXPECT_FALSE(ReadPalette(text, error)) << text;
        EXPECT_EQ(error, "line 1: expected \"name #rrggbb\"") << text;
    }
}

TEST(SvgPictureTest, ColourTokensAreReplacedAndAnUnknownOneIsAnError)
{
    const CPalette palette{{"gold", "#e3b446"}};
    std::string error;
    EXPECT_EQ(ApplyPalette("a{gold}b{gold}", palette, error), "a#e3b446b#e3b446");
    EXPECT_FALSE(ApplyPalette("fill='{silver}'", palette, error));
    EXPECT_EQ(error, "colour \"silver\" is not in the palette");
    // A brace that is never closed is also an error.
    EXPECT_FALSE(ApplyPalette("fill='{gold'", palette, error));
}

TEST(SvgPictureTest, PicturesComeOutInStraightAlphaAtTheirScale)
{
    std::string error;
    const auto picture = RenderSvg(Square("#ff0000' fill-opacity='0.5"), 1.0, error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(picture->height, 2);
    const uint32_t pixel = picture->pixels[0];
    EXPECT_EQ(pixel & 0xFF, 255u); // red is not darkened by its alpha
    EXPECT_EQ((pixel >> 8) & 0xFF, 0u);
    // Half of 255 is 127.5, so the renderer may round either way.
    EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1);

    const auto half = RenderSvg(Square("#00ff00"), 0.5, error);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, 2);
    EXPECT_EQ(half->height, 1);
    // Opaque green: alpha is the top byte and green the second lowest.
    EXPECT_EQ(half->pixels[0], 0xFF00FF00u);
}

TEST(SvgPictureTest, ABrokenOrSizelessPictureIsRefusedWithTheReason)
{
    std::string error;
    EXPECT_FALSE(RenderSvg("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect", 1.0, error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_FALSE(RenderSvg("<svg xmlns='http://www.w3.org/2000/svg'><rect width='4' height='4'/></svg>", 1.0, error));
    EXPECT_EQ(error, "the picture needs a width and a height in pixels");
}

} // namespace
