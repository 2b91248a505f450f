/*
 * Tests rkText from string to drawn quads. SetFont brings in the description's defaults, SetText
 * strips the markup and lays out glyphs and colour runs, and the Draw methods align, scale and
 * colour them. The fixture loads a small bitmap font and collects the quads, so positions can be
 * compared as exact numbers. TakeQuads is called after each draw so that the next check starts
 * with an empty list.
 */
#include "core/text/rkText.h"

#include "core/text/rkFont.h"
#include "core/text/rkFontManager.h"
#include "tests/core/FontTestBundle.h"

#include <gtest/gtest.h>

namespace {

// Packs red into the low byte and alpha into the high one, the layout that rkText and the colour
// runs use.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected numbers below rest on this font: letters advance by 10, the space by 5, and
        // a line is 20 high.
        m_bundle.WriteBitmapFont("font/test", StandardGlyphs(), kStandardLineHeight);
        const std::string path = m_bundle.WriteFontResource(
            "<Font name='plain' file='font/test'/>"
            "<Font name='styled' file='font/test' defaultspace='2,4' offsety='3' defaultcolor='10,20,30,255'"
            " shadowcolor='0,0,0,200' shadowoffset='1,2' shadow='1'/>");
        ASSERT_TRUE(rkFontManager::GetInstance().Initialize(path, "", false, false));
        m_text.SetFont("plain");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // text that has no font.
        ASSERT_NE(m_text.GetFont(), nullptr);
    }

    FontTestBundle m_bundle;
    // Declared after the bundle and so destroyed before it, while the bundle's graphics still
    // exist.
    rkText m_text;
};

TEST_F(TextTest, TakesTheDescriptionsDefaults)
{
    rkText styled;
    styled.SetFont("styled");
    EXPECT_EQ(styled.GetCharacterSpacing(), 2);
    EXPECT_EQ(styled.GetLineSpacing(), 4);
    EXPECT_EQ(styled.GetVerticalOffset(), 3);
    EXPECT_EQ(styled.GetColor(), Rgba(10, 20, 30, 255));
    EXPECT_EQ(styled.GetShadowColor(), Rgba(0, 0, 0, 200));
    EXPECT_TRUE(styled.HasShadow());
    EXPECT_EQ(m_text.GetColor(), Rgba(255, 255, 255, 255));
    EXPECT_FALSE(m_text.HasShadow());
}

TEST_F(TextTest, ParsesMarkupIntoGlyphsAndRuns)
{
    m_text.SetText("Gold: [#FFD700#1200]");
    ASSERT_EQ(m_text.GetGlyphCount(), 10);
    ASSERT_EQ(m_text.GetColorRuns().size(), 1u);
    EXPECT_EQ(m_text.GetColorRuns()[0].first, 6);
    EXPECT_EQ(m_text.GetColorRuns()[0].end, 10);
    EXPECT_EQ(m_text.GetColorRuns()[0].color, Rgba(255, 215, 0, 255));
    // A character the font lacks keeps its place in the list but takes no room.
    m_text.SetText("a~b");
    ASSERT_EQ(m_text.GetGlyphCount(), 3);
    EXPECT_EQ(m_text.GetGlyph(1), nullptr);
    // Only the two letters count: 10 + 0 + 10.
    EXPECT_EQ(m_text.GetLineWidth(0, false), 20);
}

TEST_F(TextTest, CountsLinesAndMeasuresHeight)
{
    struct Case {
        const char* text = nullptr;
        int lines = 0;
    };
    // Empty text still counts as one line, and a single line feed at the end opens no further
    // line; a second one does, so "a\n\n" has two.
    const Case cases[] = {{"", 1}, {"ab", 1}, {"a\nb", 2}, {"a\n", 1}, {"a\n\n", 2}, {"\n\nc", 3}};
    for (const Case& c : cases) {
        m_text.SetText(c.text);
        EXPECT_EQ(m_text.GetLineCount(), c.lines) << c.text;
        EXPECT_EQ(m_text.GetHeight(), 20.0f * c.lines) << c.text;
    }
    m_text.SetSpacing(0, 4);
    m_text.SetText("a\nb\nc");
    // Line spacing goes between lines only, so the last line's 4 is taken off again: 72 - 4 = 68.
    EXPECT_EQ(m_text.GetHeight(), 3 * 24 - 4);
    EXPECT_EQ(m_text.GetLineHeight(), 20);
}

