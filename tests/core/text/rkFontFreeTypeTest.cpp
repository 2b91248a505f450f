#include "core/text/rkFontFreeType.h"

#include "core/text/rkFreeType.h"
#include "core/text/rkGlyphPacker.h"
#include "core/graphics/rkPixelFormat.h"
#include "core/graphics/rkShader.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "tests/core/FontTestBundle.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class FontFreeTypeTest : public ::testing::Test {
protected:
    void SetUp() override { m_bundle.CopySystemFont(kDejaVuSans, "font/sans.ttf"); }

    // Every sprite's source rectangle lies on its page.
    static void ExpectOnPage(const rkFont& font, const std::u16string& text)
    {
        for (char16_t code : text) {
            const rkGlyph* glyph = font.GetGlyph(code);
            ASSERT_NE(glyph, nullptr) << static_cast<int>(code);
            if (!glyph->sprite)
                continue;
            const auto& vertices = glyph->sprite->GetVertices();
            for (const rkBatchVertex& vertex : vertices) {
                EXPECT_GE(vertex.u, 0) << static_cast<int>(code);
                EXPECT_LE(vertex.u, 1) << static_cast<int>(code);
                EXPECT_GE(vertex.v, 0) << static_cast<int>(code);
                EXPECT_LE(vertex.v, 1) << static_cast<int>(code);
            }
        }
    }

    FontTestBundle m_bundle;
};

TEST_F(FontFreeTypeTest, RendersMissingGlyphsOnDemand)
{
    rkFontFreeType* font = rkFontFreeType::Create("font/sans.ttf", 0, 16);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetLineHeight(), 16);
    EXPECT_EQ(font->GetPage(0)->GetPixelFormat(), kPixelFormatA8);

    EXPECT_TRUE(font->LoadGlyphs(u"ab a"));
    EXPECT_FALSE(font->LoadGlyphs(u"ba")); // nothing new to render
    const rkGlyph* a = font->GetGlyph(u'a');
    const rkGlyph* space = font->GetGlyph(u' ');
    ASSERT_TRUE(a && space);
    ASSERT_NE(a->sprite, nullptr);
    EXPECT_GT(a->advance, 5);
    EXPECT_EQ(space->sprite, nullptr); // nothing to draw, but it moves the pen
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(a->sprite->GetShader(), m_bundle.graphics.GetStockShader(kShaderLabelNormal));

    std::u16string missing;
    font->GetMissingChars(u"abca\u4E00c", missing);
    EXPECT_TRUE(missing == u"c\u4E00");
    font->Release();
}

TEST_F(FontFreeTypeTest, OutlinedFontsUseTwoChannelPages)
{
    rkFontFreeType* plain = rkFontFreeType::Create("font/sans.ttf", 0, 20);
    rkFontFreeType* outlined = rkFontFreeType::Create("font/sans.ttf", 2, 20);
    ASSERT_TRUE(plain && outlined);
    EXPECT_EQ(outlined->GetPage(0)->GetPixelFormat(), kPixelFormatLA88);
    EXPECT_EQ(outlined->GetLineHeight(), plain->GetLineHeight() + 4);
    // Both fonts read the file once.
    EXPECT_EQ(rkFontFileCache::GetCachedCount(), 1);
    outlined->LoadGlyphs(u"O");
    plain->LoadGlyphs(u"O");
    const rkGlyph* thick = outlined->GetGlyph(u'O');
    const rkGlyph* thin = plain->GetGlyph(u'O');
    ASSERT_TRUE(thick && thick->sprite && thin && thin->sprite);
    EXPECT_EQ(thick->sprite->GetShader(), m_bundle.graphics.GetStockShader(kShaderLabelOutline));
    // The border widens the cell to the left, so the anchor moves with it; the advance stays.
    EXPECT_EQ(thick->advance, thin->advance);
    EXPECT_GT(thick->sprite->GetAnchorX(), thin->sprite->GetAnchorX());
    plain->Release();
    outlined->Release();
}

