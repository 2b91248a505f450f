/*
 * Tests how single values are read from a settings row and how ForEachSettingsRow walks a table.
 * Small JSON texts are parsed and handed to a reader, which asks the row for its keys; a value of
 * the wrong kind leads to a substitute and a problem in the report, and reading goes on. Keys that
 * the reader did not ask for are reported as well, so a reader must request every key it knows.
 * Reported problems also reach the log, which LogCapture collects.
 */
#include "framework/data/SettingsRow.h"

#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Reads the single row of a table with the reader and returns what the report collected.
template <class Read> CSettingsReport ReadRow(const char* table, Read&& read)
{
    CSettingsReport report;
    const rapidjson::Document document = ParseTable(table);
    ForEachSettingsRow(document, "TestSettings", report, [&](CSettingsRow& row) {
        read(row);
        // True asks for the next row, so a table with several rows is read to its end.
        return true;
    });
    return report;
}

struct IntCase {
    const char* row = nullptr;
    int expected = 0;
    bool reported = false;
};

TEST(SettingsRowTest, IntegerKeysReadIntegersAndDecimalStrings)
{
    // The fallback 5 appears when the key is absent, null or of the wrong type, but absent and
    // null are not reported. Even 12.0 counts as the wrong type, and 3000000000 is beyond
    // 2147483647. A string is read as far as its digits go, so "12abc" gives 12 and "abc" gives 0,
    // not 5, and both are reported.
    const IntCase cases[] = {
        {R"([{"K": 12}])", 12, false},     {R"([{"K": -7}])", -7, false},
        {R"([{"K": "12"}])", 12, false},   {R"([{}])", 5, false},
        {R"([{"K": null}])", 5, false},    {R"([{"K": 12.5}])", 5, true},
        {R"([{"K": 12.0}])", 5, true},     {R"([{"K": true}])", 5, true},
        {R"([{"K": [1]}])", 5, true},      {R"([{"K": 3000000000}])", 5, true},
        {R"([{"K": "12abc"}])", 12, true}, {R"([{"K": "abc"}])", 0, true},
    };
    for (const IntCase& test : cases) {
        LogCapture log;
        int value = 0;
        const CSettingsReport report = ReadRow(test.row, [&](CSettingsRow& row) { value = row.Int("K", 5); });
        EXPECT_EQ(value, test.expected) << test.row;
        EXPECT_EQ(!report.Empty(), test.reported) << test.row;
    }
}

TEST(SettingsRowTest, FloatKeysNeedAFractionSoAnIntegerIsReported)
{
    // The notation decides, not the value: 1e2 is a floating-point number in JSON and gives 100,
    // while a plain 1 is reported and gives 0. An absent key gives 0 without a report.
    const struct {
        const char* row = nullptr;
        float expected = 0;
        bool reported = false;
    } cases[] = {
        {R"([{"K": 0.99}])", 0.99f, false}, {R"([{"K": 1e2}])", 100.0f, false}, {R"([{"K": "2.5"}])", 2.5f, false},
        {R"([{"K": 1}])", 0.0f, true},      {R"([{"K": "x"}])", 0.0f, true},    {R"([{}])", 0.0f, false},
    };
    for (const auto& test : cases) {
        LogCapture log;
        // No case expects -1, so a result of 0 must come from the read.
        float value = -1.0f;
        const CSettingsReport report = ReadRow(test.row, [&](CSettingsRow& row) { value = row.Float("K"); });
        EXPECT_FLOAT_EQ(value, test.expected) << test.row;
        EXPECT_EQ(!report.Empty(), test.reported) << test.row;
    }
}

