/*
 * Covers the way from font_resource.xml to a loaded font. rkFontDesc turns one Font element into
 * settings and file names, rkFontManager picks the descriptions for the device, loads fonts by
 * name and shares them by reference count, and rkFntFile reads the binary glyph table. The manager
 * is one shared instance, so each fixture test calls Initialize on it before anything else. Failed
 * loads are checked through both the null result and the captured log.
 */
#include "core/text/rkFontManager.h"

#include "core/text/rkFont.h"
#include "core/text/rkFontDesc.h"
#include "core/graphics/rkSprite.h"
#include "tests/core/FontTestBundle.h"
#include "tests/support/LogCapture.h"
#include "utility/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Parse takes ownership of the buffer it is given, so the literal is first copied to the heap;
// strlen plus one carries the terminating zero along. The description is built while the document
// is still alive and returned by value.
rkFontDesc DescFrom(const char* xml)
{
    CXmlDocument document;
    const size_t size = std::strlen(xml) + 1;
    auto text = std::make_unique<char[]>(size);
    std::memcpy(text.get(), xml, size);
    EXPECT_TRUE(document.Parse(std::move(text)));
    return rkFontDesc::FromXml(document.FirstChild());
}

TEST(rkFontDesc, ReadsAttributesWithDefaults)
{
    const rkFontDesc plain = DescFrom("<Font name='f'/>");
    EXPECT_EQ(plain.file, "f");
    EXPECT_EQ(plain.ext, "fnt");
    EXPECT_EQ(plain.defaultColor, 0xFFFFFFFFu);
    // Colours keep red in the low byte and alpha in the high one, so this default shadow is black
    // with alpha 200.
    EXPECT_EQ(plain.shadowColor, 0xC8000000u);
    EXPECT_EQ(plain.shadowOffsetX, 1);
    EXPECT_EQ(plain.shadowOffsetY, 1);
    EXPECT_EQ(plain.contentScale, 1);
    EXPECT_FALSE(plain.shadow || plain.lang || plain.fileHD);

    const rkFontDesc full = DescFrom("<Font name='f' file='font/x' ext='ttf' size='18' outline='2' offsety='-1'"
                                     " defaultspace='1.5,3' defaultcolor='1,2,3,4' shadowcolor='5,6,7,8'"
                                     " shadowoffset='2,3' shadow='true' lang='1' filehd='1' contentscale='2'/>");
    EXPECT_EQ(full.file, "font/x");
    EXPECT_EQ(full.size, 18);
    EXPECT_EQ(full.outline, 2);
    EXPECT_EQ(full.offsetY, -1);
    // The first number of defaultspace goes between characters, the second between lines.
    EXPECT_EQ(full.characterSpacing, 1.5f);
    EXPECT_EQ(full.lineSpacing, 3);
    // The list 1,2,3,4 means red, green, blue, alpha; with red lowest it reads backwards in
    // hexadecimal.
    EXPECT_EQ(full.defaultColor, 0x04030201u);
    EXPECT_EQ(full.shadowColor, 0x08070605u);
    EXPECT_EQ(full.shadowOffsetX, 2);
    EXPECT_TRUE(full.shadow && full.lang && full.fileHD);
    EXPECT_EQ(full.contentScale, 2);
}

