/*
 * Feeds the campaign tables small JSON or XML texts and checks what the getters hand back.
 * ParseTable turns a text into rows, a Load method stores them and writes what it objects to into
 * the settings report, and the tests then look at both. Tables that point at others have an order:
 * stages before the campaigns and cities that name them, conquests before their countries,
 * generals before the products.
 */
#include "framework/data/CampaignSettings.h"

#include "framework/data/GeneralSettings.h"
#include "framework/data/SettingsReport.h"
#include "tests/framework/data/SettingsText.h"
#include "utility/RapidXml.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class CampaignSettingsTest : public ::testing::Test {
protected:
    LogCapture m_log;
    CSettingsReport m_report;
    CGeneralSettings m_generals;
    CCampaignSettings m_campaigns;
};

// Campaigns and cities write their own id into the stages they list, so the stages have to be
// loaded first. Where two campaigns list a stage, the later one wins: stage 2 is in both 10 and 11
// and ends with 11.
TEST_F(CampaignSettingsTest, StagesLearnTheirCampaignAndCity)
{
    m_campaigns.LoadStageSettings(ParseTable(R"([
        {"Id": 1, "Type": 1, "PrizeItemId": [201, 2]}, {"Id": 2, "Type": 1}, {"Id": 3, "Type": 4},
        {"Id": 4, "Type": 5}, {"Id": 5, "Type": 4}])"),
                                  m_report);
    // Stage 9 has no row. That is the one problem expected, filed under campaign 11, which is
    // still stored.
    m_campaigns.LoadCampaignSettings(ParseTable(R"([
        {"Id": 10, "StageId": [1, 2]}, {"Id": 11, "StageId": [2, 9], "Open": 1}])"),
                                     m_report);
    // StageId 0 counts as no stage and is not reported.
    m_campaigns.LoadCitySettings(ParseTable(R"([
        {"Id": 30, "StageId": 3, "Visible": true}, {"Id": 31, "StageId": 0, "Visible": false}])"),
                                 m_report);
    // A stage without a campaign holds -1, but one without a city holds 0, so "none" is tested
    // differently for the two fields.
    const struct {
        int stage = 0;
        int campaign = 0;
        int city = 0;
    } cases[] = {{1, 10, 0}, {2, 11, 0}, {3, -1, 30}, {4, -1, 0}};
    for (const auto& test : cases) {
        EXPECT_EQ(m_campaigns.GetStageSetting(test.stage)->campaign, test.campaign) << test.stage;
        EXPECT_EQ(m_campaigns.GetStageSetting(test.stage)->city, test.city) << test.stage;
    }
    EXPECT_EQ(m_campaigns.GetStageSetting(1)->prizeItemId, (IntPairList{{201, 2}}));
    ASSERT_EQ(m_campaigns.GetExpeditionStages().size(), 2u);
    EXPECT_EQ(m_campaigns.GetExpeditionStages()[1]->id, 5);
    EXPECT_EQ(m_campaigns.GetTwoPlayerStages().size(), 1u);
    EXPECT_TRUE(m_campaigns.GetCampaignSetting(11)->open);
    EXPECT_EQ(m_campaigns.GetCitySetting(30)->visible, 1);
    EXPECT_EQ(m_campaigns.GetCitySetting(31)->visible, 0);
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 11);
}

// An index is the row's place in the table, not a rank by id. An index below zero or equal to the
// count gives null.
TEST_F(CampaignSettingsTest, CampaignsAndConquestsByIndex)
{
    m_campaigns.LoadCampaignSettings(ParseTable(R"([{"Id": 7}, {"Id": 3}])"), m_report);
    m_campaigns.LoadConquerSettings(ParseTable(R"([{"Id": 2, "Name": "north"}])"), m_report);
    EXPECT_EQ(m_campaigns.GetCampaignCount(), 2);
    EXPECT_EQ(m_campaigns.GetCampaignSettingByIndex(0)->id, 7);
    EXPECT_EQ(m_campaigns.GetCampaignSettingByIndex(1)->id, 3);
    EXPECT_EQ(m_campaigns.GetCampaignSettingByIndex(-1), nullptr);
    EXPECT_EQ(m_campaigns.GetCampaignSettingByIndex(2), nullptr);
    EXPECT_EQ(m_campaigns.GetConquerSettingByIndex(0)->name, "north");
    EXPECT_EQ(m_campaigns.GetConquerSettingByIndex(1), nullptr);
}

