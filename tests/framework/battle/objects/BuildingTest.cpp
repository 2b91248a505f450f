/*
 * Tests CUnitBuilding on a small map whose column 0 is sea and the rest land: where buildings may
 * stand, what they yield, heal and recruit, and how they are stored in bytes. Several tests start
 * from BlueCity, change one input such as a facility level, the princess, the owner's research or
 * the BattleMode value, and ask the same getter again. Results follow the present state of area,
 * owner and context, so later checks in a test depend on the steps before them.
 */
#include "framework/battle/objects/UnitBuilding.h"

#include "framework/battle/map/EntityArea.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/RulesHelpers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace RecordBytes;

const char* const kBuildingMap = "size 5 3\n"
                         "grid\n"
                         "~ . . . .\n"
                         "~ . . . .\n"
                         "~ . . . .\n"
                         "end\n";

// A city of blue's at (2, 1), linked to itself.
CUnitBuilding& BlueCity(BattleFixture& f)
{
    CUnitArea& area = f.Area(2, 1);
    area.SetOwner(f.blue);
    area.SetCityLink(&area);
    area.SetBuilding(f.MakeBuilding(1, 2, 1));
    f.blue->AddArea(&area);
    return *area.GetBuilding();
}

TEST(Building, StandsOnlyOnItsKindOfGround)
{
    BattleFixture f(kBuildingMap);
    LogCapture log;
    CUnitBuilding port(f.context);
    EXPECT_FALSE(port.Init(4, &f.Area(1, 1)));
    // The same object accepts an Init after a refused one. Setting 4 needs the sea of column 0,
    // setting 1 needs land.
    EXPECT_TRUE(port.Init(4, &f.Area(0, 1)));
    CUnitBuilding city(f.context);
    EXPECT_FALSE(city.Init(1, &f.Area(0, 1)));
    EXPECT_FALSE(city.Init(77, &f.Area(1, 1)));
    EXPECT_TRUE(log.Reported("no building setting 77"));
    EXPECT_TRUE(city.Init(1, &f.Area(1, 1)));
    EXPECT_EQ(city.GetMaxCityCentreLevel(), 6);
    EXPECT_EQ(city.GetFacilityLevel(7), 1) << "the city centre comes with the setting";
    EXPECT_EQ(port.GetMaxCityCentreLevel(), 0);
}

// The garrison has 400 points. After 100 damage it holds 75 percent, and growing to level 3 must
// keep that share, so 300 are left.
TEST(Building, ACityGrowsWithItsCentreAndKeepsItsGarrisonsShare)
{
    BattleFixture f(kBuildingMap);
    CUnitBuilding& city = BlueCity(f);
    ASSERT_NE(city.GetGarrison(), nullptr);
    EXPECT_EQ(city.GetGarrison()->GetOwner(), f.blue);
    EXPECT_EQ(city.GetMaxFacilityCount(), 2);
    EXPECT_EQ(city.GetMaxOuterBuildingCount(), 1);
    city.GetGarrison()->Damage(100);
    city.SetFacilityLevel(7, 3);
    EXPECT_EQ(city.GetSetting()->id, 3);
    EXPECT_EQ(city.GetLevel(), 3);
    EXPECT_EQ(city.GetGarrison()->GetHPPercent(), 75);
    EXPECT_EQ(city.GetGarrison()->GetHP(), 300);
    EXPECT_EQ(city.GetMaxFacilityCount(), 4);
    EXPECT_EQ(f.blue->GetMainCityLevel(), 0) << "not the capital";
    // City works research: one more facility and outer building.
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1, 1, 1}).data()));
    // The limits are the level's value plus the research: 4 + 1 = 5 facilities and 3 + 1 = 4 outer
    // buildings.
    EXPECT_EQ(city.GetMaxFacilityCount(), 5);
    EXPECT_EQ(city.GetMaxOuterBuildingCount(), 4);
    city.SetFacilityLevel(1, 2);
    city.SetFacilityLevel(4, 1);
    city.SetFacilityLevel(6, 5);
    // Only facilities 1 and 4 count: the centre, facility 7, has a level too but is left out of
    // this number.
    EXPECT_EQ(city.GetFacilityCount(), 2) << "a level without setting builds nothing";
    EXPECT_EQ(f.blue->CountFacilitiesOfType(4), 1);
}

