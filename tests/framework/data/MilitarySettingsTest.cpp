/*
 * Checks how CMilitarySettings turns rows into buffs, army features, armies, army levels,
 * fortifications and damage percentages. Data flows in one direction: features collect buffs, and
 * armies collect the buffs of their features, so the fixture's helpers have to be called in that
 * order. Loading armies also writes into the country technologies held by m_countries. Rows that
 * break a rule are reported in m_report and mostly left out, while lookups with an army number or
 * type outside its range end the process.
 */
#include "framework/data/MilitarySettings.h"

#include "framework/data/CountrySettings.h"
#include "framework/data/SettingsReport.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Every test gets empty tables and an empty report, so the problem counts below cover just the
// rows that the test itself loads.
class MilitarySettingsTest : public ::testing::Test {
protected:
    void LoadBuffs(const char* text) { m_military.LoadBuffSettings(ParseTable(text), m_report); }
    void LoadFeatures(const char* text) { m_military.LoadArmyFeatureSettings(ParseTable(text), m_report); }
    // Passes m_countries because an army row can mark itself as unlocked by a technology there;
    // technologies loaded after this call would miss that mark.
    void LoadArmies(const char* text) { m_military.LoadArmySettings(ParseTable(text), m_countries, m_report); }
    void LoadLevels(const char* text) { m_military.LoadArmyLevelSettings(ParseTable(text), m_report); }

    LogCapture m_log;
    CSettingsReport m_report;
    CCountrySettings m_countries;
    CMilitarySettings m_military;
};

TEST_F(MilitarySettingsTest, DamagePercentDefaultsTo100AndALaterRowOverwrites)
{
    // The pair is ordered, so (2, 3) and (3, 2) are separate entries. The third row replaces 120
    // with 150 without a problem, and (3, 3), which has no row, falls back to 100.
    m_military.LoadDamagePercentSettings(ParseTable(R"([
        {"AttackMode": 2, "DefenseMode": 3, "DamagePercent": 120},
        {"AttackMode": 3, "DefenseMode": 2, "DamagePercent": 60},
        {"AttackMode": 2, "DefenseMode": 3, "DamagePercent": 150}])"),
                                         m_report);
    EXPECT_EQ(m_military.GetDamagePercent(2, 3), 150);
    EXPECT_EQ(m_military.GetDamagePercent(3, 2), 60);
    EXPECT_EQ(m_military.GetDamagePercent(3, 3), 100);
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(MilitarySettingsTest, FeaturesAndArmiesCollectBuffsInOrderAndReportMissingOnes)
{
    LoadBuffs(R"([{"Id": 1, "Type": 7}, {"Id": 2, "Type": 16}, {"Id": 3, "Type": 21, "Chance": 30}])");
    // Feature 10 lists buff 2 before buff 1, so a result sorted by id would fail the order check
    // below.
    LoadFeatures(R"([{"Id": 10, "BuffId": [2, 1]}, {"Id": 11, "BuffId": [3, 99]}])");
    LoadArmies(R"([{"Id": 100, "Army": 1, "Type": 1, "Name": "Pikemen", "Feature": [11, 10, 55]}])");

    // A feature with a missing buff is kept with those it did find: of [3, 99], buff 3 remains.
    const ArmyFeatureSetting* broken = m_military.GetArmyFeatureSetting(11);
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(broken->buffSettingVec.size(), 1u);
    EXPECT_EQ(broken->buffSettingVec[0]->id, 3);

    const ArmySetting* army = m_military.GetArmySetting(100);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->modelName, "Pikemen");
    std::vector<int> buffIds;
    // Features are walked in the row's order, [11, 10, 55]: 11 adds 3, 10 adds 2 and 1, and 55
    // adds nothing, giving 3, 2, 1.
    for (const BuffSetting* buff : army->featureBuffs) {
        buffIds.push_back(buff->id);
    }
    EXPECT_EQ(buffIds, (std::vector<int>{3, 2, 1}));

    // Each miss is reported once, by the table that names it: buff 99 by feature 11, feature 55 by
    // army 100. The army does not repeat the problem of its feature.
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_EQ(m_report.Problems()[0].table, "ArmyFeatureSettings");
    EXPECT_EQ(m_report.Problems()[0].id, 11);
    EXPECT_NE(m_report.Problems()[0].message.find("99"), std::string::npos);
    EXPECT_EQ(m_report.Problems()[1].table, "ArmySettings");
    EXPECT_EQ(m_report.Problems()[1].id, 100);
    EXPECT_NE(m_report.Problems()[1].message.find("55"), std::string::npos);
}