TEST_F(CampaignSettingsTest, ConquestsAreFoundByIdWhateverTheirListPosition)
{
    // Ids with gaps and out of order: the list keeps the table's order, lookups go by id.
    m_campaigns.LoadConquerSettings(ParseTable(R"([{"Id": 5, "Name": "east"}, {"Id": 2, "Name": "west"},
                                                  {"Id": 9, "Name": "isles"}])"),
                                    m_report);
    // Country 3 appears under conquests 9 and 2, so the lookup needs both ids.
    m_campaigns.LoadConquerCountrySettings(ParseTable(R"([
        {"Id": 1, "ConquestId": 9, "CountryId": 3, "Camp": 4}, {"Id": 2, "ConquestId": 2, "CountryId": 3, "Camp": 1}])"),
                                           m_report);
    // A null name marks an id that must not be found. Ids 0 and 1 are here because they are valid
    // list positions: a lookup that mixed up id and index would return east or west for them.
    const struct {
        int id = 0;
        int index = 0;
        const char* name = nullptr;
    } cases[] = {{5, 0, "east"}, {2, 1, "west"}, {9, 2, "isles"}, {1, -1, nullptr}, {3, -1, nullptr}, {0, -1, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_campaigns.GetConquerIndex(c.id), c.index) << c.id;
        const ConquerSetting* conquest = m_campaigns.GetConquerSetting(c.id);
        if (!c.name) {
            EXPECT_EQ(conquest, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(conquest, nullptr) << c.id;
        EXPECT_EQ(conquest->name, c.name);
        EXPECT_EQ(m_campaigns.GetConquerSettingByIndex(c.index), conquest);
    }
    ASSERT_NE(m_campaigns.GetConquerCountrySetting(9, 3), nullptr);
    EXPECT_EQ(m_campaigns.GetConquerCountrySetting(9, 3)->camp, 4);
    EXPECT_EQ(m_campaigns.GetConquerCountrySetting(2, 3)->camp, 1);
    EXPECT_EQ(m_campaigns.GetConquerCountrySetting(3, 3), nullptr);
    EXPECT_TRUE(m_report.Problems().empty());
}

// Event is a flat list of round and event id pairs: [3, 17, 5, 18, 5, 19] puts event 17 in round 3
// and both 18 and 19 in round 5. Event 18 has no row, which goes unreported, and round 5 gives 19.
// Country row 2 names conquest 2, which was not loaded, so it is reported and left out.
TEST_F(CampaignSettingsTest, ConquestCountriesAndTheirEventsByRound)
{
    m_campaigns.LoadConquerSettings(ParseTable(R"([{"Id": 1}])"), m_report);
    m_campaigns.LoadConquerCountrySettings(ParseTable(R"([
        {"Id": 1, "ConquestId": 1, "CountryId": 4, "Event": [3, 17, 5, 18, 5, 19], "PrizeItems": [102, 50]},
        {"Id": 2, "ConquestId": 2, "CountryId": 4},
        {"Id": 3, "ConquestId": 1, "CountryId": 6, "Star": 2}])"),
                                           m_report);
    m_campaigns.LoadConquerEventSettings(ParseTable(R"([
        {"Id": 17, "Type": 1, "Num": 300}, {"Id": 19, "Type": 2}])"),
                                         m_report);
    const ConquerCountrySetting* country = m_campaigns.GetConquerCountrySetting(1, 4);
    ASSERT_NE(country, nullptr);
    EXPECT_EQ(country->generalSlots, 8);
    EXPECT_EQ(country->prizeItems, (IntPairList{{102, 50}}));
    EXPECT_EQ(m_campaigns.GetConquerCountrySetting(1, 6)->star, 2);
    EXPECT_EQ(m_campaigns.GetConquerCountrySetting(2, 4), nullptr);
    const struct {
        int conquest = 0;
        int country = 0;
        int round = 0;
        int event = 0;
    } cases[] = {{1, 4, 3, 17}, {1, 4, 5, 19}, {1, 4, 4, 0}, {1, 6, 3, 0}, {1, 9, 3, 0}, {2, 4, 3, 0}};
    for (const auto& test : cases) {
        const ConquerEventSetting* event = m_campaigns.GetConquerEventSetting(test.conquest, test.country, test.round);
        EXPECT_EQ(event ? event->id : 0, test.event) << test.country << " round " << test.round;
    }
    ASSERT_EQ(m_report.Problems().size(), 1u);
    EXPECT_EQ(m_report.Problems()[0].id, 2);
}

