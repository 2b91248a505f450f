/*
 * Loads country, building, facility, technology, card, wonder and tax rows from JSON texts and
 * checks how they are indexed. Problems go to the settings report, and depending on the table the
 * row is then left out or kept without the part that failed. Some loaders look into other tables,
 * so buffs come before skills, cards and country technologies, and skills before wonders.
 */
#include "framework/data/CountrySettings.h"

#include "framework/data/GeneralSettings.h"
#include "framework/data/MilitarySettings.h"
#include "framework/data/SettingsReport.h"
#include "tests/framework/data/SettingsText.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class CountrySettingsTest : public ::testing::Test {
protected:
    void LoadBuffs(const char* text) { m_military.LoadBuffSettings(ParseTable(text), m_report); }
    void LoadCountryTechs(const char* text)
    {
        m_countries.LoadCountryTechSettings(ParseTable(text), m_military, m_report);
    }
    // Turns one line of a group into ids, so that content and order are compared at once. The
    // group is used unchecked and must not be null.
    std::vector<int> Line(const CountryTechGroup* group, int line) const
    {
        std::vector<int> ids;
        for (const CountryTechSetting* tech : group->techVec[line]) {
            ids.push_back(tech->id);
        }
        return ids;
    }

    LogCapture m_log;
    CSettingsReport m_report;
    CMilitarySettings m_military;
    CGeneralSettings m_generals;
    CCountrySettings m_countries;
};

TEST_F(CountrySettingsTest, CountryIdsOutside1To99AreReportedAndLeftOut)
{
    m_countries.LoadCountrySettings(ParseTable(R"([
        {"Id": 1, "Name": "c1", "CavalryMod": 2}, {"Id": 99}, {"Id": 0}, {"Id": 100}])"),
                                    m_report);
    EXPECT_EQ(m_countries.GetCountrySetting(1)->cavalryMod, 2);
    EXPECT_NE(m_countries.GetCountrySetting(99), nullptr);
    EXPECT_EQ(m_countries.GetCountrySetting(0), nullptr);
    EXPECT_EQ(m_countries.GetCountrySetting(100), nullptr);
    EXPECT_EQ(m_report.Problems().size(), 2u);
}

// Type 9, level 2 has two rows, and the smaller id 7 answers although 20 comes first in the table.
// No row has a key for the land flag, so the loader works it out: set for building 20, clear for
// 30.
TEST_F(CountrySettingsTest, BuildingsByTypeAndLevelInIdOrderWithTheLandFlag)
{
    m_countries.LoadBuildingSettings(ParseTable(R"([
        {"Id": 20, "Type": 9, "Level": 2, "CityOnly": 1},
        {"Id": 7, "Type": 9, "Level": 2},
        {"Id": 30, "Type": 3, "Level": 1, "CountyOnly": 0}])"),
                                     m_report);
    EXPECT_EQ(m_countries.GetBuildingSettingByType(9, 2)->id, 7);
    EXPECT_EQ(m_countries.GetBuildingSettingByType(9, 3), nullptr);
    EXPECT_TRUE(m_countries.GetBuildingSetting(20)->cityOnly);
    EXPECT_TRUE(m_countries.GetBuildingSetting(20)->land);
    EXPECT_FALSE(m_countries.GetBuildingSetting(30)->land);
    EXPECT_FALSE(m_countries.GetBuildingSetting(30)->countyOnly);
}