TEST_F(MilitarySettingsTest, ArmySettingByCountryPrefersTheCountryThenTheLastGenericSetting)
{
    LoadArmies(R"([
        {"Id": 1, "Army": 5, "Type": 1, "Country": [3, 4]},
        {"Id": 2, "Army": 5, "Type": 1},
        {"Id": 3, "Army": 5, "Type": 1},
        {"Id": 4, "Army": 38, "Type": 5},
        {"Id": 5, "Army": 38, "Type": 1},
        {"Id": 6, "Army": 37, "Type": 4, "Country": [0]},
        {"Id": 7, "Army": 37, "Type": 4}])");
    // An expectedId of 0 means no setting. Army 5 takes row 1 for the listed countries 3 and 4,
    // and for country 9 the later of its two generic rows, 3. Countries 37 and 38 do not fall back
    // to those generic rows. Army 38 takes its type 5 row for country 37 although row 5 comes
    // later. Country 0 in a list is a real country: row 6 matches it, and country 2 gets row 7.
    const struct {
        int army = 0;
        int country = 0;
        int expectedId = 0;
    } cases[] = {
        {5, 3, 1},   {5, 4, 1},  {5, 9, 3},  {5, 37, 0}, {5, 38, 0},
        {38, 37, 4}, {38, 9, 5}, {37, 0, 6}, {37, 2, 7}, {12, 1, 0},
    };
    for (const auto& test : cases) {
        const ArmySetting* setting = m_military.GetArmySettingByCountry(test.army, test.country);
        EXPECT_EQ(setting ? setting->id : 0, test.expectedId) << test.army << " for " << test.country;
    }
}

TEST_F(MilitarySettingsTest, ArmiesOutsideTheArmyRangeAreReportedAndLeftOut)
{
    // The rows sit on the edges of the range: 0 and 43 are just outside, 42 is the last army
    // number accepted.
    LoadArmies(R"([{"Id": 1, "Army": 0}, {"Id": 2, "Army": 43}, {"Id": 3, "Army": 42}])");
    EXPECT_EQ(m_military.GetArmySetting(1), nullptr);
    EXPECT_EQ(m_military.GetArmySetting(2), nullptr);
    EXPECT_NE(m_military.GetArmySetting(3), nullptr);
    EXPECT_EQ(m_report.Problems().size(), 2u);
}

TEST_F(MilitarySettingsTest, ArmiesTellTheCountryTechnologyWhatItUnlocks)
{
    // Technologies come first, since loading army 8 looks up technology 30 and stores its own id
    // there. Technology 31 does not exist; army 9 is kept all the same and nothing is reported.
    m_countries.LoadCountryTechSettings(ParseTable(R"([{"Id": 30, "Lv": 1}])"), m_military, m_report);
    LoadArmies(R"([{"Id": 8, "Army": 2, "NeedTechId": 30}, {"Id": 9, "Army": 2, "NeedTechId": 31}])");
    EXPECT_EQ(m_countries.GetCountryTechSetting(30)->unlockedArmy, 8);
    EXPECT_NE(m_military.GetArmySetting(9), nullptr);
    EXPECT_TRUE(m_report.Empty());
}