// Max belongs to its range, so 999 is still grade 1, and 3000 falls in grade 2. A score outside
// the ranges takes the last row, whether above them like 200000 or below them like -4. Without
// rows the answer is null.
TEST_F(CampaignSettingsTest, ConquestGradesAndScores)
{
    m_campaigns.LoadConquerPrizeSettings(ParseTable(R"([
        {"Id": 1, "Min": 0, "Max": 999, "Override": 1.0},
        {"Id": 2, "Min": 1000, "Max": 4999, "Override": 1.5},
        {"Id": 3, "Min": 5000, "Max": 99999, "Override": 2.0}])"),
                                         m_report);
    m_campaigns.LoadConquerScoreSettings(ParseTable(R"([{"Id": 1, "Num": 2, "Override": 1.2}])"), m_report);
    EXPECT_EQ(m_campaigns.GetConquerPrizeSetting(3000)->id, 2);
    EXPECT_EQ(m_campaigns.GetConquerPrizeSetting(200000)->id, 3);
    EXPECT_EQ(m_campaigns.GetConquerPrizeSetting(-4)->id, 3);
    EXPECT_FLOAT_EQ(m_campaigns.GetConquerPrizeSetting(999)->override, 1.0f);
    // Looked up by Num, not by Id: the row with Id 1 answers for 2, and 3 has no fallback.
    EXPECT_FLOAT_EQ(m_campaigns.GetConquerScoreSetting(2)->override, 1.2f);
    EXPECT_EQ(m_campaigns.GetConquerScoreSetting(3), nullptr);
    EXPECT_EQ(CCampaignSettings().GetConquerPrizeSetting(5), nullptr);
    EXPECT_TRUE(m_report.Empty());
}

// The generals come first, since the product loader looks up PrizeGeneralId among them and sets
// noSeat on the general it finds.
TEST_F(CampaignSettingsTest, ProductsForceTheirSeatAndMarkTheirGeneral)
{
    m_generals.LoadGeneralSettings(ParseTable(R"([{"Id": 9}])"), m_report);
    m_campaigns.LoadPaySettings(ParseTable(R"([
        {"Id": 1, "Medals": 500, "Seat": 2, "Dollars": 0.99, "Rmb": 6.0},
        {"Id": 2, "Seat": 2, "Dollars": 1},
        {"Id": 3, "PrizeGeneralId": 9, "Seat": 4},
        {"Id": 4, "PrizeGeneralId": 8}])"),
                                m_generals, m_report);
    // Product 1 asks for seat 2 but is given 0, so seat 2 below belongs to product 2. Product 3
    // loses its seat 4 in the same way, and neither change is reported.
    EXPECT_EQ(m_campaigns.GetPaySetting(1)->seat, 0);
    // Prices are kept as text with two decimals, so 6.0 becomes 6.00. The whole number 1 of
    // product 2 is not accepted as a price: it turns into 0.00 and is reported.
    EXPECT_EQ(m_campaigns.GetPaySetting(1)->dollars, "0.99");
    EXPECT_EQ(m_campaigns.GetPaySetting(1)->rmb, "6.00");
    EXPECT_EQ(m_campaigns.GetPaySetting(2)->dollars, "0.00");
    EXPECT_EQ(m_campaigns.GetPaySettingBySeat(2)->id, 2);
    EXPECT_EQ(m_campaigns.GetPaySettingBySeat(4), nullptr);
    EXPECT_EQ(m_campaigns.GetPaySettingByPrizeGeneral(9)->id, 3);
    EXPECT_TRUE(m_generals.GetGeneralSetting(9)->noSeat);
    ASSERT_EQ(m_report.Problems().size(), 2u);
    EXPECT_EQ(m_report.Problems()[0].id, 2);
    EXPECT_NE(m_report.Problems()[0].message.find("Dollars"), std::string::npos);
    EXPECT_EQ(m_report.Problems()[1].id, 4);
}