// Row 802 has a type past the last one, and row 204 repeats level 3 of type 2. Both are reported
// and dropped, so the lookup by id does not find them either.
TEST_F(CountrySettingsTest, FacilityLevelVectors)
{
    m_countries.LoadFacilitySettings(ParseTable(R"([
        {"Id": 201, "Type": 2, "Level": 1},
        {"Id": 202, "Type": 2, "Level": 2, "NeedStageId": 4},
        {"Id": 203, "Type": 2, "Level": 3},
        {"Id": 802, "Type": 8, "Level": 1},
        {"Id": 204, "Type": 2, "Level": 3},
        {"Id": 701, "Type": 7, "Level": 2, "InnerCityNum": 3}])"),
                                     m_report);
    EXPECT_EQ(m_countries.GetFacilityMaxLevel(2), 3);
    EXPECT_EQ(m_countries.GetFacilitySetting(2, 0), nullptr);
    EXPECT_EQ(m_countries.GetFacilitySetting(2, 2)->needStageId, 4);
    EXPECT_EQ(m_countries.GetFacilitySetting(2, 4), nullptr);
    EXPECT_EQ(m_countries.GetFacilitySetting(2, -1), nullptr);
    // Type 7 has a row for level 2 but none for level 1. The gap gives null and does not shift
    // level 2 down.
    EXPECT_EQ(m_countries.GetFacilitySetting(7, 1), nullptr);
    EXPECT_EQ(m_countries.GetFacilitySetting(7, 2)->innerCityNum, 3);
    EXPECT_EQ(m_countries.GetFacilityMaxLevel(5), 0);
    EXPECT_EQ(m_countries.GetFacilitySettingById(802), nullptr);
    EXPECT_EQ(m_countries.GetFacilitySettingById(204), nullptr);
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_EQ(m_report.Problems()[0].id, 802);
    EXPECT_EQ(m_report.Problems()[1].id, 204);
}

// A row must set exactly one effect, whose amount becomes effectValue. Row 1 sets two, row 4 none,
// and type 39 in row 5 is one past the end, so these three are dropped. Row 2 passes because
// Buffid and EaseBuildRound do not count as effects, and row 3 because a negative amount does.
TEST_F(CountrySettingsTest, TechnologiesSetExactlyOneEffect)
{
    m_countries.LoadTechSettings(ParseTable(R"([
        {"Id": 1, "Type": 0, "Level": 1, "AddAttack": 5, "AddHP": 10},
        {"Id": 2, "Type": 0, "Level": 1, "BuffAdd": 3, "Buffid": 40, "EaseBuildRound": 1},
        {"Id": 3, "Type": 0, "Level": 2, "AddMobility": -1, "EffectArmy": [1, 2]},
        {"Id": 4, "Type": 1, "Level": 1},
        {"Id": 5, "Type": 39, "Level": 1, "AddHP": 1},
        {"Id": 6, "Type": 38, "Level": 2, "EasePopulation": 2}])"),
                                 m_report);
    EXPECT_EQ(m_countries.GetTechSetting(1), nullptr);
    EXPECT_EQ(m_countries.GetTechSetting(2)->effectValue, 3);
    EXPECT_EQ(m_countries.GetTechSetting(3)->effectValue, -1);
    EXPECT_EQ(m_countries.GetTechSetting(3)->effectArmy, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_countries.GetTechSetting(4), nullptr);
    EXPECT_EQ(m_countries.GetTechSetting(5), nullptr);
    EXPECT_EQ(m_countries.GetTechSettingByLevel(0, 1)->id, 2);
    EXPECT_EQ(m_countries.GetFirstLevelTechSetting(0)->id, 2);
    // The first level is the lowest one that has a row, here level 2, while asking for level 1
    // outright gives null.
    EXPECT_EQ(m_countries.GetFirstLevelTechSetting(38)->id, 6);
    EXPECT_EQ(m_countries.GetFirstLevelTechSetting(1), nullptr);
    EXPECT_EQ(m_countries.GetTechSettingByLevel(38, 1), nullptr);
    EXPECT_EQ(m_report.Problems().size(), 3u);
}