TEST(Building, FacilityProductionByModeResearchAndPrincess)
{
    // Each row gives the whole output of a level 1 city with facility 1 at level 2 and facilities
    // 2 and 3 at level 1. Fractions are dropped: 15 x 125 % = 18.75 gives 18. Conquest is not one
    // factor on the totals, since 15 x 1.3 would give 19 and not 18.
    struct {
        const char* what = nullptr;
        bool conquest = false;
        std::vector<int> research;
        int princess = 0;
        int material = 0;
        int industry = 0;
        int knowledge = 0;
    } const cases[] = {
        {"stage battle", false, {}, 0, 40, 15, 10},
        {"conquest", true, {}, 0, 52, 18, 13},
        {"farming: material +50 %", false, {2}, 0, 60, 15, 10},
        {"harbours: industry +25 %", false, {2, 1, 2}, 0, 60, 18, 10},
        {"a scholar princess: knowledge +50 %", false, {}, 11, 40, 15, 15},
    };
    for (const auto& c : cases) {
        BattleFixture f(kBuildingMap);
        f.context.ints["BattleMode"] = c.conquest ? 2 : 1;
        CUnitBuilding& city = BlueCity(f);
        city.SetFacilityLevel(1, 2);
        city.SetFacilityLevel(2, 1);
        city.SetFacilityLevel(3, 1);
        city.SetPrincess(c.princess);
        ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers(c.research).data()));
        EXPECT_EQ(city.GetMaterialOutput(), c.material) << c.what;
        EXPECT_EQ(city.GetIndustryOutput(), c.industry) << c.what;
        EXPECT_EQ(city.GetKnowledgeOutput(), c.knowledge) << c.what;
        EXPECT_EQ(f.Area(2, 1).GetMaterialOutput(), c.material) << c.what;
    }
}

TEST(Building, HealingOfArmiesStandingOnIt)
{
    BattleFixture f(kBuildingMap);
    CUnitBuilding& city = BlueCity(f);
    // Bonuses are summed before they meet the base of 20: first 20 x 110 % = 22, then 20 x (100 +
    // 10 + 20) % = 26.
    EXPECT_EQ(city.GetHealPercent(), 20);
    city.SetPrincess(11);
    EXPECT_EQ(city.GetHealPercent(), 22) << "the princess adds 10 %";
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1, 1, 1}).data()));
    EXPECT_EQ(city.GetHealPercent(), 26) << "city works add 20 % more";

    // The port gets no princess of its own. Through its link it takes the bonuses of the city at
    // (2, 1), and it heals only while both have the same owner.
    CUnitArea& sea = f.Area(0, 1);
    sea.SetBuilding(f.MakeBuilding(4, 0, 1));
    sea.SetOwner(f.blue);
    sea.SetCityLink(&f.Area(2, 1));
    EXPECT_EQ(sea.GetBuilding()->GetHealPercent(), 39) << "30 x 130 %";
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1, 1, 2}).data()));
    EXPECT_EQ(sea.GetBuilding()->GetHealPercent(), 40) << "harbours set a port's healing";
    sea.SetOwner(f.red);
    EXPECT_EQ(sea.GetBuilding()->GetHealPercent(), 0) << "the city belongs to someone else";
}