TEST_F(TextTest, MeasuresLines)
{
    m_text.SetSpacing(2, 0);
    m_text.SetText("ab\nabcd\n\na b");
    struct Case {
        int first = 0;
        bool widest = false;
        float width = 0;
    };
    // The first number is a glyph index, and line feeds count: the lines begin at 0, 3, 8 and 9.
    // With the widest flag the result covers the following lines too, so index 0 gives 4 x 10 + 3
    // x 2 = 46.
    const Case cases[] = {
        {0, false, 22},  // 10 + 2 + 10
        {0, true, 46},   // the second line: four letters and three spacings
        {3, false, 46},
        {8, false, 0},   // the empty line
        {9, false, 29},  // 10 + 2 + 5 + 2 + 10
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_text.GetLineWidth(c.first, c.widest), c.width) << c.first << (c.widest ? " widest" : "");
    // The two numbers are the first and last character, both included, and the spacing of 2 set
    // above is not added. Characters are counted, not bytes: index 1 of "a一b" is the whole middle
    // character, 20 wide. A last index before the first gives 0.
    EXPECT_EQ(m_text.CalStringLength("abc", 1, 2), 20);
    EXPECT_EQ(m_text.CalStringLength("a一b", 1, 1), 20);
    EXPECT_EQ(m_text.CalStringLength("abc", 2, 1), 0);
    EXPECT_EQ(m_text.CalStringLength("\xff" "abc", 0, 2), 0); // an invalid lead byte
}

TEST_F(TextTest, AlignsEachLineAndTheBlock)
{
    m_text.SetText("ab\nabc");
    struct Case {
        int alignment = 0;
        float firstX = 0, firstY = 0, secondX = 0, secondY = 0;
    };
    // The lines are 20 and 30 wide and the block is 40 high. Right alignment gives 100 - 20 = 80
    // and 100 - 30 = 70, while bottom alignment gives 50 - 40 = 10. Without a vertical flag the
    // block hangs from y as with top.
    const Case cases[] = {
        {kTextAlignLeft | kTextAlignTop, 100, 50, 100, 70},
        {kTextAlignRight, 80, 50, 70, 70},
        {kTextAlignCenter, 90, 50, 85, 70},
        {kTextAlignLeft | kTextAlignBottom, 100, 10, 100, 30},
        {kTextAlignLeft | kTextAlignMiddle, 100, 30, 100, 50},
        {kTextAlignCenter | kTextAlignBottom, 90, 10, 85, 30},
    };
    for (const Case& c : cases) {
        m_text.Draw(c.alignment, 100, 50);
        const std::vector<DrawnQuad> quads = m_bundle.TakeQuads();
        // The line feed makes no quad, so quads[2] is already the first letter of the second line.
        ASSERT_EQ(quads.size(), 5u) << c.alignment;
        EXPECT_EQ(quads[0].x, c.firstX) << c.alignment;
        EXPECT_EQ(quads[0].y, c.firstY) << c.alignment;
        EXPECT_EQ(quads[1].x, c.firstX + 10) << c.alignment;
        EXPECT_EQ(quads[2].x, c.secondX) << c.alignment;
        EXPECT_EQ(quads[2].y, c.secondY) << c.alignment;
    }
}

TEST_F(TextTest, SnapsUnscaledTextToPixels)
{
    m_text.SetText("a");
    m_text.Draw(0, 10.4f, 20.6f);
    const std::vector<DrawnQuad> quads = m_bundle.TakeQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Both positions are rounded to the nearest pixel, not cut off: 10.4 goes down and 20.6 up.
    EXPECT_EQ(quads[0].x, 10);
    EXPECT_EQ(quads[0].y, 21);
}

TEST_F(TextTest, DrawsColourRunsAndTheShadowFirst)
{
    m_text.SetFont("styled"); // shadow (0, 0, 0, 200) at (1, 2), spacing 2, offset 3
    // The colour is set after the font because SetFont takes over the description's default
    // colour.
    m_text.SetColor(Rgba(200, 100, 50, 128));
    m_text.SetText("a[#FF8000#b]");
    m_text.Draw(0, 0, 0);
    const std::vector<DrawnQuad> quads = m_bundle.TakeQuads();
    ASSERT_EQ(quads.size(), 4u);
    // Shadow pass: alpha 200 x 128 / 255 = 100, shifted by the shadow offset.
    EXPECT_EQ(quads[0].color, Rgba(0, 0, 0, 100));
    EXPECT_EQ(quads[0].x, 1);
    EXPECT_EQ(quads[0].y, 3 + 2);
    EXPECT_EQ(quads[1].x, 1 + 12);
    // Main pass: plain glyph in the text colour, the run's glyph multiplied by the run colour.
    EXPECT_EQ(quads[2].color, Rgba(200, 100, 50, 128));
    EXPECT_EQ(quads[2].x, 0);
    EXPECT_EQ(quads[2].y, 3);
    // Each channel is multiplied and divided by 255: green 100 x 128 / 255 = 50, blue 50 x 0 = 0.
    // The run's alpha of 255 leaves the text's 128 as it is.
    EXPECT_EQ(quads[3].color, Rgba(200, 50, 0, 128));

    // The markup was already stripped by SetText, so turning runs off changes the colour of "b"
    // but not the number of glyphs.
    m_text.SetColorRunsEnabled(false);
    m_text.SetShadow(false);
    m_text.Draw(0, 0, 0);
    const std::vector<DrawnQuad> plain = m_bundle.TakeQuads();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].color, Rgba(200, 100, 50, 128));
}

