/*
 * Loads texts from INI files and property lists into a CStringTable and looks them up by key. The
 * fixture first installs a file layer that searches a temporary folder, so a test writes its files
 * there and loads them by bare name. The second argument of Load chooses the form: true for INI,
 * false for a property list. A key without a text comes back as itself, which several tests use to
 * show that nothing was added.
 */
#include "utility/StringTable.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"
#include "utility/rkFileUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Resources are the files of a temporary folder.
class FolderFileUtils : public rkFileUtils {
public:
    std::string GetWritablePath(const std::string& name) override { return name; }
    // Only a file that can be read counts as existing.
    bool IsFileExist(const std::string& path) override { return ::access(path.c_str(), R_OK) == 0; }
};

class StringTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The instance is global, so it has to be installed before the search path can be added to
        // it. TearDown removes it again, before the temporary folder it points to is destroyed.
        rkFileUtils::SetInstance(std::make_unique<FolderFileUtils>());
        rkFileUtils::GetInstance()->AddSearchPath(m_bundle.Path());
    }
    void TearDown() override { rkFileUtils::SetInstance(nullptr); }

    TempDirectory m_bundle;
    CStringTable m_table;
};

TEST_F(StringTableTest, IniTextsComeFromEverySectionAndTheLastOccurrenceWins)
{
    // The first title stands before any section and the second under [Menu], so the later one wins
    // across sections. The "%d" comes back as written, since a lookup formats nothing.
    m_bundle.Write("stringtable_en.ini", "title=Old\n[Menu]\ntitle=New\nplay=Play\n[Battle]\nround=Round %d\n");
    ASSERT_TRUE(m_table.Load("stringtable_en.ini", true));
    EXPECT_STREQ(m_table.GetString("title"), "New");
    EXPECT_STREQ(m_table.GetString("play"), "Play");
    EXPECT_STREQ(m_table.GetString("round"), "Round %d");
}

TEST_F(StringTableTest, ARepeatedSectionNameAddsNothingOfItsOwn)
{
    m_bundle.Write("t.ini", "[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n");
    ASSERT_TRUE(m_table.Load("t.ini", true));
    EXPECT_STREQ(m_table.GetString("x"), "1");
    EXPECT_STREQ(m_table.GetString("y"), "2");
    // Getting the key back shows that the line under the second [A] was not taken, though [B]
    // before it was read.
    EXPECT_STREQ(m_table.GetString("z"), "z");
}

TEST_F(StringTableTest, TheIniFormReadsTheIniFileOfTheNameWhateverItsExtension)
{
    // This file exists and is empty, so the text below can only come from the .ini file beside it.
    m_bundle.Write("texts.txt", "");
    m_bundle.Write("texts.ini", "k=from the ini\n");
    ASSERT_TRUE(m_table.Load("texts.txt", true));
    EXPECT_STREQ(m_table.GetString("k"), "from the ini");
}

TEST_F(StringTableTest, LookupsFallBackToTheKeyAndEmptyKeysGiveTheEmptyText)
{
    const char* missing = "no.such.key";
    // With two char pointers EXPECT_EQ compares addresses and not characters, so this checks that
    // no copy is made.
    EXPECT_EQ(m_table.GetString(missing), missing) << "the caller's own pointer comes back";
    EXPECT_STREQ(m_table.GetString(""), "");
    EXPECT_STREQ(m_table.GetString(nullptr), "");
}

TEST_F(StringTableTest, AMissingFileIsReportedAndLeavesTheTableAsItWas)
{
    m_bundle.Write("a.ini", "k=kept\n");
    ASSERT_TRUE(m_table.Load("a.ini", true));
    LogCapture log;
    EXPECT_FALSE(m_table.Load("stringtable_xx.ini", true));
    EXPECT_FALSE(m_table.Load("locstrings.xml", false));
    EXPECT_TRUE(log.Reported("stringtable_xx.ini"));
    EXPECT_TRUE(log.Reported("locstrings.xml"));
    // Unlike a CXmlDocument, the table keeps its earlier texts when a load fails, in either form.
    EXPECT_STREQ(m_table.GetString("k"), "kept");
}

TEST_F(StringTableTest, APropertyListPairsItsElementsWhateverTheirNames)
{
    // Elements are taken in twos, a key and then its text, and the comment does not upset the
    // count. The fifth element has no partner, so its key is looked up in vain below.
    m_bundle.Write("locstrings.xml", "<?xml version=\"1.0\"?>\n"
                                     "<plist version=\"1.0\"><dict>\n"
                                     "  <!-- the default language -->\n"
                                     "  <key>language</key><string>tr</string>\n"
                                     "  <a>quote</a><b>&quot;Fish &amp; chips&quot;</b>\n"
                                     "  <key>dangling</key>\n"
                                     "</dict></plist>\n");
    ASSERT_TRUE(m_table.Load("locstrings.xml", false));
    EXPECT_STREQ(m_table.GetString("language"), "tr");
    EXPECT_STREQ(m_table.GetString("quote"), "\"Fish & chips\"");
    EXPECT_STREQ(m_table.GetString("dangling"), "dangling") << "a key without a text adds nothing";
}

TEST_F(StringTableTest, APropertyListWithoutItsDictionaryIsReported)
{
    // This one is well-formed but has no dict, while the next one ends before its elements are
    // closed. Both must fail and name their file in the log.
    m_bundle.Write("broken.xml", "<plist><array/></plist>");
    m_bundle.Write("invalid.xml", "<plist><dict><key>a</key>");
    LogCapture log;
    EXPECT_FALSE(m_table.Load("broken.xml", false));
    EXPECT_FALSE(m_table.Load("invalid.xml", false));
    EXPECT_TRUE(log.Reported("broken.xml"));
    EXPECT_TRUE(log.Reported("invalid.xml"));
}

} // namespace