// BuffId 0 means no buff and is fine, but 77 has no row and is reported; card 8 is still kept,
// with a null buff. Friend is a number, not a flag: 2 makes a card friendly and 1 does not.
TEST_F(CountrySettingsTest, CardsByTypeTakeTheSmallestIdAndResolveTheirBuff)
{
    LoadBuffs(R"([{"Id": 9, "Type": 105}])");
    m_countries.LoadCardSettings(ParseTable(R"([
        {"Id": 12, "Type": 3, "BuffId": 9, "Friend": 2},
        {"Id": 4, "Type": 3, "BuffId": 0, "Friend": 1},
        {"Id": 8, "Type": 2, "BuffId": 77}])"),
                                 m_military, m_report);
    EXPECT_EQ(m_countries.GetCardSettingByType(3)->id, 4);
    EXPECT_EQ(m_countries.GetCardSettingByType(5), nullptr);
    EXPECT_EQ(m_countries.GetCardSetting(12)->buff->id, 9);
    EXPECT_TRUE(m_countries.GetCardSetting(12)->friendly);
    EXPECT_FALSE(m_countries.GetCardSetting(4)->friendly);
    EXPECT_EQ(m_countries.GetCardSetting(8)->buff, nullptr);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 8);
}

TEST_F(CountrySettingsTest, CountryTechnologyRowsAlternateBetweenTheTwoLines)
{
    LoadBuffs(R"([{"Id": 1, "Type": 38, "DamageNum": 10}])");
    LoadCountryTechs(R"([
        {"Id": 1, "Lv": 1, "BuffId": [1]}, {"Id": 2, "Lv": 1},
        {"Id": 3, "Lv": 2}, {"Id": 4, "Lv": 2},
        {"Id": 11, "Lv": 1, "Country": [5, 6]}, {"Id": 12, "Lv": 1, "Country": [5]}])");
    const CountryTechGroup* group = m_countries.GetCountryTechGroup(0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Line(group, 0), (std::vector<int>{1, 3}));
    EXPECT_EQ(Line(group, 1), (std::vector<int>{2, 4}));
    EXPECT_EQ(Line(m_countries.GetCountryTechGroup(5), 0), (std::vector<int>{11}));
    EXPECT_EQ(Line(m_countries.GetCountryTechGroup(5), 1), (std::vector<int>{12}));
    EXPECT_EQ(Line(m_countries.GetCountryTechGroup(6), 0), (std::vector<int>{11}));
    EXPECT_TRUE(m_countries.GetCountryTechGroup(6)->techVec[1].empty());
    // A country without rows of its own shares group 0, hence the same pointer.
    EXPECT_EQ(m_countries.GetCountryTechGroup(7), group);
    EXPECT_EQ(m_countries.GetCountryTechSetting(1)->buffs[0]->damageNum, 10);
    EXPECT_TRUE(m_report.Empty());
}

TEST_F(CountrySettingsTest, ACountryTechnologyOutOfTierOrderIsReportedAndLeftOutOfItsGroup)
{
    LoadCountryTechs(R"([{"Id": 3, "Lv": 2, "BuffId": [8]}, {"Id": 4, "Lv": 1}])");
    EXPECT_TRUE(m_countries.GetCountryTechGroup(0)->techVec[0].empty());
    EXPECT_EQ(Line(m_countries.GetCountryTechGroup(0), 1), (std::vector<int>{4}));
    EXPECT_TRUE(m_countries.GetCountryTechSetting(3)->buffs.empty());
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_NE(m_report.Problems()[0].message.find("BuffId 8"), std::string::npos);
    EXPECT_EQ(m_report.Problems()[1].id, 3);
}

// GoogleTest does not let TEST and TEST_F share a suite name, so this one has its own. Without a
// group 0 there is nothing to fall back on.
TEST(CountrySettingsGroups, NoGroupAtAllGivesNull)
{
    const CCountrySettings countries;
    EXPECT_EQ(countries.GetCountryTechGroup(0), nullptr);
    EXPECT_EQ(countries.GetCountryTechGroup(3), nullptr);
}

