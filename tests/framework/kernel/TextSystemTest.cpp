/*
 * Runs the text system in a real kernel on temporary folders and checks which language it picks,
 * what its lookups and formats return, and what it tells the fonts. A test writes its files first
 * and then starts a kernel, since language and tables are read at the start. A saved language
 * comes before the bundle's default, and a code without a table ends in English. Starting again in
 * the same folders shows what was carried over by the settings file.
 */
#include "framework/kernel/TextSystem.h"

#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "tests/framework/kernel/KernelTestSupport.h"
#include "tests/support/LogCapture.h"
#include "utility/rkFileUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Language is a saved setting with an empty default, so a kernel without "settings.cfg" begins
// with no language chosen.
constexpr const char* kLanguageDefinition = R"(<?xml version="1.0"?>
<GlobalDatas>
    <Settings>
        <Property name="Language" type="string" value="" save="true"/>
    </Settings>
</GlobalDatas>
)";

// Wraps the given key and string pairs in the property list around them, so a case states only its
// entries.
std::string LocStrings(const std::string& entries)
{
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// A kernel with the real "Property" entity and the text system, on a bundle with English and
// Turkish texts.
class TextSystemTest : public testing::Test {
protected:
    TextSystemTest()
    {
        m_folders.Bundle().Write("global_data.xml", kLanguageDefinition);
        m_folders.Bundle().Write("stringtable_en.ini", "[Menu]\nplay=Play\ntitle=Hexmarch\n[Battle]\n"
                                                       "round=Round %d of %d\nshort=%s\n");
        // The Turkish table has no "title", which lets a test see that texts of another language
        // are not mixed in.
        m_folders.Bundle().Write("stringtable_tr.ini", "[Menu]\nplay=Oyna\n");
    }

    // Saves a language in "settings.cfg" the way the options screen does.
    void SaveLanguage(const char* code)
    {
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); });
        // A kernel of its own, gone when the function returns. The language reaches the kernel
        // under test only through the saved file.
        CKernel kernel(registration);
        kernel.GetPropertyEntity()->SetProperty("Language", CVar(code));
        ASSERT_TRUE(kernel.GetPropertyEntity()->SaveSettings());
    }

    CTextSystem& Start(CTextSystem::FontHooks fonts = {}, int layoutClass = 0, float contentScale = 1.0f)
    {
        // The old kernel must be gone before the next is made. References to the text system from
        // an earlier Start end here.
        m_kernel.reset();
        CKernelRegistration registration;
        registration.AddEntity("Property", [] { return std::make_unique<CEntityProperty>(); })
            .AddSystem("TextSystem", [fonts] { return std::make_unique<CTextSystem>(fonts); });
        m_kernel = std::make_unique<CKernel>(registration);
        // The layout class and content scale matter to the font tests alone; the others take the
        // defaults.
        m_kernel->Init(1334, 750, 0, layoutClass, nullptr, contentScale);
        return *static_cast<CTextSystem*>(m_kernel->GetSystem("TextSystem"));
    }

    bool SettingsDirty() const { return m_kernel->GetPropertyEntity()->IsDirty(); }

    // Hooks that note every call to the fonts in m_fontCalls.
    CTextSystem::FontHooks RecordingFonts()
    {
        CTextSystem::FontHooks hooks;
        hooks.initialize = [this](const std::string& path, const std::string& language, bool tablet, bool retina) {
            m_fontCalls.push_back("initialize " + path + " " + language + (tablet ? " tablet" : " phone") +
                                  (retina ? " retina" : " standard"));
        };
        hooks.setLanguage = [this](const std::string& language) { m_fontCalls.push_back("language " + language); };
        hooks.unloadAll = [this] { m_fontCalls.push_back("unload"); };
        return hooks;
    }

    TestFolders m_folders;
    // Stands before the kernel so that it is still there if the fonts are unloaded while the
    // kernel is destroyed.
    std::vector<std::string> m_fontCalls;
    std::unique_ptr<CKernel> m_kernel;
};

