/*
 * Checks that a cloud save summary survives the trip to JSON text and back. WriteCloudSummary
 * fills a string; ParseCloudSummary reads one into a record and tells by its result whether the
 * text was a JSON object. If it was not, the record stays as it was.
 */
#include "framework/data/CloudSaveSummary.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Compares field by field, so a field added to the record must be added here too, or its loss in
// the round trip goes unseen.
bool Same(const CloudSaveSummary& a, const CloudSaveSummary& b)
{
    return a.time == b.time && a.headId == b.headId && a.level == b.level && a.reputeId == b.reputeId &&
           a.playerName == b.playerName && a.stageId == b.stageId && a.medal == b.medal && a.money == b.money &&
           a.star == b.star && a.pvpChampion == b.pvpChampion && a.version == b.version;
}

TEST(CloudSaveSummary, WritesCompactJsonWithTheKeysInOrder)
{
    CloudSaveSummary summary;
    summary.time = 1;
    summary.playerName = "A";
    summary.reputeId = 1;
    summary.version = 2;
    std::string text;
    WriteCloudSummary(summary, &text);
    EXPECT_EQ(text, R"({"Time":1,"HeadId":0,"Level":0,"ReputeId":1,"PlayerName":"A","StageId":0,"Medal":0,)"
                    R"("Money":0,"Star":0,"PvpChampion":0,"Version":2})");
}

TEST(CloudSaveSummary, ReadsBackWhatItWrote)
{
    CloudSaveSummary summary;
    summary.time = 5'000'000'000LL; // needs more than 32 bits
    summary.headId = 3;
    summary.level = 42;
    summary.reputeId = 7;
    summary.playerName = "Quote \" slash \\ and \xC3\xA9";
    summary.stageId = 1203;
    summary.medal = 2147483647;
    summary.money = -5;
    summary.star = 88;
    summary.pvpChampion = 1;
    summary.version = 2;
    std::string text;
    WriteCloudSummary(summary, &text);
    CloudSaveSummary read;
    ASSERT_TRUE(ParseCloudSummary(text.c_str(), &read)) << text;
    EXPECT_TRUE(Same(read, summary)) << text;
}

TEST(CloudSaveSummary, MissingAndMistypedKeysTakeTheDefaults)
{
    const CloudSaveSummary defaults;
    for (const char* text : {
             "{}",
             R"({"Time":"12","HeadId":1.5,"Level":"5","ReputeId":null,"PlayerName":7,"Star":true})",
             R"({"Medal":4294967296,"Money":[1],"Version":{}})",
         }) {
        CloudSaveSummary read;
        // The 9 is there to be overwritten: a key that is missing or of the wrong type resets its
        // field to the default and does not keep the old value. No conversion is tried, so the
        // string "5" does not become level 5.
        read.level = 9;
        ASSERT_TRUE(ParseCloudSummary(text, &read)) << text;
        EXPECT_TRUE(Same(read, defaults)) << text;
        EXPECT_EQ(read.reputeId, 1) << text;
    }
}

TEST(CloudSaveSummary, TextThatIsNotAnObjectLeavesTheRecordAlone)
{
    // 12 and null are valid JSON but not objects, so they are refused just like the text that is
    // cut off.
    for (const char* text : {"", "[]", "12", "\"text\"", "{\"Time\":", "null"}) {
        LogCapture log;
        CloudSaveSummary read;
        read.level = 9;
        read.playerName = "kept";
        EXPECT_FALSE(ParseCloudSummary(text, &read)) << text;
        EXPECT_EQ(read.level, 9) << text;
        EXPECT_EQ(read.playerName, "kept") << text;
    }
    CloudSaveSummary read;
    EXPECT_FALSE(ParseCloudSummary(nullptr, &read));
}

} // namespace
