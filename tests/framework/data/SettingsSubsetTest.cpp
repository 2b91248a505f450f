/*
 * Checks CSettingsSubset, which parses a JSON map from table path to row ids and then cuts a
 * table's text down to those rows. Parse has to come before Apply, and Apply hands its result back
 * through the string argument.
 */
#include "tools/pack/SettingsSubset.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsSubset, KeepsTheListedRowsOfListedTablesAndWholeTablesOtherwise)
{
    CSettingsSubset subset;
    ASSERT_TRUE(subset.Parse(R"({"json/A.json": [3, 1]})"));
    std::string cut;
    ASSERT_TRUE(
        subset.Apply("json/A.json", R"([{"Id": 1, "X": 5}, {"Id": 2}, {"Id": 3, "L": [1, 2]}, {"X": 1}])", cut));
    // The rows keep the table's order, not the 3, 1 of the list. The row without an Id is dropped,
    // and the JSON is written again without spaces.
    EXPECT_EQ(cut, R"([{"Id":1,"X":5},{"Id":3,"L":[1,2]}])");
    const std::string whole = "[{\"Id\": 2}]\n";
    ASSERT_TRUE(subset.Apply("json/B.json", whole, cut));
    // An unlisted table comes back byte for byte, with its space and final newline.
    EXPECT_EQ(cut, whole);
    const std::string xml = "<maps/>";
    ASSERT_TRUE(subset.Apply("config/def_map.xml", xml, cut));
    EXPECT_EQ(cut, xml);
}

TEST(SettingsSubset, AListedIdWithoutARowOrATableThatDoesNotParseFails)
{
    LogCapture log;
    CSettingsSubset subset;
    ASSERT_TRUE(subset.Parse(R"({"json/A.json": [1, 7]})"));
    std::string cut;
    EXPECT_FALSE(subset.Apply("json/A.json", R"([{"Id": 1}])", cut));
    EXPECT_TRUE(log.Reported("has no row 7"));
    EXPECT_FALSE(subset.Apply("json/A.json", R"({"Id": 1})", cut));
    EXPECT_FALSE(subset.Apply("json/A.json", "[", cut));
}

TEST(SettingsSubset, RejectsAFileThatIsNotAnObjectOfIdLists)
{
    LogCapture log;
    CSettingsSubset subset;
    for (const char* text : {"[1, 2]", R"({"json/A.json": 3})", R"({"json/A.json": [1, "2"]})", "{"}) {
        EXPECT_FALSE(subset.Parse(text)) << text;
    }
}

} // namespace