TEST_F(TextSystemTest, WithNoSavedLanguageTheBundleDefaultIsUsedAndSaved)
{
    m_folders.Bundle().Write("locstrings.xml", LocStrings("<key>language</key><string>tr</string>"));
    CTextSystem& texts = Start();
    EXPECT_STREQ(texts.GetLanguage(), "tr");
    EXPECT_STREQ(texts.GetString("play"), "Oyna");
    EXPECT_EQ(texts.GetStringTablePath(), m_folders.Bundle().File("stringtable_tr.ini"));
    // The chosen default was put into the settings but not yet written. Saving it here is what the
    // second start depends on.
    ASSERT_TRUE(SettingsDirty());
    ASSERT_TRUE(m_kernel->GetPropertyEntity()->SaveSettings());

    m_folders.Bundle().Write("locstrings.xml", LocStrings("<key>language</key><string>en</string>"));
    EXPECT_STREQ(Start().GetLanguage(), "tr") << "the saved language wins over the bundle default";
    EXPECT_FALSE(SettingsDirty());
}

// An absent optional means that the file is not written at all, which differs from a file without
// the entry.
struct LanguageCase {
    const char* what = nullptr;
    std::optional<std::string> saved;     // in "settings.cfg"
    std::optional<std::string> locstrings; // the dictionary entries of "locstrings.xml"
    const char* language = nullptr;
    const char* play = nullptr;
};

// The test library finds this by the argument's type and prints the description in place of raw
// bytes.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.what;
}

