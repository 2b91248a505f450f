#include "framework/battle/flow/EntityWarReport.h"

#include "framework/battle/file/RecordBytes.h"
#include "tests/framework/battle/GameFolders.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// "report_sum.sav" listing the slots, oldest first.
std::string SummaryList(const std::vector<int>& slots)
{
    std::vector<uint8_t> bytes(4 + 40 * slots.size());
    RecordBytes::PutI32(bytes.data(), 0, int32_t(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) {
        WarReportSummary summary;
        summary.slot = slots[i];
        summary.battleIdent = 100 + int(i);
        summary.actionCount = 9;
        summary.score = 1000 * int(i);
        summary.Write(bytes.data() + 4 + 40 * i);
    }
    return Bytes(bytes);
}

std::vector<int> Slots(const CEntityWarReport& reports)
{
    std::vector<int> slots;
    for (int i = 0; i < reports.GetReportCount(); ++i)
        slots.push_back(reports.GetReport(i)->GetSummary().slot);
    return slots;
}

TEST(WarReport, FilesASettledBattleAndReadsItBack)
{
    TestGameFolders folders;
    CEntityWarReport reports;
    reports.AddAction(3, WarReportAction::CITY_TAKEN, 7, 12);
    reports.AddAction(70000, WarReportAction::COUNTRY_DEFEATED, 7, 9);
    ASSERT_TRUE(reports.FinishReport(4321, 2, 7));
    EXPECT_EQ(reports.GetLog().GetActionCount(), 0) << "a new running log begins";
    ASSERT_EQ(Slots(reports), std::vector<int>{1});

    CEntityWarReport later;
    later.LoadSummaries();
    ASSERT_EQ(later.GetReportCount(), 1);
    CWarReportLog* log = later.GetReport(0);
    EXPECT_EQ(log->GetSummary().battleIdent, 2);
    EXPECT_EQ(log->GetSummary().score, 4321);
    EXPECT_GE(log->GetSummary().year, 2020);
    EXPECT_GE(log->GetSummary().month, 1);
    EXPECT_LE(log->GetSummary().month, 12);
    EXPECT_EQ(log->GetActionCount(), 0) << "actions come with the report's own file";
    ASSERT_TRUE(log->Load());
    ASSERT_EQ(log->GetActionCount(), 2);
    EXPECT_EQ(*log->GetAction(0), (WarReportAction{3, 1, 7, 12}));
    EXPECT_EQ(log->GetAction(1)->round, int16_t(70000 & 0xFFFF)) << "only the low 16 bits of the round";
    EXPECT_EQ(log->GetAction(2), nullptr);
    EXPECT_EQ(log->GetAction(-1), nullptr);
}

TEST(WarReport, NothingIsFiledWithoutActionsOrPlayerCountry)
{
    TestGameFolders folders;
    CEntityWarReport reports;
    EXPECT_TRUE(reports.FinishReport(10, 1, 3));
    reports.AddAction(1, WarReportAction::ENTERED_WAR, 3, 0);
    EXPECT_TRUE(reports.FinishReport(10, 1, std::nullopt));
    EXPECT_EQ(reports.GetReportCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(folders.Document("report_1.sav")));
    EXPECT_FALSE(std::filesystem::exists(folders.Document(CEntityWarReport::SUMMARY_FILE)));
}

TEST(WarReport, TheOldestSummariesMakeRoom)
{
    const struct {
        const char* what = nullptr;
        std::vector<int> onDisk;
        std::vector<int> after;
    } cases[] = {
        {"nine listed: the smallest free slot", {1, 2, 3, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 5, 6, 7, 8, 9, 10, 4}},
        {"ten listed: the oldest goes and its slot is reused",
         {4, 5, 6, 7, 8, 9, 10, 1, 2, 3},
         {5, 6, 7, 8, 9, 10, 1, 2, 3, 4}},
        {"twelve listed in an edited file: the oldest go until a slot is free",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2},
         {4, 5, 6, 7, 8, 9, 10, 1, 2, 3}},
        {"ten with a repeated slot: room is made until a slot is free",
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        TestGameFolders folders;
        folders.WriteDocument(CEntityWarReport::SUMMARY_FILE, SummaryList(c.onDisk));
        CEntityWarReport reports;
        reports.LoadSummaries();
        ASSERT_EQ(Slots(reports), c.onDisk) << c.what;
        reports.AddAction(5, WarReportAction::CONQUEST_EVENT, 2, 31);
        ASSERT_TRUE(reports.FinishReport(77, 1, 2)) << c.what;
        EXPECT_EQ(Slots(reports), c.after) << c.what;
        EXPECT_LE(reports.GetReportCount(), CEntityWarReport::MAX_SUMMARIES) << c.what;

        CEntityWarReport reread;
        reread.LoadSummaries();
        EXPECT_EQ(Slots(reread), c.after) << c.what << ": the list on disk";
        const int newest = c.after.back();
        EXPECT_TRUE(std::filesystem::exists(folders.Document(CWarReportLog::FileName(newest)))) << c.what;
    }
}

TEST(WarReport, DamagedFilesAreRefused)
{
    TestGameFolders folders;
    const std::string list = SummaryList({1, 2});
    for (const std::string& damaged : {list.substr(0, 43), std::string("\xFF\xFF\xFF\xFF", 4), std::string("ab")}) {
        folders.WriteDocument(CEntityWarReport::SUMMARY_FILE, damaged);
        CEntityWarReport reports;
        LogCapture log;
        reports.LoadSummaries();
        EXPECT_EQ(reports.GetReportCount(), 0) << damaged.size();
        EXPECT_TRUE(log.Reported("report_sum.sav")) << damaged.size();
    }

    // A report whose summary counts more or fewer actions than the file holds, or a negative number.
    for (int32_t count : {3, 1, -1}) {
        std::vector<uint8_t> bytes(40 + 2 * 8);
        WarReportSummary summary;
        summary.slot = 4;
        summary.actionCount = count;
        summary.Write(bytes.data());
        folders.WriteDocument("report_4.sav", Bytes(bytes));
        CWarReportLog log;
        log.SetSummary(summary);
        LogCapture capture;
        EXPECT_FALSE(log.Load()) << count;
        EXPECT_EQ(log.GetActionCount(), 0) << count;
        EXPECT_TRUE(capture.Reported("report_4.sav")) << count;
    }
    CWarReportLog missing;
    LogCapture capture;
    EXPECT_FALSE(missing.Load());
}

TEST(WarReport, TheRunningLogTravelsAsItsActions)
{
    CEntityWarReport reports;
    reports.AddAction(2, WarReportAction::CITY_TAKEN, 4, 6);
    reports.AddAction(9, WarReportAction::ENTERED_WAR, 5, 0);
    const std::vector<uint8_t> bytes = reports.SerializeLog();
    ASSERT_EQ(bytes.size(), 16u);

    CEntityWarReport loaded;
    // Trailing bytes that make no whole action are left out.
    std::vector<uint8_t> withTail = bytes;
    withTail.push_back(1);
    loaded.LoadLog(withTail.data(), withTail.size());
    EXPECT_EQ(loaded.GetLog().GetActions(), reports.GetLog().GetActions());
    loaded.ResetLog();
    EXPECT_EQ(loaded.GetLog().GetActionCount(), 0);
    EXPECT_TRUE(loaded.SerializeLog().empty());
}

TEST(WarReport, AFailedWriteKeepsTheListAsItWas)
{
    TestGameFolders folders;
    folders.WriteDocument(CEntityWarReport::SUMMARY_FILE, SummaryList({1}));
    // A folder in place of the report file of the slot the battle would take.
    std::filesystem::create_directories(folders.Document("report_2.sav"));
    CEntityWarReport reports;
    reports.LoadSummaries();
    reports.AddAction(1, WarReportAction::CITY_TAKEN, 1, 1);
    LogCapture log;
    EXPECT_FALSE(reports.FinishReport(5, 1, 1));
    EXPECT_TRUE(log.Reported("report_2.sav"));
    EXPECT_EQ(Slots(reports), std::vector<int>{1});
    EXPECT_EQ(reports.GetLog().GetActionCount(), 1) << "the battle's log is kept";
    EXPECT_EQ(ReadWholeFile(folders.Document(CEntityWarReport::SUMMARY_FILE)), SummaryList({1}));
}

} // namespace