// The list is sorted by id, so 2 comes before 8 whatever the table's order. A flag that is left
// out reads as 0.
TEST_F(CampaignSettingsTest, AchievementsInIdOrder)
{
    m_campaigns.LoadAchievementSettings(ParseTable(R"([
        {"Id": 8, "InitVisible": true, "PrizeItemId": [201, 1]}, {"Id": 2}])"),
                                        m_report);
    const std::vector<const AchievementSetting*> achievements = m_campaigns.GetAchievementSettings();
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0]->id, 2);
    EXPECT_EQ(achievements[1]->initVisible, 1);
    EXPECT_EQ(achievements[0]->initVisible, 0);
}

// PrizeItemNum is split into an item id and a count. With three numbers, or with the key missing,
// the row is dropped and reported, and the lookup gives null.
TEST_F(CampaignSettingsTest, MissionLevelsNeedAPrizeOfTwoIntegers)
{
    m_campaigns.LoadMissionLevelSettings(ParseTable(R"([
        {"Id": 1, "PrizeItemNum": [601, 2], "Seat": [1, 3]},
        {"Id": 2, "PrizeItemNum": [601, 2, 3]},
        {"Id": 3}])"),
                                         m_report);
    EXPECT_EQ(m_campaigns.GetMissionLevelSetting(1)->prizeItem, 601);
    EXPECT_EQ(m_campaigns.GetMissionLevelSetting(1)->prizeCount, 2);
    EXPECT_EQ(m_campaigns.GetMissionLevelSetting(1)->seat, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_campaigns.GetMissionLevelSetting(2), nullptr);
    EXPECT_EQ(m_campaigns.GetMissionLevelSetting(3), nullptr);
    EXPECT_EQ(m_report.Problems().size(), 2u);
}

// The draw is random, so the test checks that each result is one of the loaded rows and does not
// ask for both to turn up, which could fail by chance. An empty list gives null.
TEST_F(CampaignSettingsTest, RandomMissionTypeComesFromTheList)
{
    EXPECT_EQ(m_campaigns.GetRandomMissionType(), nullptr);
    m_campaigns.LoadMissionTypeSettings(ParseTable(R"([{"Id": 1, "SkillType": [2]}, {"Id": 2}])"), m_report);
    for (int draw = 0; draw < 20; ++draw) {
        const MissionTypeSetting* mission = m_campaigns.GetRandomMissionType();
        ASSERT_NE(mission, nullptr);
        EXPECT_TRUE(mission->id == 1 || mission->id == 2);
    }
}

// For a repeated id the first entry stays, so id 4 keeps 1900 and not 1950. A missing attribute
// reads as 0, as with the country of id 6.
TEST_F(CampaignSettingsTest, ShareCampaignsKeepTheFirstEntryOfAnIdAndOutliveRelease)
{
    CXmlDocument document;
    ASSERT_TRUE(document.Parse(XmlText(R"(<ShareAppCampaign>
        <c id="4" year="1900" country="1" enemy="2"/><c id="4" year="1950"/><c id="6"/></ShareAppCampaign>)")));
    m_campaigns.LoadShareAppCampaigns(document, document.FirstChild(), m_report);
    m_campaigns.Release();
    ASSERT_NE(m_campaigns.GetShareAppCampaign(4), nullptr);
    EXPECT_EQ(m_campaigns.GetShareAppCampaign(4)->year, 1900);
    EXPECT_EQ(m_campaigns.GetShareAppCampaign(4)->enemy, 2);
    EXPECT_EQ(m_campaigns.GetShareAppCampaign(6)->country, 0);
    EXPECT_EQ(m_campaigns.GetShareAppCampaign(5), nullptr);
}

} // namespace