TEST(SettingsRowTest, FlagsTextsAndLiterals)
{
    LogCapture log;
    // Each start value is the opposite of the expected one, so a read that sets nothing fails.
    bool flagOn = false;
    bool flagOff = true;
    bool literal = false;
    bool literalAsNumber = true;
    std::string text;
    std::string number;
    const CSettingsReport report =
        ReadRow(R"([{"F": 2, "G": 0, "B": true, "N": 1, "T": "crown", "U": 7}])", [&](CSettingsRow& row) {
            // A flag is an integer that is on for values other than 0, here 2. Boolean wants a
            // JSON literal, so the number 1 is reported and gives false.
            flagOn = row.Flag("F");
            flagOff = row.Flag("G");
            literal = row.Boolean("B");
            literalAsNumber = row.Boolean("N");
            text = row.Text("T");
            number = row.Text("U");
        });
    EXPECT_TRUE(flagOn);
    EXPECT_FALSE(flagOff);
    EXPECT_TRUE(literal);
    EXPECT_FALSE(literalAsNumber);
    EXPECT_EQ(text, "crown");
    EXPECT_EQ(number, "");
    // Problems are kept in the order of the reads, so "N" comes before "U".
    ASSERT_EQ(report.Problems().size(), 2u);
    EXPECT_NE(report.Problems()[0].message.find("\"N\""), std::string::npos);
    EXPECT_NE(report.Problems()[1].message.find("\"U\""), std::string::npos);
}

TEST(SettingsRowTest, ListsAndPairLists)
{
    LogCapture log;
    std::vector<int> list;
    std::vector<int> notAList;
    IntPairList pairs;
    IntPairList oddPairs;
    const CSettingsReport report =
        ReadRow(R"([{"L": [4, "x", 6], "M": 3, "P": [101, 5, 201, 2], "Q": [1, 2, 3]}])", [&](CSettingsRow& row) {
            // A wrong element is left out while its neighbours stay, so [4, "x", 6] gives 4 and 6.
            // A value that is no list gives an empty one.
            list = row.IntList("L");
            notAList = row.IntList("M");
            pairs = row.PairList("P");
            // Two numbers form a pair, so the last 3 of [1, 2, 3] has no partner and is dropped.
            oddPairs = row.PairList("Q");
        });
    EXPECT_EQ(list, (std::vector<int>{4, 6}));
    EXPECT_TRUE(notAList.empty());
    EXPECT_EQ(pairs, (IntPairList{{101, 5}, {201, 2}}));
    EXPECT_EQ(oddPairs, (IntPairList{{1, 2}}));
    // The three are "x" in L, the number in M and the unpaired value in Q.
    EXPECT_EQ(report.Problems().size(), 3u);
}

TEST(SettingsRowTest, UnknownKeysAreReportedWithTheRowId)
{
    LogCapture log;
    const CSettingsReport report = ReadRow(R"([{"Id": 7, "BuffId": 3, "Buffid": 4}])", [&](CSettingsRow& row) {
        // Keys are compared with their case, so reading "BuffId" does not cover "Buffid".
        row.Int("Id");
        row.Int("BuffId");
    });
    ASSERT_EQ(report.Problems().size(), 1u);
    EXPECT_EQ(report.Problems()[0].table, "TestSettings");
    EXPECT_EQ(report.Problems()[0].id, 7);
    EXPECT_NE(report.Problems()[0].message.find("\"Buffid\""), std::string::npos);
    EXPECT_TRUE(log.Reported("Buffid"));
}

TEST(SettingsRowTest, ARootThatIsNoArrayAndRowsThatAreNoObjectsAreReportedAndSkipped)
{
    LogCapture log;
    int rows = 0;
    // The root is an object, so the reader is never called and the whole table counts as one
    // problem.
    CSettingsReport notArray = ReadRow(R"({"Id": 1})", [&](CSettingsRow&) { ++rows; });
    CSettingsReport mixed = ReadRow(R"([3, {"Id": 1}, "x"])", [&](CSettingsRow& row) {
        // Id must be read here, or it would be reported as an unknown key and raise the count to
        // three.
        row.Int("Id");
        ++rows;
    });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(notArray.Problems().size(), 1u);
    EXPECT_EQ(mixed.Problems().size(), 2u);
}

TEST(SettingsRowTest, AReaderCanEndTheTableEarly)
{
    CSettingsReport report;
    const rapidjson::Document document = ParseTable(R"([{"Id": 1}, {"Id": -1}, {"Id": 3}])");
    std::vector<int> ids;
    ForEachSettingsRow(document, "TestSettings", report, [&](CSettingsRow& row) {
        ids.push_back(row.Int("Id"));
        // The id is stored before this decision, so -1 is still in the list while row 3 is never
        // visited. Ending early is no problem for the report.
        return ids.back() >= 0;
    });
    EXPECT_EQ(ids, (std::vector<int>{1, -1}));
    EXPECT_TRUE(report.Empty());
}

} // namespace
