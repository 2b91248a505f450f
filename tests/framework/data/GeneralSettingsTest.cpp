/*
 * Checks how rows of the general settings tables become linked records in CGeneralSettings. Each
 * fixture test parses small JSON arrays, hands them to a loader, then compares the lookups and, in
 * most cases, the problems gathered in the shared report. Load order matters: skills refer to
 * buffs held by m_military, while generals refer to skills and nobility ranks, so a test loads the
 * table referred to before the one that refers to it. Bad rows are expected to show up as
 * problems, whereas a skill type outside its range passed to a getter ends the process.
 */
#include "framework/data/GeneralSettings.h"

#include "framework/data/MilitarySettings.h"
#include "framework/data/SettingsReport.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so neither tables nor problems carry over. Members are
// destroyed in reverse order, so m_generals, whose records refer to buffs, goes before m_military.
class GeneralSettingsTest : public ::testing::Test {
protected:
    // Uses m_military as it stands at the call, so a test whose rows name a BuffId that should
    // resolve has to load the buffs first.
    void LoadSkills(const char* text) { m_generals.LoadSkillSettings(ParseTable(text), m_military, m_report); }

    LogCapture m_log;
    CSettingsReport m_report;
    CMilitarySettings m_military;
    CGeneralSettings m_generals;
};

TEST_F(GeneralSettingsTest, MilitaryRanksEndAtTheFirstNegativeId)
{
    // The row with Id -1 ends the table: row 3 behind it is dropped although its own id is valid,
    // which is why the highest rank is 2 and not 3.
    m_generals.LoadMilitaryRankSettings(ParseTable(R"([
        {"Id": 0, "Name": "r0"}, {"Id": 1, "AddHp": 5}, {"Id": 2}, {"Id": -1}, {"Id": 3}])"),
                                        m_report);
    EXPECT_EQ(m_generals.GetMaxMilitaryRank(), 2);
    EXPECT_EQ(m_generals.GetMilitaryRankSetting(0)->name, "r0");
    EXPECT_EQ(m_generals.GetMilitaryRankSetting(1)->addHp, 5);
    EXPECT_EQ(m_generals.GetMilitaryRankSetting(3), nullptr);
    // An empty table answers -1, because 0 is a real rank here.
    EXPECT_EQ(CGeneralSettings().GetMaxMilitaryRank(), -1);
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(GeneralSettingsTest, NobilityRanksFromLevel1AndTheirTitleLookups)
{
    // Levels 1 and 2 share title 10, and the last row repeats level 4. CostItem is a flat list
    // read two numbers at a time, so [101, 500, 201, 2] becomes {101, 500} and {201, 2}.
    m_generals.LoadNobilityRankSettings(ParseTable(R"([
        {"Lv": 1, "TitleOfNobility": 10, "MaxSkillLv": 1, "CostItem": [101, 500, 201, 2]},
        {"Lv": 2, "TitleOfNobility": 10, "MaxSkillLv": 2},
        {"Lv": 3, "TitleOfNobility": 20, "MaxSkillLv": 3},
        {"Lv": 4, "TitleOfNobility": 30, "MaxSkillLv": 4},
        {"Lv": 4, "TitleOfNobility": 40}])"),
                                        m_report);
    EXPECT_EQ(m_generals.GetMaxNobilityRank(), 4);
    EXPECT_EQ(m_generals.GetNobilityRankSetting(0), nullptr);
    EXPECT_EQ(m_generals.GetNobilityRankSetting(1)->costItem, (IntPairList{{101, 500}, {201, 2}}));
    // A title held by several levels yields the lowest: 10 belongs to levels 1 and 2, and the
    // answer is 1.
    EXPECT_EQ(m_generals.GetNobilityLevelByTitle(10), 1);
    EXPECT_EQ(m_generals.GetNobilityLevelByTitle(30), 4);
    // Title 40 occurs just in the rejected second row for level 4, so it is unknown, and 0 stands
    // for no level.
    EXPECT_EQ(m_generals.GetNobilityLevelByTitle(40), 0);
    // Skill level 3 is first allowed at nobility level 3, whose title is 20. No rank allows skill
    // level 5, which gives 0.
    EXPECT_EQ(m_generals.GetNobilityTitleForSkillLevel(3), 20);
    EXPECT_EQ(m_generals.GetNobilityTitleForSkillLevel(5), 0);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].table, "NobilityRankSettings");
}