// The walk goes back from the last row and stops at the first whose Population is not above the
// given value, so the rows must be in rising order. For 110 it passes 120 and stops at 100, whose
// 10 percent becomes 0.10, or 0.05 for the computer. Below the lowest row the rate is 0.
TEST_F(CountrySettingsTest, PopulationTaxIsWalkedFromTheLastRow)
{
    m_countries.LoadPopulationTaxSettings(ParseTable(R"([
        {"Id": 1, "Population": 0, "LowerProduce": 0, "AiLowerProduce": 0},
        {"Id": 2, "Population": 100, "LowerProduce": 10, "AiLowerProduce": 5},
        {"Id": 3, "Population": 120, "LowerProduce": 30, "AiLowerProduce": 15}])"),
                                          m_report);
    const struct {
        int use = 0;
        bool computer = false;
        float rate = 0;
    } cases[] = {{110, false, 0.10f}, {110, true, 0.05f}, {99, false, 0.0f},
                 {120, false, 0.30f}, {500, true, 0.15f}, {-5, false, 0.0f}};
    for (const auto& test : cases) {
        EXPECT_FLOAT_EQ(m_countries.GetPopulationTaxRate(test.use, test.computer), test.rate) << test.use;
    }
    EXPECT_FLOAT_EQ(CCountrySettings().GetPopulationTaxRate(110, false), 0.0f);
}

// A wonder takes its buff through a skill that must have exactly one. Skill 61 has two and 62 has
// no row, so wonders 2 and 3 are reported and kept with a null buff. Country 4 is listed twice,
// and the later wonder wins.
TEST_F(CountrySettingsTest, WondersTakeTheSingleBuffOfTheirSkill)
{
    LoadBuffs(R"([{"Id": 1, "Type": 49, "DamageNum": 2}, {"Id": 2, "Type": 50}])");
    m_generals.LoadSkillSettings(ParseTable(R"([
        {"Id": 60, "Type": 0, "BuffId": [1]}, {"Id": 61, "Type": 0, "BuffId": [1, 2]}])"),
                                 m_military, m_report);
    m_countries.LoadWonderSettings(ParseTable(R"([
        {"Id": 1, "SkillId": 60, "Country": [3, 4]},
        {"Id": 2, "SkillId": 61, "Country": [5]},
        {"Id": 3, "SkillId": 62},
        {"Id": 4, "SkillId": 60, "Country": [4]}])"),
                                   m_generals, m_report);
    EXPECT_EQ(m_countries.GetWonderSetting(1)->buff->damageNum, 2);
    EXPECT_EQ(m_countries.GetWonderSetting(2)->buff, nullptr);
    EXPECT_EQ(m_countries.GetWonderSetting(3)->buff, nullptr);
    EXPECT_EQ(m_countries.GetWonderSettingByCountry(3)->id, 1);
    EXPECT_EQ(m_countries.GetWonderSettingByCountry(4)->id, 4);
    EXPECT_EQ(m_countries.GetWonderSettingByCountry(6), nullptr);
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_EQ(m_report.Problems()[0].id, 2);
    EXPECT_EQ(m_report.Problems()[1].id, 3);
}

// EXPECT_DEATH runs the call in a child process and looks for the text in its error output.
// Facility types run from 1 to 7 and technology types from 0 to 38, so the values here sit just
// outside. An unknown level gives null instead.
TEST(CountrySettingsDeathTest, TypesOutsideTheirRangeAreProgrammingErrors)
{
    const CCountrySettings countries;
    EXPECT_DEATH(countries.GetFacilitySetting(8, 1), "FACILITY_NUMS");
    EXPECT_DEATH(countries.GetFacilityMaxLevel(0), "FACILITY_NUMS");
    EXPECT_DEATH(countries.GetTechSettingByLevel(39, 1), "TECH_TYPE_NUM");
    EXPECT_DEATH(countries.GetFirstLevelTechSetting(-1), "TECH_TYPE_NUM");
}

} // namespace