TEST(Building, RecruitingNeedsTheCityLevelAndResearchAndThePrincessLowersTheCost)
{
    BattleFixture f(kBuildingMap);
    CUnitBuilding& city = BlueCity(f);
    std::vector<int> kinds;
    // With true the list holds what can be raised now; with false it also holds kinds whose level
    // or research is still lacking.
    EXPECT_EQ(city.GetRecruitableArmies(kinds, true), 1);
    EXPECT_EQ(kinds, (std::vector<int>{1}));
    EXPECT_EQ(city.GetRecruitableArmies(kinds, false), 2);
    EXPECT_EQ(city.CanRecruit(13), nullptr) << "a city raises infantry only";
    EXPECT_EQ(city.CanRecruit(2), nullptr);
    city.SetFacilityLevel(7, 2);
    EXPECT_EQ(city.CanRecruit(2), nullptr) << "the level is reached, the research is not";
    ASSERT_TRUE(f.blue->GetCountryTech().Load(FinishedTiers({1}).data()));
    ASSERT_NE(city.CanRecruit(2), nullptr);
    EXPECT_EQ(city.GetRecruitableArmies(kinds, true), 2);
    EXPECT_EQ(city.CanRecruit(1)->id, 1) << "blue's own variant";

    EXPECT_EQ(city.GetRecruitArmyCostRes(1).material, 100);
    city.SetPrincess(11);
    // Princess 11 takes 30 % off infantry: 100 becomes 70, and 42 is 60 less 30 %. In conquest 84
    // and 56 are the same cut from 120 and 80. A price is given for kind 13 too, although the city
    // cannot raise it.
    const CUnitBuilding::Cost infantry = city.GetRecruitArmyCostRes(1);
    EXPECT_EQ(infantry.material, 70);
    EXPECT_EQ(infantry.industry, 42);
    EXPECT_EQ(city.GetRecruitArmyCostRes(13).material, 90) << "her discount is for infantry";
    f.context.ints["BattleMode"] = 2;
    EXPECT_EQ(city.GetRecruitArmyCostRes(1).material, 84);
    EXPECT_EQ(city.GetRecruitArmyCostRes(1).industry, 56);

    f.Area(2, 1).SetOwner(f.red);
    EXPECT_EQ(city.CanRecruit(1)->id, 40) << "red's variant of the same army";
}

TEST(Building, CardsArriveAfterTheirRoundsAndTheGarrisonHealsWithAnArmyInside)
{
    BattleFixture f(kBuildingMap);
    CUnitBuilding& city = BlueCity(f);
    city.SetCardProduction(11, 2);
    EXPECT_EQ(f.blue->GetCardsInProduction(), 1);
    // Each BeginTurn takes one round off the 2, and at 0 the card moves to blue's stock and the
    // slot is emptied. The stock is asked by 1, not by the card's id 11.
    city.BeginTurn();
    EXPECT_EQ(f.blue->GetNumCards(1), 0);
    city.BeginTurn();
    EXPECT_EQ(f.blue->GetNumCards(1), 1) << "at the start of the second turn";
    EXPECT_EQ(city.GetCardInProduction(), 0);

    CUnitArmy& garrison = *city.GetGarrison();
    // Healing is a tenth of the full 400, not of the 200 left, so one EndTurn with an army in the
    // city adds 40.
    garrison.Damage(200);
    city.EndTurn();
    EXPECT_EQ(garrison.GetHP(), 200) << "no army inside, no healing";
    f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.blue);
    city.EndTurn();
    EXPECT_EQ(garrison.GetHP(), 240) << "10 % of 400";
}

TEST(Building, WondersStandOnlyOnWonderSitesAndCanBeDamaged)
{
    BattleFixture f(kBuildingMap);
    CUnitBuilding& city = BlueCity(f);
    city.SetWonderById(1);
    EXPECT_EQ(city.GetWonderID(), 0);
    CUnitArea& site = f.Area(3, 1);
    site.SetOwner(f.red);
    site.SetBuilding(f.MakeBuilding(5, 3, 1));
    CUnitBuilding& wonder = *site.GetBuilding();
    wonder.SetWonderById(2);
    EXPECT_TRUE(f.areas.IsWonderBuilt(2));
    f.red->AddArea(&site);
    std::vector<int> usable;
    EXPECT_EQ(f.red->GetUsableWonders(usable), 1);
    wonder.DamageWonder();
    usable.clear();
    EXPECT_EQ(f.red->GetUsableWonders(usable), 0);
    // Red is run by the computer, so its BeginTurn repairs the wonder, and the RepairWonder that
    // follows has nothing left to do and returns false.
    wonder.BeginTurn();
    EXPECT_FALSE(wonder.IsDamaged()) << "the computer repairs at its turn";
    EXPECT_FALSE(wonder.RepairWonder());
    wonder.RemoveWonder();
    EXPECT_FALSE(f.areas.IsWonderBuilt(2));
}