TEST_F(GeneralSettingsTest, SkillLevelsAndUpgradeLinks)
{
    m_military.LoadBuffSettings(ParseTable(R"([{"Id": 1, "Type": 67, "Chance": 10}])"), m_report);
    // Row order matters. Skill 11 comes right after skill 10 and gets linked, while row 30 stands
    // between 20 and 21. Skill 40 has type 0, outside the types that can be asked for by level.
    LoadSkills(R"([
        {"Id": 10, "Type": 4, "Lv": 1, "UpgradeId": 11, "BuffId": [1]},
        {"Id": 11, "Type": 4, "Lv": 2, "UpgradeId": 0},
        {"Id": 20, "Type": 5, "Lv": 1, "UpgradeId": 21},
        {"Id": 30, "Type": 6, "Lv": 1},
        {"Id": 21, "Type": 5, "Lv": 2},
        {"Id": 40, "Type": 0, "Lv": 1}])");
    const SkillSetting* first = m_generals.GetSkillSettingByLevel(4, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 10);
    EXPECT_EQ(first->upgrade, m_generals.GetSkillSetting(11));
    EXPECT_EQ(first->buffSettingVec[0]->chance, 10);
    EXPECT_EQ(m_generals.GetSkillSetting(11)->upgrade, nullptr);
    // Level 2 of type 5 does not follow level 1 directly, so the link is not made.
    EXPECT_EQ(m_generals.GetSkillSetting(20)->upgrade, nullptr);
    EXPECT_EQ(m_generals.GetMaxSkillLevel(4), 2);
    // Type 7 is valid but has no skills, so the answer is -1 and not a failed check.
    EXPECT_EQ(m_generals.GetMaxSkillLevel(7), -1);
    EXPECT_EQ(m_generals.GetSkillSettingByLevel(4, 0), nullptr);
    // A skill of type 0 is still stored by id, without a problem being reported.
    EXPECT_NE(m_generals.GetSkillSetting(40), nullptr);
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(GeneralSettingsTest, SkillLevelsOutOfOrderAreReportedAndLeftOut)
{
    // Level 2 arrives first and sets the highest level, so the later level 1 and the second level
    // 2 are both refused.
    LoadSkills(R"([
        {"Id": 11, "Type": 4, "Lv": 2},
        {"Id": 10, "Type": 4, "Lv": 1},
        {"Id": 12, "Type": 4, "Lv": 2, "BuffId": [3]}])");
    EXPECT_EQ(m_generals.GetMaxSkillLevel(4), 2);
    EXPECT_EQ(m_generals.GetSkillSettingByLevel(4, 2)->id, 11);
    EXPECT_EQ(m_generals.GetSkillSetting(10), nullptr);
    EXPECT_EQ(m_generals.GetSkillSetting(12), nullptr);
    // Two refused rows give three problems: one for skill 10, then two for skill 12, whose missing
    // buff is reported before its level.
    ASSERT_EQ(m_report.Problems().size(), 3u);
    EXPECT_EQ(m_report.Problems()[0].id, 10);
    EXPECT_NE(m_report.Problems()[1].message.find("BuffId 3"), std::string::npos);
}

TEST_F(GeneralSettingsTest, GeneralsSkipSkillZeroReportUnknownSkillsAndTakeTheirMaxTitle)
{
    m_generals.LoadNobilityRankSettings(
        ParseTable(R"([{"Lv": 1, "TitleOfNobility": 3}, {"Lv": 2, "TitleOfNobility": 7}])"), m_report);
    LoadSkills(R"([{"Id": 12, "Type": 1, "Lv": 1}])");
    // Skill 0 means none and is skipped silently; skill 13 is unknown and is reported, yet general
    // 2 keeps skill 12. MaxTitleLv is a nobility level: 2 leads to title 7, while 9 has no rank
    // and gives 0 without a problem of its own.
    m_generals.LoadGeneralSettings(ParseTable(R"([
        {"Id": 1, "SkillId": [0, 12], "MaxTitleLv": 2, "InShop": 1},
        {"Id": 2, "SkillId": [13, 12], "MaxTitleLv": 9}])"),
                                   m_report);
    const GeneralSetting* first = m_generals.GetGeneralSetting(1);
    ASSERT_EQ(first->skills.size(), 1u);
    EXPECT_EQ(first->skills[0]->id, 12);
    EXPECT_EQ(first->maxTitle, 7);
    EXPECT_TRUE(first->inShop);
    EXPECT_FALSE(first->noSeat);
    EXPECT_EQ(m_generals.GetGeneralSetting(2)->skills.size(), 1u);
    EXPECT_EQ(m_generals.GetGeneralSetting(2)->maxTitle, 0);
    EXPECT_EQ(m_generals.GetGeneralList().size(), 2u);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 2);
}