TEST(rkFreeTypeGlyph, OutlineBitmapCoversTheGlyphAndItsBorder)
{
    auto bytes = std::make_shared<const std::vector<uint8_t>>();
    {
        FontTestBundle bundle;
        bundle.CopySystemFont(kDejaVuSans, "sans.ttf");
        bytes = rkFontFileCache::Get("sans.ttf");
    }
    ASSERT_NE(bytes, nullptr);
    auto face = rkFreeTypeFace::Open(bytes, "sans.ttf");
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->SelectCharMap());
    ASSERT_EQ(FT_Set_Char_Size(face->Get(), 32 * 64, 32 * 64, 72, 72), 0);
    auto stroker = rkFreeTypeStroker::Create(3);
    ASSERT_NE(stroker, nullptr);

    rkGlyphBitmap plain;
    rkGlyphBitmap outlined;
    ASSERT_TRUE(RenderGlyphBitmap(face->Get(), nullptr, u'I', &plain));
    ASSERT_TRUE(RenderGlyphBitmap(face->Get(), stroker->Get(), u'I', &outlined));
    EXPECT_EQ(plain.channels, 1);
    EXPECT_EQ(outlined.channels, 2);
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    EXPECT_EQ(outlined.left, plain.left - 3);
    EXPECT_EQ(outlined.top, plain.top + 3);
    // In the middle of the stem both cover; at the box's corner only the border's rounded edge may.
    const int middle = (outlined.height / 2 * outlined.width + outlined.width / 2) * 2;
    EXPECT_EQ(outlined.pixels[middle + 1], 255);
    EXPECT_GT(outlined.pixels[middle], 0);
    EXPECT_EQ(outlined.pixels[1], 0);
}

TEST_F(FontFreeTypeTest, FullPagesMoveOnWhileEarlierGlyphsKeepTheirPage)
{
    rkFontFreeType* font = rkFontFreeType::Create("font/sans.ttf", 0, 100);
    ASSERT_NE(font, nullptr);
    std::u16string text;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        text.push_back(c);
    for (char16_t c = u'a'; c <= u'z'; ++c)
        text.push_back(c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        text.push_back(c);
    ASSERT_TRUE(font->LoadGlyphs(text));
    ASSERT_GE(font->GetPageCount(), 2);
    EXPECT_EQ(font->GetGlyph(u'A')->sprite->GetTexture(), font->GetPage(0));
    EXPECT_EQ(font->GetGlyph(u'9')->sprite->GetTexture(), font->GetPage(font->GetPageCount() - 1));
    std::set<rkTexture*> pages;
    for (char16_t code : text)
        pages.insert(font->GetGlyph(code)->sprite->GetTexture());
    EXPECT_EQ(static_cast<int>(pages.size()), font->GetPageCount());
    ExpectOnPage(*font, text);
    font->Release();
}

TEST_F(FontFreeTypeTest, GlyphsLargerThanAPageStayInsideIt)
{
    // At this size every capital is taller than a page's free rows and some are wider than a
    // page; the page buffer would be overrun if the page test trusted the line height.
    rkFontFreeType* font = rkFontFreeType::Create("font/sans.ttf", 3, 560);
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"WMQj|g";
    ASSERT_TRUE(font->LoadGlyphs(text));
    ExpectOnPage(*font, text);
    font->Release();
}

TEST_F(FontFreeTypeTest, FailsOnMissingOrBrokenFiles)
{
    m_bundle.dir.Write("font/broken.ttf", "not a font");
    const struct {
        const char* file = nullptr;
        float size = 0;
        const char* report = nullptr;
    } cases[] = {
        {"font/none.ttf", 12, "font/none.ttf"},
        {"font/broken.ttf", 12, "font/broken.ttf"},
        {"font/sans.ttf", 0, "size"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(rkFontFreeType::Create(c.file, 0, c.size), nullptr) << c.file;
        EXPECT_TRUE(log.Reported(c.report)) << c.file;
    }
}

// Whatever holds the game's fonts may be a static that the exit handlers destroy (a benchmark's
// window does): its shutdown then comes after the FreeType state first used later than it was
// made has gone with the other statics.
TEST(rkFreeTypeLibraryDeathTest, ShutsDownFromTheExitHandlers)
{
    // A fresh process, so that the FreeType state is first used after the holder below is made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct FontsHolder {
                ~FontsHolder() { rkFreeTypeLibrary::Shutdown(); }
            };
            static const FontsHolder holder;
            // Only the library's own static keeps it once this line is done.
            const bool acquired = rkFreeTypeLibrary::Acquire() != nullptr;
            std::exit(acquired ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