CUnitBuilding::Record SampleRecord(int areaId)
{
    // Starts zeroed, so the offsets not written below stay 0 in the byte comparison. Offset 2
    // holds the princess, 4 the building setting, 5 the style, 8 and 10 the kind and amount of the
    // stage resource. Offset 12 holds the target area plus one: 8 is read as 7.
    CUnitBuilding::Record record{};
    uint8_t* r = record.data();
    PutU16(r, 0, uint16_t(areaId));
    PutU16(r, 2, 21);
    r[4] = 2;
    r[5] = 3;
    PutU16(r, 8, 4);
    PutU16(r, 10, 150);
    PutU16(r, 12, 8);
    r[14] = 3;
    // Three values share this byte: bit 7 says that a direction is stored, bits 4 to 6 hold it,
    // and the low four bits hold the sea mode. 0x80 | 0x50 | 0x09 = 0xD9 gives direction 5 and
    // mode 9.
    r[15] = 0x80 | 5 << 4 | 9;
    r[16] = uint8_t(-40);
    r[17] = 0x80 | 0x05;
    r[18] = 2;
    r[19] = 1;
    r[23] = 1;
    PutU16(r, 24, 11);
    r[26] = 2;
    r[27] = 5;
    return record;
}

TEST(Building, RecordsRoundTripByteForByte)
{
    BattleFixture f(kBuildingMap);
    f.Area(2, 1).SetOwner(f.red);
    const CUnitBuilding::Record record = SampleRecord(f.Id(2, 1));
    std::unique_ptr<CUnitBuilding> city = CUnitBuilding::CreateFromRecord(f.context, record, &f.Area(2, 1));
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetRecruitDirection(), 5);
    EXPECT_EQ(city->GetRecruitAISeaMode(), 9);
    EXPECT_EQ(city->GetRecruitAITargetArea(), 7);
    EXPECT_EQ(city->GetFacilityLevel(1), 2);
    EXPECT_TRUE(city->IsFacilityUpgraded(3));
    EXPECT_EQ(city->GetPrincess()->id, 21);
    CUnitBuilding::Record saved{};
    city->SaveRecord(saved);
    // Comparing whole records also covers the bytes that none of the getters above reads.
    EXPECT_EQ(saved, record);
}

TEST(Building, RecordDetails)
{
    BattleFixture f(kBuildingMap);
    CUnitArea& area = f.Area(2, 1);
    area.SetOwner(f.blue);
    CUnitBuilding::Record record = SampleRecord(f.Id(2, 1));
    record[15] = 9;
    record[16] = uint8_t(-128);
    record[5] = 7;
    std::unique_ptr<CUnitBuilding> city = CUnitBuilding::CreateFromRecord(f.context, record, &area);
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetRecruitDirection(), 1) << "bit 7 clear: the direction stays";
    EXPECT_EQ(city->GetAIValue(), -100);
    EXPECT_EQ(city->GetStyle(), 1) << "land styles run 1..3";

    // The player's corps holds the princess's general: she has left the city.
    CCorps corps;
    corps.Init(&f.context, true);
    f.context.corps = &corps;
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
    EXPECT_EQ(CUnitBuilding::CreateFromRecord(f.context, record, &area)->GetPrincess(), nullptr);

    // A stage resource already taken is gone, with the objective marker; a bonus kind stays.
    f.context.ints["BattleIdent"] = 5;
    // A taken resource is known by battle id and area id together, so the 5 has to match
    // BattleIdent.
    f.context.finishedResources.insert({5, f.Id(2, 1)});
    area.SetMarker(2);
    EXPECT_EQ(CUnitBuilding::CreateFromRecord(f.context, record, &area)->GetStageResourceAmount(), 0);
    EXPECT_EQ(area.GetMarker(), 0);
    // The kind at offset 8 decides: 4 is dropped once taken, while 12 keeps its 150 although the
    // same pair is still in the set.
    PutU16(record.data(), 8, 12);
    EXPECT_EQ(CUnitBuilding::CreateFromRecord(f.context, record, &area)->GetStageResourceAmount(), 150);

    LogCapture log;
    record[4] = 200;
    EXPECT_EQ(CUnitBuilding::CreateFromRecord(f.context, record, &area), nullptr);
    EXPECT_TRUE(log.Reported("no building setting 200"));
}

} // namespace