TEST_F(GeneralSettingsTest, PrincessesKeepANullSkillWhenItIsMissingOrNone)
{
    LoadSkills(R"([{"Id": 5, "Type": 2, "Lv": 1}])");
    // Both skill 0 and the unknown skill 6 leave a null pointer, but just the second is reported.
    // Photo is text: "12" becomes 12, and "p" becomes 0.
    m_generals.LoadPrincessSettings(ParseTable(R"([
        {"Id": 1, "Lv": 1, "SkillId": 5, "Photo": "12"},
        {"Id": 2, "Lv": 2, "SkillId": 0},
        {"Id": 3, "Lv": 1, "SkillId": 6, "Photo": "p"}])"),
                                    m_report);
    EXPECT_EQ(m_generals.GetPrincessSetting(1)->pSkillSetting->id, 5);
    EXPECT_EQ(m_generals.GetPrincessSetting(1)->photoNumber, 12);
    EXPECT_EQ(m_generals.GetPrincessSetting(2)->pSkillSetting, nullptr);
    EXPECT_EQ(m_generals.GetPrincessSetting(3)->pSkillSetting, nullptr);
    EXPECT_EQ(m_generals.GetPrincessSetting(3)->photoNumber, 0);
    const std::vector<const PrincessSetting*> firstLevels = m_generals.GetFirstLevelPrincessSettings();
    ASSERT_EQ(firstLevels.size(), 2u);
    EXPECT_EQ(firstLevels[1]->id, 3);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 3);
}

TEST_F(GeneralSettingsTest, EquipmentAndBankItems)
{
    m_military.LoadBuffSettings(ParseTable(R"([{"Id": 98, "Type": 98}])"), m_report);
    // Equipment 2 names a buff that was not loaded: it stays in the list with a null buff and is
    // reported.
    m_generals.LoadEquipmentSettings(ParseTable(R"([
        {"Id": 1, "BuffID": 98, "ItemChange": [401, 3], "InShop": 1},
        {"Id": 2, "BuffID": 97}])"),
                                     m_military, m_report);
    m_generals.LoadItemSettings(ParseTable(R"([
        {"Id": 101, "Type": 1}, {"Id": 201, "Type": 2, "Limit": 99}, {"Id": 601, "Type": 3}])"),
                                m_report);
    EXPECT_EQ(m_generals.GetEquipmentSetting(1)->buff->id, 98);
    EXPECT_EQ(m_generals.GetEquipmentSetting(1)->itemChange, (IntPairList{{401, 3}}));
    EXPECT_EQ(m_generals.GetEquipmentSetting(2)->buff, nullptr);
    EXPECT_EQ(m_generals.GetEquipmentList().size(), 2u);
    EXPECT_FALSE(m_generals.GetItemSetting(101)->bankItem);
    EXPECT_TRUE(m_generals.GetItemSetting(201)->bankItem);
    ASSERT_EQ(m_generals.GetBankItemList().size(), 2u);
    EXPECT_EQ(m_generals.GetBankItemList()[0]->id, 201);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 2);
}

TEST_F(GeneralSettingsTest, ALaterRowWithTheSameIdReplacesTheEarlierInTheIndexButNotInTheList)
{
    m_generals.LoadGeneralSettings(ParseTable(R"([{"Id": 5, "Name": "first"}, {"Id": 5, "Name": "second"}])"),
                                   m_report);
    // The index and the list disagree on purpose: a walk over the list still meets "first", which
    // the lookup by id no longer returns.
    EXPECT_EQ(m_generals.GetGeneralSetting(5)->name, "second");
    ASSERT_EQ(m_generals.GetGeneralList().size(), 2u);
    EXPECT_EQ(m_generals.GetGeneralList()[0]->name, "first");
}

TEST(GeneralSettingsDeathTest, SkillTypesOutsideTheirRangeAreProgrammingErrors)
{
    const CGeneralSettings generals;
    // EXPECT_DEATH runs the call in a child process and matches its error output against the
    // pattern.
    EXPECT_DEATH(generals.GetSkillSettingByLevel(0, 1), "SKILL_TYPE_NUMS");
    EXPECT_DEATH(generals.GetMaxSkillLevel(36), "SKILL_TYPE_NUMS");
}

} // namespace