TEST(MilitarySettingsArmyTypes, ArmyNumbersOfEachType)
{
    // No table is loaded, so the numbers of each type come from the code and not from army rows.
    const CMilitarySettings military;
    // Both ends are inclusive, so type 4 has 36 - 31 + 1 = 6 armies. Number 37 falls between types
    // 4 and 5 and belongs to neither.
    const struct {
        int type = 0;
        int first = 0;
        int last = 0;
    } cases[] = {{1, 1, 12}, {2, 13, 23}, {3, 24, 30}, {4, 31, 36}, {5, 38, 40}};
    for (const auto& test : cases) {
        std::vector<int> list;
        EXPECT_EQ(military.GetArmyIdsOfType(test.type, list), test.last - test.first + 1);
        EXPECT_EQ(list.front(), test.first);
        EXPECT_EQ(list.back(), test.last);
    }
    // Ids are appended and the result is the size of the whole list: the 99 already there plus six
    // armies of type 4 make 7. An unknown type returns 0 and leaves the list as it was.
    std::vector<int> list = {99};
    EXPECT_EQ(military.GetArmyIdsOfType(4, list), 7);
    EXPECT_EQ(military.GetArmyIdsOfType(6, list), 0);
    EXPECT_EQ(military.GetArmyIdsOfType(0, list), 0);
    EXPECT_EQ(list.size(), 7u);
}

TEST_F(MilitarySettingsTest, ArmyLevelsFormAVectorPerTypeWithEntryZeroEmpty)
{
    // Levels are positions in a vector per army type. Type 1 is complete, while type 2 jumps from
    // its first level to 3; neither the gap nor the raised Lv 0 counts as a problem.
    LoadLevels(R"([
        {"Id": 11, "ArmyType": 1, "Lv": 1, "UpgradeId": 12},
        {"Id": 12, "ArmyType": 1, "Lv": 2, "UpgradeId": 13},
        {"Id": 13, "ArmyType": 1, "Lv": 3},
        {"Id": 21, "ArmyType": 2, "Lv": 0},
        {"Id": 23, "ArmyType": 2, "Lv": 3}])");
    EXPECT_EQ(m_military.GetArmyMaxLevel(1), 3);
    // Entry 0 exists but is null, and levels 4 and -1 lie outside the vector; callers get null in
    // all three cases.
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, 0), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, 2)->id, 12);
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, 4), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, -1), nullptr);
    // Lv 0 is raised to 1; level 2 of type 2 is a hole.
    EXPECT_EQ(m_military.GetArmyLevelSetting(2, 1)->id, 21);
    EXPECT_EQ(m_military.GetArmyLevelSetting(2, 2), nullptr);
    // The maximum is the highest level and not the number of records: type 2 has two records and a
    // maximum of 3.
    EXPECT_EQ(m_military.GetArmyMaxLevel(2), 3);
    // Type 7 is valid but empty, so it answers 0, whereas type 8 fails the range check in the
    // death test.
    EXPECT_EQ(m_military.GetArmyMaxLevel(7), 0);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(13)->level, 3);
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(MilitarySettingsTest, ArmyLevelsOutOfOrderOrOfAnUnknownTypeAreReportedAndLeftOut)
{
    // Levels of a type have to rise from row to row: after level 2, both level 1 and a second
    // level 2 are refused. Type 8 is one past the last. Refused rows are missing from the lookup
    // by id too.
    LoadLevels(R"([
        {"Id": 12, "ArmyType": 1, "Lv": 2},
        {"Id": 11, "ArmyType": 1, "Lv": 1},
        {"Id": 13, "ArmyType": 1, "Lv": 2},
        {"Id": 80, "ArmyType": 8, "Lv": 1}])");
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, 2)->id, 12);
    EXPECT_EQ(m_military.GetArmyLevelSetting(1, 1), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(11), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(13), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(80), nullptr);
    ASSERT_EQ(m_report.Problems().size(), 3u);
    EXPECT_EQ(m_report.Problems()[0].id, 11);
    EXPECT_EQ(m_report.Problems()[2].id, 80);
}