class TextSystemLanguage : public TextSystemTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(TextSystemLanguage, UnknownLanguagesFallBackToEnglish)
{
    const LanguageCase& c = GetParam();
    if (c.saved)
        SaveLanguage(c.saved->c_str());
    if (c.locstrings)
        m_folders.Bundle().Write("locstrings.xml", LocStrings(*c.locstrings));
    // A table that a code of ".." parts would reach from a patch folder searched by its absolute
    // path, where the lookup takes names as they come.
    rkFileUtils::GetInstance()->AddSearchPath(m_folders.Bundle().File("patch"));
    // Makes the folder "stringtable_" exist. With the code "/../../outside" the path is
    // patch/stringtable_/../../outside.ini, which leads to the file written next; its text would
    // show up as "Hacked" if the code were used as it came.
    m_folders.Bundle().Write("patch/stringtable_/x", "");
    m_folders.Bundle().Write("outside.ini", "play=Hacked\n");
    CTextSystem& texts = Start();
    EXPECT_STREQ(texts.GetLanguage(), c.language) << c.what;
    EXPECT_STREQ(texts.GetString("play"), c.play) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSystemLanguage,
    testing::Values(
        LanguageCase{"a saved language the bundle has", "tr", std::nullopt, "tr", "Oyna"},
        LanguageCase{"a saved language the bundle lacks", "fr", std::nullopt, "en", "Play"},
        LanguageCase{"a saved code that leaves its folder", "/../../outside", std::nullopt, "en", "Play"},
        LanguageCase{"a saved code with a file-name character", "en.ini", std::nullopt, "en", "Play"},
        LanguageCase{"no locstrings.xml", std::nullopt, std::nullopt, "en", "Play"},
        LanguageCase{"a locstrings.xml without \"language\"", std::nullopt, "<key>other</key><string>tr</string>",
                     "en", "Play"},
        LanguageCase{"a default the bundle lacks", std::nullopt, "<key>language</key><string>de</string>", "en",
                     "Play"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(TextSystemTest, AFallbackIsReportedAndSavedInPlaceOfTheUnknownCode)
{
    SaveLanguage("fr");
    // Begins after the save, so the report it finds comes from the start of the text system.
    LogCapture log;
    Start();
    EXPECT_TRUE(log.Reported("\"fr\""));
    EXPECT_TRUE(SettingsDirty()) << "the settings then name the language in use";
}

TEST_F(TextSystemTest, LookupsFallBackToTheKey)
{
    CTextSystem& texts = Start();
    EXPECT_STREQ(texts.GetString("title"), "Hexmarch");
    const char* missing = "no.such.key";
    // Compares addresses, not letters: a missing key gives back the caller's own pointer, so the
    // result lives only as long as the key passed in.
    EXPECT_EQ(texts.GetString(missing), missing);
    EXPECT_STREQ(texts.GetString(""), "");
}

// The limit is counted from the unfilled text. "%s" has 2 characters, and 2 + 31 = 33, so a
// hundred letters are cut to 33. "Round %d of %d" has 14, which leaves ample room for its numbers.
TEST_F(TextSystemTest, FormatStringFillsThePlaceholdersWithinTheTextLengthPlus31)
{
    CTextSystem& texts = Start();
    EXPECT_STREQ(texts.FormatString("round", 3, 10), "Round 3 of 10");
    const std::string hundred(100, 'x');
    EXPECT_EQ(std::string(texts.FormatString("short", hundred.c_str())), hundred.substr(0, 33));
    EXPECT_STREQ(texts.FormatString("missing %d", 5), "missing 5") << "a missing key is its own format";
}

// The format is compared with the arguments before it is filled. Numbers given to "%s", or no
// argument for "%d", give back the text unfilled, and the mismatch is reported.
TEST_F(TextSystemTest, AStringTableThatDoesNotFitTheArgumentsCannotCrashTheGame)
{
    m_folders.Bundle().Write("stringtable_en.ini", "round=Round %s of %s%n\ngold=%d gold\n");
    CTextSystem& texts = Start();
    LogCapture log;
    EXPECT_STREQ(texts.FormatString("round", 3, 10), "Round %s of %s%n");
    EXPECT_STREQ(texts.FormatString("gold"), "%d gold");
    EXPECT_TRUE(log.Reported("Round %s of %s%n"));
}

TEST_F(TextSystemTest, SetLanguageSwitchesTheTextsAtOnceAndMarksTheSettings)
{
    CTextSystem& texts = Start();
    ASSERT_STREQ(texts.GetString("play"), "Play");
    // Saving clears the mark left by the start, so the later check sees only what SetLanguage did.
    ASSERT_TRUE(m_kernel->GetPropertyEntity()->SaveSettings());
    texts.SetLanguage("tr");
    EXPECT_STREQ(texts.GetLanguage(), "tr");
    EXPECT_STREQ(texts.GetString("play"), "Oyna");
    EXPECT_STREQ(texts.GetString("title"), "title") << "English texts are gone";
    EXPECT_TRUE(SettingsDirty());
    // An unknown code does not keep the current Turkish; it falls back to English, as at the
    // start.
    texts.SetLanguage("xx");
    EXPECT_STREQ(texts.GetLanguage(), "en");
    EXPECT_STREQ(texts.GetString("play"), "Play");
}

TEST_F(TextSystemTest, AMissingStringTableLeavesEveryKeyAsItsOwnText)
{
    m_folders.Bundle().Write("stringtable_en.ini", "");
    // The fixture has already written this table, so it must be removed for the test. English
    // stays the language even without its file.
    std::remove(m_folders.Bundle().File("stringtable_en.ini").c_str());
    CTextSystem& texts = Start();
    EXPECT_STREQ(texts.GetLanguage(), "en");
    EXPECT_STREQ(texts.GetString("play"), "play");
}

// Two texts of 700 letters make 1400 and are cut to 1023. A format that does not fit its arguments
// comes back unfilled, as from the text system, and language codes are compared with regard to
// case.
TEST_F(TextSystemTest, TheKernelFormatsIntoItsOwnBufferOfAtMost1023Characters)
{
    m_folders.Bundle().Write("stringtable_en.ini", "long=%s%s\nround=Round %d of %d\nbad=%s %s\n");
    Start();
    const std::string text(700, 'x');
    EXPECT_EQ(std::string(m_kernel->FormatText("long", text.c_str(), text.c_str())), std::string(1023, 'x'));
    EXPECT_STREQ(m_kernel->FormatText("round", 2, 9), "Round 2 of 9");
    EXPECT_STREQ(m_kernel->FormatText("bad", 1), "%s %s");
    EXPECT_STREQ(m_kernel->GetText("round"), "Round %d of %d");
    EXPECT_TRUE(m_kernel->IsLanguage("en"));
    EXPECT_FALSE(m_kernel->IsLanguage("EN"));
}

// This kernel has no systems and is not even initialised. A null key gives an empty text, the key
// serves as its own format, and no language counts as the current one.
TEST(KernelText, WithoutATextSystemKeysAreTheirOwnTexts)
{
    CKernel kernel{CKernelRegistration()};
    EXPECT_STREQ(kernel.GetText("play"), "play");
    EXPECT_STREQ(kernel.GetText(nullptr), "");
    EXPECT_STREQ(kernel.FormatText("%d left", 3), "3 left");
    EXPECT_FALSE(kernel.IsLanguage("en"));
}

struct FontStartCase {
    int layoutClass = 0;
    float contentScale = 0;
    const char* device = nullptr; // what the font manager is told
};

void PrintTo(const FontStartCase& c, std::ostream* out)
{
    *out << "layout class " << c.layoutClass << ", content scale " << c.contentScale;
}

class TextSystemFonts : public TextSystemTest, public testing::WithParamInterface<FontStartCase> {};

// The list is exact: one call to initialize, which already names the saved language, with no
// separate language call after it.
TEST_P(TextSystemFonts, StartWithTheBundlesFontFileTheLanguageAndTheScreen)
{
    m_folders.Bundle().Write("font_resource.xml", "<FontResource/>");
    SaveLanguage("tr");
    Start(RecordingFonts(), GetParam().layoutClass, GetParam().contentScale);
    EXPECT_THAT(m_fontCalls, testing::ElementsAre("initialize " + m_folders.Bundle().File("font_resource.xml") +
                                                  " tr " + GetParam().device));
}

// Layout classes 0 and 1 are told to the fonts as a phone, 2 and 3 as a tablet. The retina rows
// are those with a content scale of 2.
INSTANTIATE_TEST_SUITE_P(Screens, TextSystemFonts,
                         testing::Values(FontStartCase{0, 1.0f, "phone standard"},
                                         FontStartCase{1, 2.0f, "phone retina"},
                                         FontStartCase{2, 1.0f, "tablet standard"},
                                         FontStartCase{3, 2.0f, "tablet retina"}));

TEST_F(TextSystemTest, FontsFollowTheLanguageInUseAndAreUnloadedAtExit)
{
    m_folders.Bundle().Write("font_resource.xml", "<FontResource/>");
    CTextSystem& texts = Start(RecordingFonts());
    // Drops the initialize call of the start, so only the switches and the unload remain.
    m_fontCalls.clear();
    texts.SetLanguage("tr");
    texts.SetLanguage("../tr");
    m_kernel->Shutdown();
    EXPECT_THAT(m_fontCalls, testing::ElementsAre("language tr", "language en", "unload"))
        << "a code the bundle lacks gives the fonts English, as it does the texts";
}

// Without the file the fonts are never initialised, but the unload hook still runs at shutdown and
// has to cope with that.
TEST_F(TextSystemTest, ABundleWithoutFontDescriptionsIsReportedAndTheTextsStillWork)
{
    LogCapture log;
    CTextSystem& texts = Start(RecordingFonts());
    EXPECT_TRUE(log.Reported("font_resource.xml"));
    EXPECT_STREQ(texts.GetString("play"), "Play");
    m_kernel->Shutdown();
    EXPECT_THAT(m_fontCalls, testing::ElementsAre("unload"));
}

// Calls Exit directly while the kernel still holds the system, so the object can be asked again:
// "play" now gives its key and no longer "Play".
TEST_F(TextSystemTest, ExitEmptiesTheTable)
{
    CTextSystem& texts = Start();
    texts.Exit(m_kernel.get());
    EXPECT_STREQ(texts.GetString("play"), "play");
}

} // namespace