TEST(rkFontDesc, BuildsFileNames)
{
    struct Case {
        const char* xml = nullptr;
        const char* language = nullptr;
        const char* bitmap = nullptr;
        const char* outline = nullptr;
    };
    // The language suffix needs lang='1' and a non-empty language, and it comes before _hd: font/a
    // with "de" gives font/a_de_hd.fnt. The bitmap name ends in .fnt even when ext is ttf. The
    // outline name takes its ending from ext, leaves out _hd, and replaces "tr" by "en".
    const Case cases[] = {
        {"<Font name='a' file='font/a'/>", "de", "font/a.fnt", "font/a.fnt"},
        {"<Font name='a' file='font/a' lang='1'/>", "de", "font/a_de.fnt", "font/a_de.fnt"},
        {"<Font name='a' file='font/a' lang='1' ext='ttf'/>", "tr", "font/a_tr.fnt", "font/a_en.ttf"},
        {"<Font name='a' file='font/a' lang='1' filehd='1'/>", "", "font/a_hd.fnt", "font/a.fnt"},
        {"<Font name='a' file='font/a' lang='1' filehd='1'/>", "de", "font/a_de_hd.fnt", "font/a_de.fnt"},
    };
    for (const Case& c : cases) {
        const rkFontDesc desc = DescFrom(c.xml);
        EXPECT_EQ(desc.GetBitmapFileName(c.language), c.bitmap) << c.xml;
        EXPECT_EQ(desc.GetOutlineFileName(c.language), c.outline) << c.xml;
    }
}

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bundle.WriteBitmapFont("font/test", StandardGlyphs(), kStandardLineHeight);
        m_bundle.WriteBitmapFont("font/test_de", StandardGlyphs(), kStandardLineHeight);
        // A language is accepted only if its string table exists, so these two files are what make
        // "de" and "tr" usable in the tests below.
        m_bundle.dir.Write("stringtable_de.ini", "[t]\nk=v\n");
        m_bundle.dir.Write("stringtable_tr.ini", "[t]\nk=v\n");
        m_bundle.CopySystemFont(kDejaVuSans, "font/sans_en.ttf");
        // The name bitmap appears in three device groups with different files, which shows the
        // group that was read. The name body appears twice, and its first element also lists
        // another platform, so a lookup has to skip the ios entry and then keep the first match
        // instead of letting "Second" replace it.
        m_path = m_bundle.dir.Write(
            "font_resource.xml",
            "<FontResource>"
            " <SysFont>"
            "  <Font name='body'><P platform='ios' font='Other' file='o.ttf'/><P platform='Linux' font='DejaVu Sans'"
            " file='font/DejaVuSans.ttf'/></Font>"
            "  <Font name='body'><P platform='linux' font='Second' file='s.ttf'/></Font>"
            " </SysFont>"
            " <PAD><SD><Font name='bitmap' file='font/pad'/></SD></PAD>"
            " <PHONE>"
            "  <HD><Font name='bitmap' file='font/hd'/></HD>"
            "  <SD><Font name='bitmap' file='font/test'/><Font name='local' file='font/test' lang='1'/>"
            "   <Font name='outline' file='font/sans' ext='ttf' size='12' lang='1'/>"
            "   <Font name='missing' file='font/none'/><Font name='nopage' file='font/nopage'/></SD>"
            " </PHONE>"
            " <Unrelated/>"
            "</FontResource>");
        // Eight zero bytes make a readable .fnt with a glyph count of zero. Loading therefore gets
        // past the .fnt and fails at the page image, which is not written.
        m_bundle.dir.Write("font/nopage.fnt", std::string(8, '\0'));
    }

    rkFontManager& Manager() { return rkFontManager::GetInstance(); }

    FontTestBundle m_bundle;
    std::string m_path;
};

TEST_F(FontManagerTest, ReadsTheDevicesDescriptions)
{
    struct Case {
        bool tablet = false, hd = false;
        const char* file = nullptr;
    };
    // The tablet flag chooses PAD over PHONE and the hd flag HD over SD. Initialize runs again for
    // each case on the same manager, so its new descriptions must replace the earlier ones.
    const Case cases[] = {{false, false, "font/test"}, {false, true, "font/hd"}, {true, false, "font/pad"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Manager().Initialize(m_path, "", c.tablet, c.hd));
        ASSERT_NE(Manager().GetFontDesc("bitmap"), nullptr);
        EXPECT_EQ(Manager().GetFontDesc("bitmap")->file, c.file);
    }
    LogCapture log;
    EXPECT_FALSE(Manager().Initialize(m_path, "", true, true)); // PAD has no HD group
    EXPECT_TRUE(log.Reported("no font descriptions"));
}

TEST_F(FontManagerTest, MapsSystemFontsOfThisPlatformFirstEntryFirst)
{
    ASSERT_TRUE(Manager().Initialize(m_path, "", false, false));
    EXPECT_EQ(Manager().GetSysFontName("body"), "DejaVu Sans");
    EXPECT_EQ(Manager().GetSysFontFile("body"), "font/DejaVuSans.ttf");
    EXPECT_EQ(Manager().GetSysFontName("title"), "");
}

TEST_F(FontManagerTest, SharesFontsUntilTheLastRelease)
{
    ASSERT_TRUE(Manager().Initialize(m_path, "", false, false));
    rkFont* first = Manager().LoadFont("bitmap");
    ASSERT_NE(first, nullptr);
    // A second load returns the same object and raises its count to 2, so each LoadFont needs its
    // own ReleaseFont. The first release below leaves the font cached, and the second removes it.
    EXPECT_EQ(Manager().LoadFont("bitmap"), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(first->GetName(), "bitmap");
    EXPECT_EQ(first->GetLineHeight(), kStandardLineHeight);
    const rkGlyph* glyph = first->GetGlyph(u'a');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->advance, 10);
    // The line feed has a glyph entry without a sprite: it is found in the font but draws nothing.
    ASSERT_NE(first->GetGlyph(u'\n'), nullptr);
    EXPECT_EQ(first->GetGlyph(u'\n')->sprite, nullptr);

    Manager().ReleaseFont(first);
    EXPECT_EQ(Manager().GetCachedFontCount(), 1);
    Manager().ReleaseFont(first);
    EXPECT_EQ(Manager().GetCachedFontCount(), 0);
    // The page texture went with the font.
    EXPECT_EQ(FakeTexture::Freed().back(), "font/test.png");
}