TEST_F(TextTest, ClampsAlpha)
{
    const struct {
        float alpha = 0;
        uint32_t byte = 0;
    } cases[] = {{1.5f, 255}, {-1, 0}, {0.5f, 127}, {1, 255}};
    // Values outside 0 to 1 are clamped before the conversion, which drops the fraction: 0.5 x 255
    // = 127.5 becomes 127.
    for (const auto& c : cases) {
        m_text.SetAlpha(c.alpha);
        EXPECT_EQ(m_text.GetColor() >> 24, c.byte) << c.alpha;
    }
}

TEST_F(TextTest, DrawsScaled)
{
    m_text.SetText("ab\nc");
    m_text.DrawScaled(kTextAlignRight, 100, 0, 2);
    const std::vector<DrawnQuad> quads = m_bundle.TakeQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].x, 60); // the line is 20 wide, 40 at scale 2
    EXPECT_EQ(quads[0].w, 20);
    EXPECT_EQ(quads[0].h, 40);
    EXPECT_EQ(quads[1].x, 80);
    // The second line is aligned by its own scaled width, 100 - 20 = 80, and starts one scaled
    // line down, at 20 x 2 = 40.
    EXPECT_EQ(quads[2].x, 80);
    EXPECT_EQ(quads[2].y, 40);
}

TEST_F(TextTest, DrawsThroughAMatrixWithoutColourRuns)
{
    m_text.SetText("a[#FF0000#b]\nc");
    // Twice the size, moved to (100, 50).
    m_text.DrawWithMatrix({2, 0, 0, 2, 100, 50}, kTextAlignCenter | kTextAlignMiddle);
    const std::vector<DrawnQuad> quads = m_bundle.TakeQuads();
    ASSERT_EQ(quads.size(), 3u);
    // First line 20 wide and the block 40 high, centred on the origin before the matrix.
    EXPECT_EQ(quads[0].x, 100 - 20);
    EXPECT_EQ(quads[0].y, 50 - 40);
    EXPECT_EQ(quads[1].x, 100);
    EXPECT_EQ(quads[1].color, Rgba(255, 255, 255, 255));
    EXPECT_EQ(quads[2].x, 100 - 10);
    EXPECT_EQ(quads[2].y, 50);
}

TEST_F(TextTest, WrapsWithoutLosingText)
{
    // The whole text is 105 wide. The break takes the place of the space, so the glyph count stays
    // at 5 + 1 + 5.
    m_text.SetTextWrapped("hello world", 80);
    EXPECT_EQ(m_text.GetLineCount(), 2);
    EXPECT_EQ(m_text.GetGlyphCount(), 11); // "hello", the line feed, "world"
    // A word wider than the width is broken rather than dropped.
    m_text.SetTextWrapped("abcdefghij", 45);
    EXPECT_EQ(m_text.GetLineCount(), 3);
    EXPECT_EQ(m_text.GetGlyphCount(), 12);
    // A coloured run carries over the break.
    m_text.SetTextWrapped("[#FF0000#aaa bbb]", 35);
    // One run still covers all seven units of the wrapped text, the inserted line feed among them.
    ASSERT_EQ(m_text.GetColorRuns().size(), 1u);
    EXPECT_EQ(m_text.GetColorRuns()[0].first, 0);
    EXPECT_EQ(m_text.GetColorRuns()[0].end, 7);
}

TEST_F(TextTest, WithoutAFontNothingIsLaidOutOrDrawn)
{
    m_text.ReleaseFont();
    m_text.SetText("abc");
    EXPECT_EQ(m_text.GetGlyphCount(), 0);
    // Without a font there are no lines at all, unlike empty text with a font, which has one.
    EXPECT_EQ(m_text.GetLineCount(), 0);
    EXPECT_EQ(m_text.GetHeight(), 0);
    m_text.Draw(0, 0, 0);
    EXPECT_TRUE(m_bundle.TakeQuads().empty());
}

} // namespace
