/*
 * Loads the shipped settings tables, a smaller set cut from them, both packed bundles and
 * deliberately damaged tables, and compares what the loader and the checker report with what is
 * expected. Each load goes through CSettingsTables::LoadTables with a callback that returns the
 * text of a table by its logical name, so the same loading code runs over source files, cut texts
 * and sealed bundle files. CheckSettingsTables must come after the load, because it looks at the
 * tables the load filled. The FullSampleSet tests share one set of tables and only read it; the
 * other tests build their own.
 */
#include "framework/data/SettingsCheck.h"
#include "framework/data/SettingsReport.h"
#include "tools/pack/SettingsSubset.h"
#include "framework/data/SettingsTables.h"
#include "framework/data/format/SettingsFile.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

// The copy includes the terminating zero, hence size + 1, because the loader gets a bare pointer
// without a length. An empty text still gives a one-byte buffer and not null, so a caller that
// means "no such table" has to return null itself.
std::unique_ptr<char[]> Plaintext(const std::string& text)
{
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// The logical name doubles as the path below the data folder, so "json/PaySettings.json" is read
// from the json folder there.
std::string SourceText(const std::string& logicalName)
{
    return ReadWholeFile(std::string(HEXMARCH_DATA_DIR) + "/" + logicalName);
}

// Reads the tables straight from the data sources (data/json, data/config).
std::unique_ptr<char[]> ReadSource(const char* logicalName)
{
    const std::string text = SourceText(logicalName);
    // Null is the callback's way to say that a table does not exist. An empty text is treated the
    // same, so an empty source is reported as missing and not parsed.
    return text.empty() ? nullptr : Plaintext(text);
}

// A source table with one more row.
std::string WithRow(const std::string& logicalName, const std::string& row)
{
    // Everything from the last bracket on is cut, then the row and a new bracket are added:
    // [{"Id": 1}] with {"Id": 2} becomes [{"Id": 1}, {"Id": 2}]. The table must already hold a
    // row, or the comma would follow the opening bracket directly. A text without any closing
    // bracket makes resize throw, since rfind then returns npos.
    std::string text = SourceText(logicalName);
    text.resize(text.rfind(']'));
    return text + ", " + row + "]";
}

// A source table without the rows whose key has that value.
std::string WithoutRows(const std::string& logicalName, const char* key, int value)
{
    rapidjson::Document document;
    document.Parse(SourceText(logicalName).c_str());
    // The document is itself the root value, so erasing through this reference changes what is
    // written out below. Every row must hold the key as an integer, because rapidjson asserts on
    // an absent member or another type.
    rapidjson::Value& rows = document;
    for (auto row = rows.Begin(); row != rows.End();) {
        // Erase moves the later rows down and returns the position of the row after the erased
        // one, so the iterator may step forward only when nothing was erased. Stepping in both
        // cases would skip the second of two neighbouring matches. End() is asked again on each
        // pass because it moves with each erased row.
        row = (*row)[key].GetInt() == value ? rows.Erase(row) : row + 1;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// The full set is loaded once for all tests of this fixture. They share the tables and run in no
// promised order, so a test must not change them.
class FullSampleSet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_tables = new CSettingsTables;
        // Problems found here do not stop the suite. They stay in the shared report, which
        // LoadsWithoutAProblemAndPassesTheCheck examines, so when the load fails that test shows
        // the cause while others may fail only as a consequence.
        s_tables->LoadTables(ReadSource, s_loadReport);
    }
    static void TearDownTestSuite()
    {
        delete s_tables;
        s_tables = nullptr;
    }

    static CSettingsTables* s_tables;
    static CSettingsReport s_loadReport;
};
CSettingsTables* FullSampleSet::s_tables = nullptr;
CSettingsReport FullSampleSet::s_loadReport;

TEST_F(FullSampleSet, LoadsWithoutAProblemAndPassesTheCheck)
{
    EXPECT_TRUE(s_loadReport.Empty()) << s_loadReport.Text();
    // The check gets a report of its own, so a failure tells whether the load or the cross-table
    // check found the problem.
    CSettingsReport report;
    CheckSettingsTables(*s_tables, report);
    EXPECT_TRUE(report.Empty()) << report.Text();
}

// These are lower bounds for most content, so that rows can be added freely, and exact values
// where the set of types or the count is fixed.
TEST_F(FullSampleSet, HoldsEnoughForRealBattles)
{
    const CSettingsTables& t = *s_tables;
    int playable = 0;
    for (const auto& [id, country] : t.GetCountrySettings()) {
        // A country counts as playable here when it has a wonder of its own.
        playable += t.GetWonderSettingByCountry(id) ? 1 : 0;
    }
    EXPECT_GE(playable, 4);
    for (int type = ARMY_TYPE_FIRST; type <= ARMY_TYPE_LAST; ++type) {
        EXPECT_GE(t.GetArmyMaxLevel(type), 2) << "army type " << type;
    }
    std::set<int> armyTypes;
    for (const auto& [id, army] : t.GetArmySettings()) {
        armyTypes.insert(army->type);
    }
    // Comparing whole sets fails both when one of the types 1 to 6 has no army and when an army
    // has a type outside them.
    EXPECT_EQ(armyTypes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    for (int type = 1; type <= 9; ++type) {
        EXPECT_NE(t.GetBuildingSettingByType(type, 1), nullptr) << "building type " << type;
    }
    for (int type = FACILITY_FIRST; type <= FACILITY_LAST; ++type) {
        EXPECT_GE(t.GetFacilityMaxLevel(type), 3) << "facility type " << type;
    }
    EXPECT_EQ(t.GetFortificationSettings().size(), 4u);
    for (int type = 1; type <= 6; ++type) {
        EXPECT_NE(t.GetCardSettingByType(type), nullptr) << "card type " << type;
    }
    int generalsWithSkills = 0;
    for (const GeneralSetting* general : t.GetGeneralList()) {
        generalsWithSkills += general->skills.empty() ? 0 : 1;
    }
    EXPECT_GE(generalsWithSkills, 8);
    // The bound counts princesses by their first level, so further levels of the same princess do
    // not help to reach it.
    EXPECT_GE(t.GetFirstLevelPrincessSettings().size(), 3u);
    for (const int item : {101, 102, 201, 202, 301, 401, 402, 501, 502, 503, 601, 602}) {
        EXPECT_NE(t.GetItemSetting(item), nullptr) << "item " << item;
    }
    std::set<int> equipmentBuffs;
    std::set<int> exchangedItems;
    for (const EquipmentSetting* equipment : t.GetEquipmentList()) {
        if (equipment->buff) {
            equipmentBuffs.insert(equipment->buff->type);
        }
        // Only the item of each pair matters here; the count is left out. The set drops
        // duplicates, so several pieces of equipment may exchange for the same item.
        for (const auto& [item, count] : equipment->itemChange) {
            exchangedItems.insert(item);
        }
    }
    // Buff types 98 and 99 must both occur but others may occur too, whereas the exchanged items
    // must be exactly 401 and 402.
    EXPECT_TRUE(equipmentBuffs.count(98) && equipmentBuffs.count(99));
    EXPECT_EQ(exchangedItems, (std::set<int>{401, 402}));
    EXPECT_GE(t.GetCampaignCount(), 2);
    EXPECT_FALSE(t.GetExpeditionStages().empty());
    EXPECT_FALSE(t.GetTwoPlayerStages().empty());
    const ConquerSetting* conquest = t.GetConquerSettingByIndex(0);
    // This has to be an ASSERT, since the next line reads through the pointer.
    ASSERT_NE(conquest, nullptr);
    EXPECT_GE(conquest->countries.size(), 4u);
    EXPECT_FALSE(t.GetConquerPrizeList().empty());
    EXPECT_FALSE(t.GetConquerScoreList().empty());
    EXPECT_FALSE(t.GetConquerEventSettings().empty());
    EXPECT_FALSE(t.GetCityList().empty());
    EXPECT_FALSE(t.GetAchievementSettings().empty());
    EXPECT_FALSE(t.GetMissionTypeList().empty());
    EXPECT_FALSE(t.GetMissionLevelSettings().empty());
    EXPECT_FALSE(t.GetPayList().empty());
    EXPECT_NE(t.GetMapDef(1), nullptr);
    EXPECT_GT(t.GetTerrainMovementCost(0), 0);
    EXPECT_FALSE(t.GetMapTerrainDef(0)->images.empty());
    EXPECT_NE(t.GetDialogueDef(1), nullptr);
    EXPECT_NE(t.GetStrategyGroupDef(1), nullptr);
}

// Mean damage of one strike before terrain, generals and technologies: the mean attack roll
// through the defence divisor, times the damage percent of the two modes.
double MeanStrike(const CSettingsTables& t, const ArmySetting& striker, const ArmySetting& target)
{
    // The formula is the midpoint between damageInterval percent of the attack and the full
    // attack. With attack 40 and damageInterval 80 that is 40 * 180 / 200 = 36, halfway between 32
    // and 40. Against defence 25 it becomes 36 * 100 / 125 = 28.8, and a damage percent of 150
    // raises it to 43.2.
    const double roll = striker.attack * (100.0 + striker.damageInterval) / 200.0;
    return roll * 100.0 / (target.defense + 100) * t.GetDamagePercent(striker.attackMode, target.defenseMode) / 100.0;
}

// Balance that lets battles between computer players end: any land army brings down any other
// land army in a few turns of strikes, infantry and guns a small city's garrison too; a small city
// pays for an army every other turn.
TEST_F(FullSampleSet, FightsAndSiegesEndInAFewStrikes)
{
    const CSettingsTables& t = *s_tables;
    // The garrison is reached through the building: type 9 at level 1 names the army that defends
    // it.
    const ArmySetting* smallGarrison = t.GetArmySetting(t.GetBuildingSettingByType(9, 1)->armyId);
    ASSERT_NE(smallGarrison, nullptr);
    for (const auto& [strikerId, striker] : t.GetArmySettings()) {
        // Types 1 to 3 are the land armies of this test. Rows of other types are passed over both
        // as strikers and as targets.
        if (striker->type < 1 || striker->type > 3) {
            continue;
        }
        for (const auto& [targetId, target] : t.GetArmySettings()) {
            if (target->type >= 1 && target->type <= 3) {
                // Hit points divided by the mean strike give the mean number of strikes needed:
                // 200 points at 28.8 a strike take about 6.9, within the limit of 10. The division
                // is in floating point, so a pairing that does no damage gives infinity and fails
                // the limit instead of stopping the test. Every ordered pair is tried, an army
                // against itself included.
                EXPECT_LE(target->hp / MeanStrike(t, *striker, *target), 10.0)
                    << striker->name << " against " << target->name;
            }
        }
        // Cavalry rides down armies; infantry and guns take cities.
        if (striker->type != 2) {
            EXPECT_LE(smallGarrison->hp / MeanStrike(t, *striker, *smallGarrison), 12.0) << striker->name;
        }
    }
    // Level 1 is the poorest case for the city. Two turns of its output must cover the cost of
    // army number 1 of country 1, in material and in industry separately, so a surplus of one
    // cannot make up for a lack of the other.
    const FacilitySetting* centre = t.GetFacilitySetting(7, 1);
    const ArmySetting* militia = t.GetArmySettingByCountry(1, 1);
    EXPECT_GE(2 * centre->produceStageMaterial, militia->stageCostMaterial);
    EXPECT_GE(2 * centre->produceStageIndustry, militia->stageCostIndustry);
}

// The getters on the shipped data, with the rules that are easy to get wrong.
TEST_F(FullSampleSet, AnswersItsGetters)
{
    const CSettingsTables& t = *s_tables;
    // Each entry asks for an army number and a country. A null name means that the country must
    // get no army for that number. The same number can lead to different rows: 2 gives Musketeers
    // to country 1 but Fusiliers to countries 2 and 5, while 37 gives Transports to countries 0
    // and 3 alike.
    const struct {
        int army = 0;
        int country = 0;
        const char* name = nullptr;
    } armies[] = {
        {2, 1, "Musketeers"}, {2, 2, "Fusiliers"},      {2, 5, "Fusiliers"},   {15, 3, "Winged Lancers"},
        {15, 4, "Lancers"},   {37, 0, "Transports"},    {37, 3, "Transports"}, {41, 37, "City Garrison"},
        {2, 37, nullptr},     {42, 38, "Wonder Works"}, {12, 1, nullptr},
    };
    for (const auto& test : armies) {
        const ArmySetting* army = t.GetArmySettingByCountry(test.army, test.country);
        // A null on either side turns into "none", so an expected absence compares equal and an
        // unexpected one prints a readable difference instead of being dereferenced.
        EXPECT_EQ(army ? army->name : "none", test.name ? test.name : "none") << test.army << " for " << test.country;
    }
    // This id is the same one that building type 9 at level 6 names further down, so both ways
    // lead to one garrison row.
    EXPECT_EQ(t.GetArmySettingByCountry(41, 1)->id, 4106);
    EXPECT_EQ(t.GetDamagePercent(2, 3), 150);
    EXPECT_EQ(t.GetDamagePercent(1, 4), 40);
    EXPECT_EQ(t.GetDamagePercent(0, 6), 100);
    EXPECT_FLOAT_EQ(t.GetPopulationTaxRate(110, false), 0.15f);
    EXPECT_FLOAT_EQ(t.GetPopulationTaxRate(110, true), 0.05f);
    EXPECT_FLOAT_EQ(t.GetPopulationTaxRate(79, false), 0.0f);
    EXPECT_EQ(t.GetFacilityMaxLevel(7), 6);
    EXPECT_EQ(t.GetBuildingSettingByType(9, 6)->armyId, 4106);
    // Levels are linked through ids: the upgradeId of level 2 must be the id of the row that holds
    // level 3. Skills are linked by pointer instead, as the check of upgrade below shows.
    EXPECT_EQ(t.GetTechSettingByLevel(0, 2)->upgradeId, t.GetTechSettingByLevel(0, 3)->id);
    EXPECT_EQ(t.GetFirstLevelTechSetting(38)->level, 1);
    EXPECT_EQ(t.GetCountryTechGroup(3)->techVec[1][4]->id, 5110);
    // The pointers are compared, so country 1 must get the very same group as country 0 and not an
    // equal copy. Country 3 above has an entry with an id of its own.
    EXPECT_EQ(t.GetCountryTechGroup(1), t.GetCountryTechGroup(0));
    EXPECT_EQ(t.GetCountryTechGroup(1)->techVec[0][2]->id, 5005);
    EXPECT_EQ(t.GetCountryTechSetting(5005)->unlockedArmy, 6);
    EXPECT_EQ(t.GetSkillSettingByLevel(10, 1)->upgrade, t.GetSkillSettingByLevel(10, 2));
    EXPECT_EQ(t.GetMaxSkillLevel(35), 3);
    EXPECT_TRUE(t.GetGeneralSetting(9)->noSeat);
    EXPECT_FALSE(t.GetGeneralSetting(1)->noSeat);
    EXPECT_EQ(t.GetPaySetting(4)->dollars, "0.99");
    EXPECT_EQ(t.GetStageSetting(4)->campaign, 2);
    EXPECT_EQ(t.GetStageSetting(114)->city, 12);
    EXPECT_EQ(t.GetStageSetting(111)->city, 11);
    EXPECT_NE(t.GetConquerEventSetting(1, 2, 10), nullptr);
    // Changing only the last argument from 10 to 11 must give null, so the lookup may not settle
    // for the nearest event.
    EXPECT_EQ(t.GetConquerEventSetting(1, 2, 11), nullptr);
    EXPECT_EQ(t.GetMotionDef("Lancers")->name, "Lancers");
    // The country takes part in the choice: army 14 moves as "Dragoons 1" for country 3 and as
    // "Dragoons" for country 1.
    EXPECT_EQ(t.GetArmyMotionDef(*t.GetArmySetting(14), t.GetCountrySetting(3))->name, "Dragoons 1");
    EXPECT_EQ(t.GetArmyMotionDef(*t.GetArmySetting(14), t.GetCountrySetting(1))->name, "Dragoons");
    EXPECT_EQ(t.GetArmyArrayDef(*t.GetArmySetting(6))->name, "Guards");
    // Array and strength are chosen independently of each other. Army 32 gets the array "Default"
    // but the strength "Navy", while army 4201 gets "Default" for its strength.
    EXPECT_EQ(t.GetArmyArrayDef(*t.GetArmySetting(32))->name, "Default");
    EXPECT_EQ(t.GetArmyStrengthDef(*t.GetArmySetting(32))->name, "Navy");
    EXPECT_EQ(t.GetArmyStrengthDef(*t.GetArmySetting(4201))->name, "Default");
}

TEST(MinimalSampleSet, IsASmallerSetThatPassesTheCheck)
{
    CSettingsSubset subset;
    // The subset must be parsed before the load, because the callback below uses it for each table
    // asked for. Going on without it would only produce follow-on failures.
    ASSERT_TRUE(subset.Parse(SourceText("minimal.json").c_str()));
    CSettingsTables tables;
    CSettingsReport report;
    tables.LoadTables(
        [&](const char* logicalName) -> std::unique_ptr<char[]> {
            std::string cut;
            // An ASSERT cannot stand here, since it returns without a value and the lambda has to
            // return a buffer. A failed cut is therefore recorded with the table's name and the
            // load goes on.
            EXPECT_TRUE(subset.Apply(logicalName, SourceText(logicalName), cut)) << logicalName;
            return Plaintext(cut);
        },
        report);
    // The check adds to the report that the load used, so one emptiness test covers both.
    CheckSettingsTables(tables, report);
    EXPECT_TRUE(report.Empty()) << report.Text();
    // The exact counts show that the cut really took place; the full set would pass the check as
    // well.
    EXPECT_EQ(tables.GetCountrySettings().size(), 2u);
    EXPECT_EQ(tables.GetGeneralList().size(), 4u);
    EXPECT_EQ(tables.GetCampaignCount(), 1);
    EXPECT_NE(tables.GetArmySettingByCountry(ARMY_SEA_TRANSPORT, 0), nullptr);
    EXPECT_EQ(tables.GetFortificationSettings().size(), 4u);
}

// The build packs both sets into their bundles; each loads through the settings envelope as the
// game reads it and passes the check.
TEST(PackedSampleSets, LoadFromTheirBundlesAndPassTheCheck)
{
    for (const char* bundle : {HEXMARCH_BUNDLE_DIR, HEXMARCH_MINIMAL_BUNDLE_DIR}) {
        // ReadSettingsFile finds the bundle through this global instance, so it must be set before
        // the load. The second folder stays empty because nothing in this test needs it.
        rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{bundle, ""}));
        CSettingsTables tables;
        CSettingsReport report;
        tables.LoadTables([](const char* logicalName) { return ReadSettingsFile(logicalName); }, report);
        CheckSettingsTables(tables, report);
        EXPECT_TRUE(report.Empty()) << bundle << ":\n" << report.Text();
        EXPECT_EQ(tables.GetFortificationSettings().size(), 4u) << bundle;
        // Clearing the instance keeps the next test from reading this bundle. The checks above are
        // EXPECTs, so a failed one still reaches this line.
        rkFileUtils::SetInstance(nullptr);
    }
}