TEST_F(FontManagerTest, KeysLanguageFontsByLanguage)
{
    ASSERT_TRUE(Manager().Initialize(m_path, "de", false, false));
    rkFont* german = Manager().LoadFont("local");
    ASSERT_NE(german, nullptr);
    // A font with lang='1' is named after its description and the language, so the same
    // description can be cached once for each language.
    EXPECT_EQ(german->GetName(), "local_de");
    // Turkish outline fonts use the English file; the cache key keeps the language.
    Manager().SetLanguage("tr");
    rkFont* turkish = Manager().LoadFont("outline");
    ASSERT_NE(turkish, nullptr);
    EXPECT_EQ(turkish->GetName(), "outline_tr");
    // The German font was loaded before the language changed and is still held; it is released
    // through its pointer, whatever the current language is.
    Manager().ReleaseFont(german);
    Manager().ReleaseFont(turkish);
}

TEST_F(FontManagerTest, UsesOnlyLanguagesTheBundleHas)
{
    LogCapture log;
    // An unusable language does not make Initialize fail. It is reported and left empty, so the
    // font "local" then loads from font/test without a suffix and keeps its plain name.
    ASSERT_TRUE(Manager().Initialize(m_path, "../../etc", false, false));
    EXPECT_TRUE(log.Reported("no language"));
    EXPECT_EQ(Manager().GetLanguage(), "");
    rkFont* font = Manager().LoadFont("local");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "local");
    Manager().ReleaseFont(font);
    Manager().SetLanguage("xx"); // well formed, but no string table
    EXPECT_EQ(Manager().GetLanguage(), "");
}

TEST_F(FontManagerTest, ReportsFontsThatCannotBeLoaded)
{
    ASSERT_TRUE(Manager().Initialize(m_path, "", false, false));
    const struct {
        const char* name = nullptr;
        const char* report = nullptr;
    } cases[] = {
        {"missing", "font/none.fnt"},       // no .fnt file
        {"nopage", "font/nopage.png"},      // the .fnt is there, its page is not
        {"undescribed", "undescribed"},     // a name layouts use but the file lacks
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a report from an earlier case from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(Manager().LoadFont(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Reported(c.report)) << c.name;
    }
    EXPECT_EQ(Manager().GetCachedFontCount(), 0);
}

TEST_F(FontManagerTest, ReleaseAllDeletesFontsWhateverTheirCount)
{
    ASSERT_TRUE(Manager().Initialize(m_path, "", false, false));
    // Both references are left unreleased, so the font has a count of 2 when ReleaseAllFonts
    // deletes it. Pointers from earlier loads must not be used after that call.
    EXPECT_NE(Manager().LoadFont("bitmap"), nullptr);
    EXPECT_NE(Manager().LoadFont("bitmap"), nullptr);
    Manager().ReleaseAllFonts();
    EXPECT_EQ(Manager().GetCachedFontCount(), 0);
    EXPECT_EQ(FakeTexture::Freed().back(), "font/test.png");
}

TEST(rkFntFile, RejectsShortAndInconsistentFiles)
{
    rkFntFile file;
    file.lineHeight = 30;
    file.glyphs = StandardGlyphs();
    const std::vector<uint8_t> bytes = file.Serialize();
    rkFntFile read;
    std::string error;
    // Reading back what Serialize wrote shows that both agree on the layout; the cut and altered
    // copies below start from these valid bytes.
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size(), &error));
    EXPECT_EQ(read.lineHeight, 30);
    ASSERT_EQ(read.glyphs.size(), file.glyphs.size());
    EXPECT_EQ(read.glyphs.back().code, file.glyphs.back().code);
    EXPECT_EQ(read.glyphs.back().advance, 20);

    EXPECT_FALSE(read.Parse(bytes.data(), 7, &error));
    EXPECT_FALSE(read.Parse(bytes.data(), bytes.size() - 1, &error)); // the last record cut short
    std::vector<uint8_t> negative = bytes;
    // The glyph count is stored first, low byte first, so byte 3 is its highest byte and 0x80
    // there sets the sign bit.
    negative[3] = 0x80; // a negative glyph count
    EXPECT_FALSE(read.Parse(negative.data(), negative.size(), &error));
    EXPECT_NE(error.find("glyphs"), std::string::npos);
}

} // namespace
