/*
 * Writes small INI texts to a temporary directory, loads them with CIniReader and compares what
 * was parsed. Describe turns the whole reader into one line of text, so a case can state its
 * sections, pairs and their order in a single string. The parameterized test covers the line
 * syntax with a fresh reader per case. The later tests cover failed loads, lookups out of range,
 * and how a second Load adds to the sections that the same reader already holds.
 */
#include "utility/IniReader.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Sections as "name{key=value|key=value}" in file order, so a whole parse compares as one text.
std::string Describe(const CIniReader& reader)
{
    std::string out;
    for (int i = 0; i < reader.GetSectionCount(); ++i) {
        const std::string& name = reader.GetSectionName(i);
        out += name + "{";
        // Index the section directly rather than through FindSection, which only sees the first
        // section of a repeated name.
        int seen = 0;
        // Pairs are fetched by section name, not by index, so asking again for a repeated name
        // would print the same pairs twice. Only its first section is written out, and later ones
        // show as "...": sections A, B, A give A{x=1}B{y=2}A{...}.
        for (int j = 0; j < i; ++j)
            seen += reader.GetSectionName(j) == name ? 1 : 0;
        if (seen == 0) {
            for (int j = 0; j < reader.GetKeyCount(name); ++j) {
                std::string key, value;
                reader.GetKeyValue(name, j, key, value);
                out += (j ? "|" : "") + key + "=" + value;
            }
        } else {
            out += "...";
        }
        out += "}";
    }
    return out;
}

// Here sections is the text that Describe must return for the parsed file.
struct IniCase {
    const char* what = nullptr;
    std::string text;
    const char* sections = nullptr;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const IniCase& c, std::ostream* os)
{
    *os << c.what;
}

class IniReaderParse : public testing::TestWithParam<IniCase> {};

TEST_P(IniReaderParse, ReadsSectionsAndPairsLiterally)
{
    // A new reader for each case matters because loads add up: sections of an earlier case would
    // otherwise show in the result.
    TempDirectory folder;
    CIniReader reader;
    ASSERT_TRUE(reader.Load(folder.Write("t.ini", GetParam().text)));
    EXPECT_EQ(Describe(reader), GetParam().sections) << GetParam().what;
}

// Pairs before any header land in a section with an empty name, which is why the first case
// expects "{a=1|#z=4}". In the 0xCD case the escape ends before the q, as q is no hex digit, so
// the value is "ab" and "q=r" is read as a new line. Tests are named by index because the
// descriptions hold spaces and signs that are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Lines, IniReaderParse,
    testing::Values(
        IniCase{"only / and ; start comments", "a=1\n;x=2\n/y=3\n#z=4\n", "{a=1|#z=4}"},
        IniCase{"CR LF ends, later '=' belong to the value", "[S]\r\nk=v=w\r\n", "S{k=v=w}"},
        IniCase{"nothing is trimmed", "[ S ]\n a = b \n", " S { a = b }"},
        IniCase{"a line without '=' is all key", "[S]\nlonely\n=only value\n", "S{lonely=|=only value}"},
        IniCase{"last line without a line end", "[S]\nk=v", "S{k=v}"},
        IniCase{"0xCD ends a value and starts a new line", "[S]\nk=ab\xCDq=r\n", "S{k=ab|q=r}"},
        IniCase{"a header name runs across a line end", "[a\nb]\nk=v\n", "a\nb{k=v}"},
        IniCase{"text after the ']' is skipped", "[S] trailing\nk=v\n", "S{k=v}"},
        IniCase{"a header cut off by the end of the text is dropped", "k=v\n[S", "{k=v}"},
        IniCase{"a header at the very end without a line end counts", "[S]", "S{}"},
        IniCase{"a comment cut off by the end of the text ends it", "k=v\n; no end", "{k=v}"},
        IniCase{"a repeated header starts a second section", "[A]\nx=1\n[B]\ny=2\n[A]\nz=3\n", "A{x=1}B{y=2}A{...}"},
        IniCase{"duplicate keys are all kept", "[S]\nk=1\nk=2\n", "S{k=1|k=2}"},
        IniCase{"an empty file has no sections", "", ""}),
    [](const testing::TestParamInfo<IniCase>& info) { return "Case" + std::to_string(info.index); });

TEST(IniReader, AMissingFileFails)
{
    TempDirectory folder;
    CIniReader reader;
    EXPECT_FALSE(reader.Load(folder.File("none.ini")));
    EXPECT_EQ(reader.GetSectionCount(), 0);
}

TEST(IniReader, OutOfRangeLookupsGiveEmptyResultsAndLeaveOutputsAlone)
{
    TempDirectory folder;
    CIniReader reader;
    ASSERT_TRUE(reader.Load(folder.Write("t.ini", "[S]\nk=v\n")));
    EXPECT_EQ(reader.GetSectionName(-1), "");
    EXPECT_EQ(reader.GetSectionName(1), "");
    EXPECT_TRUE(reader.FindSection("T").empty());
    EXPECT_EQ(reader.GetKeyCount("T"), 0);
    // Preset texts show that a failed lookup writes neither output. With one pair in the section,
    // index 1 is just past the end.
    std::string key = "keep", value = "keep";
    reader.GetKeyValue("S", 1, key, value);
    reader.GetKeyValue("S", -1, key, value);
    EXPECT_EQ(key + value, "keepkeep");
}

TEST(IniReader, ASecondLoadJoinsItsFirstSectionToAnEarlierOneOfTheSameName)
{
    TempDirectory folder;
    CIniReader reader;
    ASSERT_TRUE(reader.Load(folder.Write("a.ini", "[S]\nx=1\n")));
    // The first [S] of this file continues the S from a.ini, giving x=1|y=2. The second [S]
    // repeats a name within the same file, so it opens a new section, and z=3 is hidden behind the
    // "...".
    ASSERT_TRUE(reader.Load(folder.Write("b.ini", "[S]\ny=2\n[S]\nz=3\n")));
    EXPECT_EQ(Describe(reader), "S{x=1|y=2}S{...}");
}

TEST(IniReader, PairsBeforeAnyHeaderOfASecondLoadJoinTheUnnamedSection)
{
    TempDirectory folder;
    CIniReader reader;
    ASSERT_TRUE(reader.Load(folder.Write("a.ini", "a=1\n[S]\nb=2\n")));
    // No header comes before c=3, so it goes to the unnamed section of the first load, not to S,
    // although S was the last section read.
    ASSERT_TRUE(reader.Load(folder.Write("b.ini", "c=3\n")));
    EXPECT_EQ(Describe(reader), "{a=1|c=3}S{b=2}");
}

} // namespace
