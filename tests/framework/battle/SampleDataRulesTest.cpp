/*
 * Builds objects from the sample settings and checks that their saved records survive a round
 * trip. Countries come first, because the first one owns the land area and the armies made
 * afterwards, and the buildings stand on that area; the generals are tried on one kind of infantry
 * army. The pattern is to save a record, load it, save again and compare the two, so a field lost
 * or changed by loading shows as a difference.
 */
#include "framework/battle/objects/General.h"
#include "framework/battle/map/MapFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>


namespace {

// The rules run on the sample data without complaint: every army, country, city and general of
// it can be made, and their records come back as they were written.
TEST(SampleDataRules, EveryArmyCountryCityAndGeneralWorks)
{
    CTestGameContext context(SampleTables());
    const CSettingsTables& settings = context.GetSettings();
    ASSERT_FALSE(settings.GetCountrySettings().empty());
    EXPECT_TRUE(context.GetReport().Empty()) << context.GetReport().Text();
    // Starts capturing after the settings have been checked, so the lines read at the end come
    // from the rules run in between.
    LogCapture log;

    CCorps corps;
    corps.Init(&context, true);
    for (const GeneralSetting* general : settings.GetGeneralList())
        EXPECT_NE(corps.GetGeneralBank()->UnlockGeneral(general->id), nullptr) << "general " << general->id;

    CEntityArea areas;
    CTerrainTable terrain;
    CEntityCountry countries(context);
    CEntityMap map(areas, countries, terrain);
    map.LoadMap(CMapFile::MakeEmpty(3, 3));
    CUnitArea& land = *map.GetArea(4);
    for (const auto& [id, setting] : settings.GetCountrySettings()) {
        CUnitCountry* country = countries.CreateCountry();
        ASSERT_TRUE(country->Init(&map, id, id)) << "country " << id;
        CUnitCountry::FullRecord record{};
        country->SaveFullRecord(record.data());
        ASSERT_TRUE(country->LoadFullRecord(record.data())) << "country " << id;
        CUnitCountry::FullRecord again{};
        country->SaveFullRecord(again.data());
        EXPECT_EQ(again, record) << "country " << id;
    }
    // Index 0 exists because the country settings were asserted not to be empty, so the loop above
    // created at least one country.
    CUnitCountry* owner = countries.GetCountry(0);
    land.SetOwner(owner);

    for (const auto& [id, setting] : settings.GetArmySettings()) {
        // Garrisons are left out as field armies; the building loop below checks that a city gets
        // one.
        if (setting->army == CUnitArmy::GARRISON_KIND)
            continue;
        CUnitArmy army(context);
        ASSERT_TRUE(army.Init(*setting, owner, 1)) << "army " << id;
        CUnitArmy::Record record{};
        army.SaveRecord(record);
        // A second army of the same setting loads the record, so a match can't come from state
        // left in the first.
        CUnitArmy copy(context);
        ASSERT_TRUE(copy.Init(*setting, owner, 1));
        ASSERT_TRUE(copy.LoadRecord(record)) << "army " << id;
        CUnitArmy::Record again{};
        copy.SaveRecord(again);
        EXPECT_EQ(again, record) << "army " << id;
        EXPECT_GT(army.GetMaxHP(), 0) << "army " << id;
    }

    // Every general commands an army and comes back from its record with the army.
    const ArmySetting* infantry = nullptr;
    for (const auto& [id, setting] : settings.GetArmySettings()) {
        // Keeps the first infantry setting in the table's order.
        if (setting->type == CUnitArmy::INFANTRY && !infantry)
            infantry = setting;
    }
    ASSERT_NE(infantry, nullptr);
    for (const GeneralSetting* general : settings.GetGeneralList()) {
        CUnitArmy army(context);
        ASSERT_TRUE(army.Init(*infantry, owner, 1));
        army.AssignNewGeneral(general->id, general->initMilitary, general->initTitleLv);
        ASSERT_NE(army.GetGeneral(), nullptr) << "general " << general->id;
        CUnitArmy::Record record{};
        army.SaveRecord(record);
        CUnitArmy copy(context);
        ASSERT_TRUE(copy.Init(*infantry, owner, 1));
        ASSERT_TRUE(copy.LoadRecord(record)) << "general " << general->id;
        ASSERT_NE(copy.GetGeneral(), nullptr) << "general " << general->id;
        CUnitArmy::Record again{};
        copy.SaveRecord(again);
        EXPECT_EQ(again, record) << "general " << general->id;
        // Compared besides the record, since these values depend on the general's bonuses being in
        // force again after loading.
        EXPECT_EQ(copy.GetMaxHP(), army.GetMaxHP()) << "general " << general->id;
        EXPECT_EQ(copy.GetDefense(), army.GetDefense()) << "general " << general->id;
    }

    for (const auto& [id, setting] : settings.GetBuildingSettings()) {
        if (!setting->land)
            continue;
        std::unique_ptr<CUnitBuilding> building = std::make_unique<CUnitBuilding>(context);
        ASSERT_TRUE(building->Init(id, &land)) << "building " << id;
        if (setting->type == CUnitBuilding::TYPE_CITY) {
            EXPECT_NE(building->GetGarrison(), nullptr) << "city " << id;
        }
        CUnitBuilding::Record record{};
        building->SaveRecord(record);
        // Unlike an army, which is initialised first and then loaded, a building is made from the
        // record and its area in one step.
        std::unique_ptr<CUnitBuilding> copy = CUnitBuilding::CreateFromRecord(context, record, &land);
        ASSERT_NE(copy, nullptr) << "building " << id;
        CUnitBuilding::Record again{};
        copy->SaveRecord(again);
        EXPECT_EQ(again, record) << "building " << id;
    }
    // Each logged line becomes a failure of its own, so a rule that only complains and carries on
    // still fails the test.
    for (const std::string& line : log.Lines())
        ADD_FAILURE() << line;
}

} // namespace