TEST_F(MilitarySettingsTest, FortificationsKeepANullBuffWhenItIsMissing)
{
    LoadBuffs(R"([{"Id": 5, "Type": 22, "DamageNum": 30}])");
    // All four ids are present because the table is otherwise refused as a whole. Buffid 0 means
    // no buff and is silent; 6 is unknown and gets reported, but its fortification stays.
    m_military.LoadFortificationSettings(ParseTable(R"([
        {"Id": 2, "Name": "fort_b", "Buffid": 0},
        {"Id": 1, "Name": "fort_a", "Buffid": 5, "StageCostMaterial": 40},
        {"Id": 3, "Name": "fort_c", "Buffid": 6},
        {"Id": 4, "Name": "fort_d", "Buffid": 5}])"),
                                         m_report);
    EXPECT_EQ(m_military.GetFortificationSetting(1)->buff->damageNum, 30);
    EXPECT_EQ(m_military.GetFortificationSetting(1)->stageCostMaterial, 40);
    EXPECT_EQ(m_military.GetFortificationSetting(2)->buff, nullptr);
    EXPECT_EQ(m_military.GetFortificationSetting(3)->buff, nullptr);
    // Iteration goes by id and not by row order: 1 comes first although row 2 was loaded before
    // it.
    EXPECT_EQ(m_military.GetFortificationSettings().begin()->first, 1);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 3);
}

TEST_F(MilitarySettingsTest, FortificationsAreTheFourKindsOrNone)
{
    // What counts is the set of distinct ids, which has to be exactly 1 to 4. Order is free, and a
    // repeated 4 after a full set does no harm, but 1, 2, 3, 3 has four rows and just three kinds.
    // Ids 2 to 5 have the right count and the wrong kinds.
    const struct {
        const char* rows = nullptr;
        size_t kept = 0;
    } cases[] = {
        {R"([{"Id": 3}, {"Id": 1}, {"Id": 4}, {"Id": 2}])", 4},
        {R"([{"Id": 1}, {"Id": 2}, {"Id": 3}])", 0},
        {R"([{"Id": 1}, {"Id": 2}, {"Id": 3}, {"Id": 4}, {"Id": 5}])", 0},
        {R"([{"Id": 2}, {"Id": 3}, {"Id": 4}, {"Id": 5}])", 0},
        {R"([{"Id": 1}, {"Id": 2}, {"Id": 3}, {"Id": 3}])", 0},
        {R"([{"Id": 1}, {"Id": 2}, {"Id": 3}, {"Id": 4}, {"Id": 4}])", 4},
        {"[]", 0},
    };
    for (const auto& c : cases) {
        // Fresh objects per case, because kept rows and problems from one case would spoil the
        // counts of the next.
        CMilitarySettings military;
        CSettingsReport report;
        military.LoadFortificationSettings(ParseTable(c.rows), report);
        EXPECT_EQ(military.GetFortificationSettings().size(), c.kept) << c.rows;
        EXPECT_EQ(military.GetFortificationSetting(1) != nullptr, c.kept != 0) << c.rows;
        if (c.kept == 0) {
            // A refused table yields one problem for the whole, not one per row.
            ASSERT_EQ(report.Problems().size(), 1u) << c.rows;
            EXPECT_NE(report.Problems()[0].message.find("need exactly 4"), std::string::npos)
                << report.Problems()[0].message;
        } else {
            EXPECT_TRUE(report.Empty()) << report.Text();
        }
    }
}