// One kind of damage and the problem it must cause. The map gives the replaced tables by logical
// name, and an empty text stands for a missing table. The texts are functions, so a source is read
// only when its case runs.
struct DamagedCase {
    const char* what = nullptr;
    std::map<std::string, std::function<std::string()>> tables;
    // A fragment of the report, its table and the row id that the report names.
    const char* table = nullptr;
    // Zero is expected when the problem concerns the table as a whole, as with a wrong number of
    // rows or a missing table.
    int id = 0;
    const char* fragment = nullptr;
};

TEST(DataCheck, ReportsEachDamageByTableAndId)
{
    // An added row is recognised in the report by its own Id, such as 900. When rows are removed
    // there is no row to name, so the report carries the number of what is absent: technology type
    // 17 or item 201.
    const DamagedCase cases[] = {
        {"three fortifications",
         {{"json/FortificationSettings.json",
           [] {
               // The whole table is replaced here, so the three rows are well formed and only
               // their number is wrong.
               return std::string(R"([{"Id": 1, "Buffid": 201}, {"Id": 2, "Buffid": 202}, {"Id": 3, "Buffid": 203}])");
           }}},
         "FortificationSettings",
         0,
         "exactly 4"},
        {"a price written as an integer",
         {{"json/PaySettings.json",
           [] { return WithRow("json/PaySettings.json", R"({"Id": 90, "Dollars": 1, "Rmb": 6.0})"); }}},
         "PaySettings",
         90,
         "\"Dollars\" should be written with a fraction"},
        {"a product sold for money that the store does not sell",
         {{"json/PaySettings.json",
           [] { return WithRow("json/PaySettings.json", R"({"Id": 12, "Dollars": 0.99, "Rmb": 6.0, "Medals": 5})"); }}},
         "PaySettings",
         12,
         "Id 12 is no product the store sells"},
        {"a mistyped and a misspelt key",
         {{"json/BuffSettings.json",
           [] {
               // The text "lots" stands where DamageNum needs a number, and the report must name
               // both the key and the type it wants.
               return WithRow("json/BuffSettings.json", R"({"Id": 990, "Type": 7, "DamageNum": "lots", "Damage": 4})");
           }}},
         "BuffSettings",
         990,
         "\"DamageNum\" should be a 32-bit integer"},
        {"an army of the wrong type for its number",
         {{"json/ArmySettings.json",
           [] { return WithRow("json/ArmySettings.json", R"({"Id": 900, "Army": 2, "Type": 3})"); }}},
         "ArmySettings",
         900,
         "Type 3 does not fit army number 2"},
        {"an army needing a missing technology",
         {{"json/ArmySettings.json",
           [] { return WithRow("json/ArmySettings.json", R"({"Id": 901, "Army": 2, "Type": 1, "NeedTechId": 77})"); }}},
         "ArmySettings",
         901,
         "NeedTechId 77 names no country technology"},
        {"a stage followed by a missing stage",
         {{"json/StageSettings.json",
           [] { return WithRow("json/StageSettings.json", R"({"Id": 900, "Type": 4, "FollowId": 999})"); }}},
         "StageSettings",
         900,
         "FollowId 999 names no stage"},
        {"a domination stage in a missing city",
         {{"json/StageSettings.json",
           [] { return WithRow("json/StageSettings.json", R"({"Id": 901, "Type": 3, "ParentId": 77})"); }}},
         "StageSettings",
         901,
         "ParentId 77 names no city"},
        {"a skill level out of order",
         {{"json/SkillSettings.json",
           [] { return WithRow("json/SkillSettings.json", R"({"Id": 9901, "Type": 5, "Lv": 1, "BuffId": [4051]})"); }}},
         "SkillSettings",
         9901,
         "out of order"},
        {"no strategy group 1",
         {{"config/def_strategy.xml",
           [] { return std::string(R"(<strategies><s id="1" group="2" type="produce"/></strategies>)"); }}},
         "def_strategy",
         1,
         "strategy group 1"},
        {"a technology type without levels",
         {{"json/TechnologySettings.json", [] { return WithoutRows("json/TechnologySettings.json", "Type", 17); }}},
         "TechnologySettings",
         17,
         "technology type 17 has no level"},
        {"a card playing another card's buff",
         {{"json/CardSettings.json",
           [] { return WithRow("json/CardSettings.json", R"({"Id": 99, "Type": 1, "BuffId": 321})"); }}},
         "CardSettings",
         99,
         "plays buff type 104, not 105"},
        {"no rose",
         {{"json/ItemSettings.json", [] { return WithoutRows("json/ItemSettings.json", "Id", 201); }}},
         "ItemSettings",
         201,
         "item 201 is required"},
        {"a missing table",
         {{"json/CitySettings.json", [] { return std::string(); }}},
         "json/CitySettings.json",
         0,
         "is missing"},
    };
    for (const DamagedCase& test : cases) {
        LogCapture log;
        CSettingsTables tables;
        CSettingsReport report;
        tables.LoadTables(
            [&](const char* logicalName) -> std::unique_ptr<char[]> {
                // Only the tables of the case are replaced. The others come from the sources,
                // which load without a problem, so what is reported stems from the damage.
                const auto damaged = test.tables.find(logicalName);
                if (damaged == test.tables.end()) {
                    return ReadSource(logicalName);
                }
                const std::string text = damaged->second();
                return text.empty() ? nullptr : Plaintext(text);
            },
            report);
        // The check runs even after a load with problems, because a case may be caught by either
        // of the two and the search below does not ask which.
        CheckSettingsTables(tables, report);
        bool found = false;
        for (const CSettingsReport::Problem& problem : report.Problems()) {
            // Table, id and fragment must match within one problem; matches spread over several do
            // not count. Further problems are allowed, since one damaged table can upset others
            // that refer to it.
            found = found || (problem.table == test.table && problem.id == test.id &&
                              problem.message.find(test.fragment) != std::string::npos);
        }
        EXPECT_TRUE(found) << test.what << ":\n" << report.Text();
    }
}

} // namespace