TEST_F(MilitarySettingsTest, DamageModesOutsideTheirKeyRangeAreReportedAndLeftOut)
{
    // Two modes share one key, so the defense mode has to stay below 1024: as attack * 1024 +
    // defense, (2, 0) gives 2048 and so does (1, 1024). Without the limit the second row would
    // overwrite 150 with 70. Zero is a valid defense mode.
    m_military.LoadDamagePercentSettings(ParseTable(R"([
        {"AttackMode": 2, "DefenseMode": 0, "DamagePercent": 150},
        {"AttackMode": 1, "DefenseMode": 1024, "DamagePercent": 70},
        {"AttackMode": 2147483647, "DefenseMode": 2147483647, "DamagePercent": 10},
        {"AttackMode": -1, "DefenseMode": 3, "DamagePercent": 20}])"),
                                         m_report);
    EXPECT_EQ(m_military.GetDamagePercent(2, 0), 150) << "(1, 1024) would share the key of (2, 0)";
    // Lookups outside the key range answer the default 100 and do not end the process, unlike
    // those for army types.
    EXPECT_EQ(m_military.GetDamagePercent(1, 1024), 100);
    EXPECT_EQ(m_military.GetDamagePercent(2147483647, 2147483647), 100);
    EXPECT_EQ(m_military.GetDamagePercent(-1, 3), 100);
    EXPECT_EQ(m_military.GetDamagePercents().size(), 1u);
    EXPECT_EQ(m_report.Problems().size(), 3u);
}

TEST_F(MilitarySettingsTest, LevelsAboveTheHighestAreReportedAndLeftOut)
{
    // The level is a vector position, so a huge value has to be refused before the vector grows to
    // it. 1000 is the last accepted level. Refused rows do not count for the rising order: 1000 is
    // accepted after 2147483647 and 1001 were turned away.
    LoadLevels(R"([
        {"Id": 11, "ArmyType": 1, "Lv": 1},
        {"Id": 12, "ArmyType": 1, "Lv": 2147483647},
        {"Id": 13, "ArmyType": 1, "Lv": 1001},
        {"Id": 14, "ArmyType": 1, "Lv": 1000}])");
    EXPECT_EQ(m_military.GetArmyMaxLevel(1), 1000);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(12), nullptr);
    EXPECT_EQ(m_military.GetArmyLevelSettingById(13), nullptr);
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_EQ(m_report.Problems()[0].id, 12);
    EXPECT_NE(m_report.Problems()[0].message.find("above 1000"), std::string::npos) << m_report.Problems()[0].message;
}

TEST_F(MilitarySettingsTest, ReleaseEmptiesEveryTable)
{
    // Fills a chain in which the feature refers to the buff and the army to the feature's buffs,
    // so that Release has linked records to drop.
    LoadBuffs(R"([{"Id": 1}])");
    LoadFeatures(R"([{"Id": 2, "BuffId": [1]}])");
    LoadArmies(R"([{"Id": 3, "Army": 1, "Feature": [2]}])");
    LoadLevels(R"([{"Id": 4, "ArmyType": 1, "Lv": 1}])");
    m_military.Release();
    EXPECT_EQ(m_military.GetBuffSetting(1), nullptr);
    EXPECT_EQ(m_military.GetArmySetting(3), nullptr);
    // The lookup by country is checked apart from the one by id, since either could still hand out
    // a released army.
    EXPECT_EQ(m_military.GetArmySettingByCountry(1, 1), nullptr);
    EXPECT_EQ(m_military.GetArmyMaxLevel(1), 0);
}

TEST(MilitarySettingsDeathTest, ArmyNumbersAndTypesOutsideTheirRangeAreProgrammingErrors)
{
    const CMilitarySettings military;
    // Data with the same numbers is reported by the loaders, but a caller passing them breaks a
    // precondition. 43 is one past the last army; 0 and 8 are just outside the types 1 to 7.
    EXPECT_DEATH(military.GetArmySettingByCountry(43, 1), "ARMY_LAST");
    EXPECT_DEATH(military.GetArmyLevelSetting(0, 1), "ARMY_TYPE_FIRST");
    EXPECT_DEATH(military.GetArmyMaxLevel(8), "ARMY_TYPE_LAST");
}

} // namespace
