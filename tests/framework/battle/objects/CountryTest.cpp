/*
 * Checks a country's resources, cards, income, saved records, headquarters lists, turns and
 * armies, then the turn order of the container that owns the countries. All tests but the last
 * build a BattleFixture from a small text map, with blue as the player's country and red as the
 * computer's, and set the round, battle mode or unlocked stages in its context before the call
 * that depends on them. GiveCity and AddInfantry provide a city of population 10 and infantry
 * weighing 2 each, on which the tax numbers rest. SampleRecord provides one valid full record,
 * which the save tests load unchanged or with chosen fields altered.
 */
#include "framework/battle/objects/UnitCountry.h"

#include "framework/battle/objects/EntityCountry.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/PrincessBank.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/RulesHelpers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace RecordBytes;

// A city at (2, 1) with its farm at level 1; the rest plain ground.
const char* const kCountryMap = "size 6 4\n"
                         "grid\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         "end\n";

// Blue takes the city (2, 1): city centre level 1 (material 10, industry 5, knowledge 2 in stage
// battles; 12, 6, 3 in conquest; population 10, limit 20) and a farm of level 1 (material 15;
// 20 in conquest).
CUnitArea& GiveCity(BattleFixture& f, CUnitCountry* owner)
{
    // Ownership is recorded twice, on the area and in the country's own list, and the setup has to
    // fill in both. Facility 1 is the farm, so in a stage battle the city yields 10 + 15 = 25
    // material and 5 industry before tax, and in conquest 12 + 20 = 32 and 6.
    CUnitArea& city = f.Area(2, 1);
    city.SetOwner(owner);
    city.SetBuilding(f.MakeBuilding(1, 2, 1));
    city.GetBuilding()->SetFacilityLevel(1, 1);
    owner->AddArea(&city);
    return city;
}

// Stands infantry (population 2 each) on the country's own areas along the top row.
void AddInfantry(BattleFixture& f, CUnitCountry* owner, int count)
{
    // Columns run from 0 to 5, then the row drops by one: infantry 5 stands at (5, 3) and infantry
    // 6 at (0, 2). Up to 14 infantry stay clear of the city; one more would land on its area (2,
    // 1).
    for (int i = 0; i < count; ++i) {
        f.AddArmy(i % 6, 3 - i / 6, CUnitArmy::INFANTRY, owner);
        owner->AddArea(&f.Area(i % 6, 3 - i / 6));
    }
}

TEST(Country, ResourcesStayWithinTheirRangeAndReachTheHudOfThePlayerOnly)
{
    BattleFixture f(kCountryMap);
    // 9800 + 500 would be 10300, so the sum has to stop at the upper bound of 9999. The industry
    // below goes the other way, 50 - 100, and has to stop at 0.
    f.blue->SetMaterial(9800);
    f.blue->AddMaterial(500);
    EXPECT_EQ(f.blue->GetMaterial(), 9999);
    f.blue->SetIndustry(50);
    f.blue->AddIndustry(-100);
    EXPECT_EQ(f.blue->GetIndustry(), 0);
    EXPECT_EQ(f.context.QueryInt("BattleMaterial"), 9999);
    // The value shown is 0, which a query gives for BattleKnowledge below as well, so looking for
    // the key itself is what proves that the zero was published.
    EXPECT_EQ(f.context.ints.count("BattleIndustry"), 1u);
    f.red->AddKnowledge(70);
    EXPECT_EQ(f.red->GetKnowledge(), 70);
    EXPECT_EQ(f.context.QueryInt("BattleKnowledge"), 0) << "the computer's resources are not shown";
}

TEST(Country, CardsAreCountedPerTypeWithinNine)
{
    BattleFixture f(kCountryMap);
    f.blue->AddCard(1, 7);
    f.blue->AddCard(1, 5);
    EXPECT_EQ(f.blue->GetNumCards(1), 9);
    EXPECT_EQ(f.blue->GetCardsGained(1), 9) << "7, then 2 of the 5 fit";
    f.blue->AddCard(2, 1);
    f.blue->AddCard(2, -2);
    EXPECT_EQ(f.blue->GetNumCards(2), 0);
    EXPECT_EQ(f.blue->GetCardsGained(2), 1) << "losing cards takes nothing from the gains";
    f.blue->AddCardById(21, 1);
    f.blue->AddCardById(1234, 1);
    // Type 1 already holds its nine cards and type 2 holds none. A total of 10 therefore means
    // that just one of the two calls by id added a card.
    EXPECT_EQ(f.blue->GetTotalCards(), 10);
    // The capture has to exist before the call whose message it is to catch. The refused card must
    // also leave the total at 10.
    LogCapture log;
    f.blue->AddCardById(99, 1);
    EXPECT_TRUE(log.Reported("type 7 is outside 1..6"));
    EXPECT_EQ(f.blue->GetTotalCards(), 10);
}

TEST(Country, IncomeUnderPopulationTaxResearchBonusesAndBattleModes)
{
    // One row of the income table. Amounts are cut to whole numbers after the tax and again after
    // the bonus: at 25 % tax 25 material gives 18.75, kept as 18, and a bonus of 50 % makes that
    // 27. Applying the bonus to 18.75 directly would give 28, so the order of the steps matters.
    struct Case {
        const char* what = nullptr;
        int round = 0;
        int infantry = 0;
        bool conquest = false;
        bool computer = false;
        float incomeFactor = 0;
        int bonusPercent = 0;
        bool farming = false;
        int material = 0;
        int industry = 0;
    };
    // Population 10; the tax applies at 50, 100 and 150 % of it (player 10, 25, 50 %; computer in
    // conquest 5, 10, 20 %).
    const Case cases[] = {
        {"no income in the first round", 1, 0, false, false, 1.0f, 0, false, 0, 0},
        {"no army, no tax", 2, 0, false, false, 1.0f, 0, false, 25, 5},
        {"armies at 60 %: 10 % tax", 2, 3, false, false, 1.0f, 0, false, 22, 4},
        {"armies at 100 %: 25 % tax", 2, 5, false, false, 1.0f, 0, false, 18, 3},
        {"armies at 160 %: 50 % tax", 2, 8, false, false, 1.0f, 0, false, 12, 2},
        {"conquest outputs", 2, 5, true, false, 1.0f, 0, false, 24, 4},
        {"a computer country in conquest pays its own rate", 2, 5, true, true, 1.0f, 0, false, 28, 5},
        {"a computer country elsewhere pays the player's rate", 2, 5, false, true, 1.0f, 0, false, 18, 3},
        {"researched farming: material +50 %", 2, 0, false, false, 1.0f, 0, true, 37, 5},
        {"a conquest event's bonus: +50 % after the tax", 2, 5, false, false, 1.0f, 50, false, 27, 4},
        {"income factor two thirds", 2, 0, false, false, 2.0f / 3.0f, 0, false, 16, 3},
    };
    // Each case gets its own battle, because income is added to the country's stock and a shared
    // country would carry the earlier amounts along.
    for (const Case& c : cases) {
        BattleFixture f(kCountryMap);
        // Red stands in for the computer and blue for the player, so the choice of country is what
        // selects the tax table in conquest.
        CUnitCountry* country = c.computer ? f.red : f.blue;
        f.context.ints["GameRound"] = c.round;
        f.context.ints["BattleMode"] = c.conquest ? 2 : 1;
        GiveCity(f, country);
        AddInfantry(f, country, c.infantry);
        country->SetIncomeFactor(c.incomeFactor);
        country->SetIncomeBonusPercent(c.bonusPercent);
        if (c.farming) {
            // One finished tier with choice 2 is the farming research of this case. Without an
            // army there is no tax, so 25 material grows to 37.5 and is kept as 37, while industry
            // stays at 5.
            ASSERT_TRUE(country->GetCountryTech().Load(FinishedTiers({2}).data()));
        }
        // The income is paid at the start of the turn, so the round, the mode, the city, the
        // armies and the factors must all be in place by now.
        country->BeginTurn();
        EXPECT_EQ(country->GetMaterial(), c.material) << c.what;
        EXPECT_EQ(country->GetIndustry(), c.industry) << c.what;
    }
}

TEST(Country, PopulationLimitsAndArmyPopulation)
{
    BattleFixture f(kCountryMap);
    EXPECT_EQ(f.blue->GetPopulationLimit(), 100) << "the record's bonus alone";
    EXPECT_EQ(f.blue->GetPopulation(), 0);
    GiveCity(f, f.blue);
    // Facility 4 at level 1 raises the limit by 10 and the population by 5: 100 + 20 + 10 = 130
    // and 10 + 5 = 15.
    f.Area(2, 1).GetBuilding()->SetFacilityLevel(4, 1);
    EXPECT_EQ(f.blue->GetPopulationLimit(), 130);
    EXPECT_EQ(f.blue->GetPopulation(), 15);
    AddInfantry(f, f.blue, 2);
    // Two infantry at 2 each make 4. With technology 4 at level 1 each weighs 1, which gives the 2
    // expected further down.
    EXPECT_EQ(f.blue->GetArmyPopulation(), 4);
    f.blue->GetTechnology().SetLevel(4, 1);
    f.blue->GetTechnology().RebuildEffects();
    EXPECT_EQ(f.blue->GetArmyPopulation(), 2) << "technology eases the infantry's population";

    // A country without any facility has no population: from the second round it earns nothing.
    BattleFixture g(kCountryMap);
    g.context.ints["GameRound"] = 2;
    g.red->AddArea(&g.Area(4, 1));
    g.Area(4, 1).SetOwner(g.red);
    g.red->BeginTurn();
    // A penalty of 1 means that the whole income is lost. It differs from the highest tax rate for
    // the player, which takes only half.
    EXPECT_EQ(g.red->GetIncomePenalty(), 1.0f);
}

TEST(Country, PopulationUseAndTheTaxItCosts)
{
    // Population 10 with the city: three infantry use 60 %, which the table taxes by 10 %
    // (5 % for a computer country in conquest).
    BattleFixture f(kCountryMap);
    // With nothing to divide by, the use is reported as the largest int instead of 0, so a country
    // without population falls into the highest tax row and not into the free one.
    EXPECT_EQ(f.blue->GetPopulationUsePercent(), std::numeric_limits<int>::max()) << "no population";
    EXPECT_FLOAT_EQ(f.blue->GetPopulationTaxRate(), 0.5f) << "the last row applies";
    GiveCity(f, f.blue);
    EXPECT_EQ(f.blue->GetPopulationUsePercent(), 0);
    EXPECT_FLOAT_EQ(f.blue->GetPopulationTaxRate(), 0.0f);
    AddInfantry(f, f.blue, 3);
    EXPECT_EQ(f.blue->GetPopulationUsePercent(), 60);
    EXPECT_FLOAT_EQ(f.blue->GetPopulationTaxRate(), 0.1f);
    // The lower rate needs both conditions, conquest mode and a computer country, so the test
    // switches both before asking again. The use itself stays at 60 %.
    f.context.ints["BattleMode"] = 2;
    f.blue->SetAIControlled(true);
    EXPECT_FLOAT_EQ(f.blue->GetPopulationTaxRate(), 0.05f);
}

// A full record of every field that can be told apart from its neighbours.
CUnitCountry::FullRecord SampleRecord()
{
    // The record starts out all zero, so bytes not written below are zero on loading and must be
    // zero again after saving. Numbers are placed by byte offset, and a change of the layout has
    // to be followed here and in the tests that patch single offsets.
    CUnitCountry::FullRecord record{};
    uint8_t* r = record.data();
    PutI32(r, 0, 7);
    PutI32(r, 4, 2);
    PutI32(r, 8, 1200);
    PutI32(r, 12, 340);
    PutI32(r, 16, 56);
    PutI32(r, 20, 0);
    PutI32(r, 24, 2);
    PutI32(r, 28, 3);
    PutF32(r, 32, 1.25f);
    PutF32(r, 36, 0.75f);
    PutU32(r, 40, 0xff2040c0);
    // The research block begins at offset 44 and is copied first, because the next three writes
    // change values inside it and the copy would wipe them out. Offset 48 holds the research under
    // way and offset 52 its remaining rounds. Two tiers are complete, so the research must be an
    // option of tier 3, as 5005 is.
    const CCountryTech::Block research = FinishedTiers({2, 1});
    std::copy(research.begin(), research.end(), record.begin() + 44);
    PutI32(r, 44 + 4, 5005);
    PutI32(r, 44 + 8, 1);
    PutU16(r, 44 + 28 + 8, 6);
    // The counts 1 to 6 for card types 1 to 6 all lie within 0 to 9. Loading clamps them to that
    // range, so a larger number would not come back unchanged.
    for (int type = 0; type < 6; ++type)
        PutI32(r, 88 + 4 * type, type + 1);
    PutI32(r, 128, 1);
    PutI32(r, 128 + 4 * 6, 2);
    PutI32(r, 128 + 4 * 38, 1);
    PutI32(r, 296, 3);
    // The capital is stored as its area number plus one: 9 stands for area 8.
    PutI32(r, 300, 9);
    PutI32(r, 304, 80);
    r[308] = 1;
    r[309] = 12;
    // The assigned generals fill the first slots without a gap, since loading packs the list and
    // the round trip compares every byte.
    PutU16(r, 312, 5);
    PutU16(r, 314, 7);
    for (int type = 0; type < 7; ++type)
        PutI32(r, 344 + 4 * type, type);
    PutI32(r, 372, 1);
    PutI32(r, 376, 2);
    PutI32(r, 380, 3);
    PutI32(r, 384, 4);
    PutI32(r, 388, 5);
    PutI32(r, 392, 2);
    PutI32(r, 396, 3);
    PutI32(r, 400, 2);
    PutI32(r, 404, 11);
    PutI32(r, 408, 4);
    PutU32(r, 412, 0x8d);
    PutI32(r, 416, 3);
    PutI32(r, 420, 25);
    PutI32(r, 424, 6);
    PutI32(r, 428, 2);
    r[432] = 1;
    r[433] = 1;
    r[434] = 0;
    r[435] = 1;
    return record;
}

TEST(Country, BattleSaveRecordsRoundTripByteForByteWithTheirFlags)
{
    BattleFixture f(kCountryMap);
    CUnitCountry* country = f.countries.CreateCountry();
    // The arguments are the map, the country setting and the country's id; setting 2 and id 7
    // agree with the first two numbers of the sample record.
    ASSERT_TRUE(country->Init(&f.map, 2, 7));
    const CUnitCountry::FullRecord record = SampleRecord();
    ASSERT_TRUE(country->LoadFullRecord(record.data()));
    // The loader brings back the card targets the record counts.
    country->AddCardTargetArea(3);
    country->AddCardTargetArea(4);
    CUnitCountry::FullRecord saved{};
    country->SaveFullRecord(saved.data());
    // Equality of the whole array also covers the fields that no getter below asks about, so a
    // field dropped on either side shows up as long as the sample gives it a value other than
    // zero.
    EXPECT_EQ(saved, record);

    // The star conditions read the flags after a reload.
    EXPECT_TRUE(country->HasFlag(CUnitCountry::FLAG_TECH_FINISHED));
    EXPECT_TRUE(country->HasFlag(CUnitCountry::FLAG_RECRUITED_INFANTRY));
    EXPECT_EQ(country->GetCapitalArea(), f.map.GetArea(8));
    EXPECT_EQ(country->GetAssignedGeneralCount(), 2);
    // The choices of the finished tiers come from the list {2, 1}. Tier 3 is still being
    // researched, and its choice is found from research 5005.
    EXPECT_EQ(country->GetCountryTech().GetTierChoice(1), 2);
    EXPECT_EQ(country->GetCountryTech().GetTierChoice(3), 1) << "the research under way";
    EXPECT_EQ(country->GetActiveWonderEffect()->type, 51);
    EXPECT_EQ(f.context.QueryInt("WonderCD"), 3) << "the player's cool-down is shown";

    // The battle file's record is the first part.
    CUnitCountry::Record head{};
    country->SaveRecord(head.data());
    // The comparison runs over the length of the short record only, so the short record has to
    // stay an exact prefix of the full one.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
}

TEST(Country, AssignedGeneralsArePackedFromTheRecord)
{
    BattleFixture f(kCountryMap);
    CUnitCountry::FullRecord record = SampleRecord();
    // All 16 slots of two bytes each, offsets 312 to 343, are emptied first. The entries then go
    // into slots 1, 3 and 4, leaving gaps before and between them.
    for (int slot = 0; slot < 16; ++slot)
        PutU16(record.data(), 312 + 2 * slot, 0);
    PutU16(record.data(), 314, 5);
    PutU16(record.data(), 318, 7);
    // A negative id is dropped just like an empty slot, so 5 and 7 move up to places 0 and 1, and
    // asking beyond the count gives 0.
    PutU16(record.data(), 320, uint16_t(-2));
    ASSERT_TRUE(f.red->LoadFullRecord(record.data()));
    EXPECT_EQ(f.red->GetAssignedGeneralCount(), 2);
    EXPECT_EQ(f.red->GetAssignedGeneral(0), 5);
    EXPECT_EQ(f.red->GetAssignedGeneral(1), 7);
    EXPECT_EQ(f.red->GetAssignedGeneral(2), 0);
}

TEST(Country, DamagedRecordsFailTheLoadAndLeaveTheCountryAsItWas)
{
    // Every case overwrites one four-byte number of an otherwise valid record, so the reason in
    // the log can come from that number alone. The values are ints, which is why floats appear as
    // their bits and the bits of -1, too large for an int, need a cast.
    struct {
        const char* what = nullptr;
        int offset = 0;
        int value = 0;
        const char* reason = nullptr;
    } const cases[] = {
        {"an unknown country setting", 4, 42, "no country setting 42"},
        {"six tiers", 44, 6, "6 tiers completed, outside 0..5"},
        {"a negative tier count", 44, -1, "-1 tiers completed"},
        {"research after the fifth tier", 44, 5, "runs with every tier completed"},
        {"negative rounds of research", 44 + 8, -2, "has -2 rounds left"},
        {"a research that is no option of the next tier", 44 + 4, 5001, "research 5001 is no option of tier 3"},
        // The factors are floats; these are the bits of NaN, infinity and -1.
        {"a hit-point factor that is not a number", 32, 0x7fc00000, "hit-point factor nan"},
        {"an infinite income factor", 36, 0x7f800000, "income factor inf"},
        {"a negative hit-point factor", 32, int(0xbf800000u), "hit-point factor -1"},
        {"a capital off the map", 300, 1000, "capital area 999 is not on the map"},
    };
    for (const auto& c : cases) {
        BattleFixture f(kCountryMap);
        CUnitCountry::FullRecord record = SampleRecord();
        PutI32(record.data(), c.offset, c.value);
        // The 10 is a marker. A load that stored the resources before it found the damage would
        // replace it.
        f.red->SetMaterial(10);
        LogCapture log;
        EXPECT_FALSE(f.red->LoadFullRecord(record.data())) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what;
        EXPECT_EQ(f.red->GetSettingId(), 2) << c.what;
        EXPECT_EQ(f.red->GetMaterial(), 10) << c.what;
        // The sample has two tiers completed, so 0 shows that the research was not taken over
        // either, even when the damage lies in a later field such as the capital at offset 300.
        EXPECT_EQ(f.red->GetCountryTech().GetTiersCompleted(), 0) << c.what;
    }
}

TEST(Country, CardCountsFromTheRecordAreClamped)
{
    BattleFixture f(kCountryMap);
    CUnitCountry::Record record{};
    // The temporary record returned by SampleRecord lives until the end of this statement, which
    // is long enough for the copy. Only as many bytes are taken as the short record holds.
    std::copy_n(SampleRecord().begin(), record.size(), record.begin());
    // Offsets 88 and 92 are the counts of card types 1 and 2. Counts outside the range are
    // corrected to 9 and 0, and the load still succeeds, unlike the damage in the test above.
    PutI32(record.data(), 88, 12);
    PutI32(record.data(), 92, -3);
    ASSERT_TRUE(f.red->SetCountryInfo(record.data()));
    EXPECT_EQ(f.red->GetNumCards(1), 9);
    EXPECT_EQ(f.red->GetNumCards(2), 0);
}

TEST(Country, FacilityLevelsUnlockWithStagesOrInConquest)
{
    BattleFixture f(kCountryMap);
    f.blue->RefreshUnlockedFacilityLevels();
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(1), 2);
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(5), 0) << "the palace waits for stage 7";
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(6), 1) << "the academy's second level waits for stage 9";
    // The stage list alone changes here, and the refresh works the levels out again: stage 7 opens
    // the palace and stage 9 the second level of the academy.
    f.context.unlockedStages = {7, 9};
    f.blue->RefreshUnlockedFacilityLevels();
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(5), 1);
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(6), 2);
    // The stages are emptied before the mode is switched, so the academy's second level can now
    // come from conquest only.
    f.context.unlockedStages.clear();
    f.context.ints["BattleMode"] = 2;
    f.blue->RefreshUnlockedFacilityLevels();
    EXPECT_EQ(f.blue->GetUnlockedFacilityLevel(6), 2) << "conquest unlocks every level";
}

TEST(Country, CorpsGeneralsAndPrincessesAreCheckedAgainstTheHeadquarters)
{
    BattleFixture f(kCountryMap);
    CCorps corps;
    corps.Init(&f.context, true);
    f.context.corps = &corps;
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(1), nullptr);
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
    // Just generals 1 and 2 were unlocked. The list mixes them with 3 and 8, so the check has to
    // drop entries from the middle and the end and keep the others in order.
    for (int id : {1, 3, 2, 8})
        f.blue->AddAssignedGeneral(id);
    f.blue->ValidateAssignedGenerals();
    EXPECT_EQ(f.blue->GetAssignedGeneralCount(), 2);
    EXPECT_EQ(f.blue->GetAssignedGeneral(0), 1);
    EXPECT_EQ(f.blue->GetAssignedGeneral(1), 2);

    // Princess group 2 joined the corps along with her general 2; group 1's general is not held.
    corps.GetPrincessBank()->AddPrincess(21);
    corps.GetPrincessBank()->AddPrincess(11);
    // Of the three placed princesses only 2 is dropped, and 1 and 3 close up in their old order.
    f.blue->AddPlacedPrincess(1);
    f.blue->AddPlacedPrincess(2);
    f.blue->AddPlacedPrincess(3);
    f.blue->ValidatePlacedPrincesses();
    std::vector<int> placed;
    EXPECT_EQ(f.blue->GetPlacedPrincesses(placed), 2);
    EXPECT_EQ(placed, (std::vector<int>{1, 3}));

    // The computer's lists are not the headquarters' business.
    f.red->AddAssignedGeneral(3);
    f.red->ValidateAssignedGenerals();
    EXPECT_EQ(f.red->GetAssignedGeneralCount(), 1);
}

TEST(Country, TurnsCountDownAndHandFinishedWondersToTheirCity)
{
    BattleFixture f(kCountryMap);
    // Setting the cool-down publishes it at once, and one full turn takes it from 2 to 1. The same
    // turn also empties the card targets.
    f.blue->SetWonderCoolDown(2);
    EXPECT_EQ(f.context.QueryInt("WonderCD"), 2);
    f.blue->AddCardTargetArea(5);
    f.blue->BeginTurn();
    EXPECT_TRUE(f.blue->IsTurnInProgress());
    f.blue->EndTurn();
    EXPECT_FALSE(f.blue->IsTurnInProgress());
    EXPECT_EQ(f.context.QueryInt("WonderCD"), 1);
    EXPECT_TRUE(f.blue->GetCardTargetAreas().empty());

    // Red builds a wonder on a site that belongs to blue's city; when it is finished it passes
    // to blue.
    GiveCity(f, f.blue);
    CUnitArea& site = f.Area(3, 1);
    // The link to the city decides who receives the finished wonder. Without it the site would
    // have no city whose owner could take it over.
    site.SetCityLink(&f.Area(2, 1));
    site.SetOwner(f.red);
    site.SetBuilding(f.MakeBuilding(5, 3, 1));
    site.GetBuilding()->SetUnderConstruction(true);
    f.red->AddArea(&site);
    // The wonder is built by an army standing on the site, and its single round left runs out when
    // red's next turn begins.
    f.AddArmy(3, 1, 6, f.red).SetConstructionRounds(1);
    f.red->BeginTurn();
    EXPECT_EQ(site.GetOwner(), f.blue);
    // The handover moves the area between the lists as well: red's only area leaves its list, and
    // blue gets it at the end, after the city. The flag further down stays with red, who built the
    // wonder.
    EXPECT_EQ(f.red->GetAreas().size(), 0u);
    EXPECT_EQ(f.blue->GetAreas().back(), &site);
    EXPECT_FALSE(site.GetBuilding()->IsUnderConstruction());
    EXPECT_TRUE(f.red->HasFlag(CUnitCountry::FLAG_WONDER_BUILT));
}

TEST(Country, StrongestArmiesAndCounts)
{
    BattleFixture f(kCountryMap);
    EXPECT_EQ(f.blue->GetStrongestArmyArea(), -1);
    // Only the first pair names its type; the braced ones after it take theirs from it. The column
    // serves as the movement too, so the navy at column 0 has none left.
    for (auto [column, type] : {std::pair{0, CUnitArmy::NAVY}, {1, CUnitArmy::INFANTRY}, {2, CUnitArmy::CAVALRY},
                                {3, CUnitArmy::DEFENSE}}) {
        f.AddArmy(column, 0, type, f.blue).SetMovement(column);
        f.blue->AddArea(&f.Area(column, 0));
    }
    // Navy 60 and defence 30 count once; infantry 50 and cavalry 70 twice.
    EXPECT_EQ(f.blue->GetStrongestArmyArea(), f.Id(2, 0));
    int strength = 0;
    EXPECT_EQ(f.blue->GetStrongestReadyArmyArea(strength), f.Id(2, 0));
    EXPECT_EQ(strength, 5);
    // The defence is no field army, which leaves navy, infantry and cavalry.
    EXPECT_EQ(f.blue->CountFieldArmies(), 3);
    EXPECT_EQ(f.blue->CountFortifyCandidates(), 1) << "the infantry may fortify";
    f.blue->CountArmiesByKind();
    EXPECT_EQ(f.blue->GetLivingArmies(1), 1);
    // Taking three from a count of one stops at 0 instead of going to -2.
    f.blue->IncArmy(1, -3);
    EXPECT_EQ(f.blue->GetLivingArmies(1), 0);
    f.blue->SetArmiesMorale(-1);
    EXPECT_EQ(f.Area(1, 0).GetArmy()->GetEffectiveMorale(), -1);
    EXPECT_EQ(f.Area(3, 0).GetArmy()->GetEffectiveMorale(), 0) << "defences keep their morale";

    const FortificationSetting* fort = f.context.GetSettings().GetFortificationSetting(1);
    EXPECT_EQ(f.blue->GetBuffValue(*fort), 15);
    f.blue->GetTechnology().SetLevel(5, 2);
    f.blue->GetTechnology().RebuildEffects();
    EXPECT_EQ(f.blue->GetBuffValue(*fort), 25);
}

TEST(Country, ArmiesReadyToAct)
{
    // Two answers are kept apart. An army can act if it is not confused, not under construction,
    // and has movement left or has not acted yet. To be ready it also needs something to do:
    // movement left or an enemy it may attack. The fourth case separates the two, with canAct true
    // and ready false.
    struct {
        const char* what = nullptr;
        int movement = 0;
        int morale = 0;
        int constructionRounds = 0;
        bool acted = false;
        bool attackAllowed = false;
        bool canAct = false;
        bool ready = false;
    } const cases[] = {
        {"movement left", 2, 0, 0, true, false, true, true},
        {"movement left but confused", 2, -3, 0, true, true, false, false},
        {"not acted with an enemy in reach", 0, 0, 0, false, true, true, true},
        {"not acted without an enemy in reach", 0, 0, 0, false, false, true, false},
        {"still under construction", 0, 0, 1, false, true, false, false},
        {"acted", 0, 0, 0, true, true, false, false},
    };
    for (const auto& c : cases) {
        BattleFixture f(kCountryMap);
        CUnitArmy& army = f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
        f.blue->AddArea(&f.Area(1, 1));
        army.SetMorale(c.morale, 2);
        army.SetMovement(c.movement);
        army.SetConstructionRounds(c.constructionRounds);
        army.SetActed(c.acted);
        army.SetAttackAllowed(c.attackAllowed);
        EXPECT_EQ(f.Area(1, 1).HasArmyToAct(), c.canAct) << c.what;
        EXPECT_EQ(f.blue->HasArmyReadyToAct(), c.ready) << c.what;
        EXPECT_EQ(f.blue->FindAreaWithReadyArmy(), c.ready ? &f.Area(1, 1) : nullptr) << c.what;
        int strength = 0;
        // Despite its name this query follows canAct, not ready: the army without movement and
        // without an enemy in reach is still found here.
        EXPECT_EQ(f.blue->GetStrongestReadyArmyArea(strength), c.canAct ? f.Id(1, 1) : -1) << c.what;
    }
}

TEST(Country, ArmiesInTerritoryStandInTheAreasOfItsCities)
{
    // The city at (2, 1) holds the cells within one step of it.
    BattleFixture f("size 6 4\n"
                    "grid\n"
                    ". . . . . .\n"
                    ". . . . . .\n"
                    ". . . . . .\n"
                    ". . . . . .\n"
                    "end\n"
                    "city 2 1 1\n");
    GiveCity(f, f.red);
    // The counts below go through these links to the city, so the test stops here if the map did
    // not set them up.
    ASSERT_EQ(f.Area(1, 1).GetCityLink(), &f.Area(2, 1));
    ASSERT_EQ(f.Area(3, 1).GetCityLink(), &f.Area(2, 1));
    EXPECT_EQ(f.red->CountArmiesInTerritory(*f.blue), 0);
    // The armies' areas take their owners; the city itself stays red.
    f.AddArmy(1, 1, CUnitArmy::INFANTRY, f.blue);
    f.AddArmy(3, 1, CUnitArmy::CAVALRY, f.blue);
    f.AddArmy(5, 3, CUnitArmy::INFANTRY, f.blue);
    f.AddArmy(2, 1, CUnitArmy::INFANTRY, f.red);
    EXPECT_EQ(f.red->CountArmiesInTerritory(*f.blue), 2) << "the army far away is outside";
    EXPECT_EQ(f.blue->CountArmiesInTerritory(*f.red), 0) << "blue holds no city";
    // The armies stay where they are and only the owner of the city changes, which shows that the
    // count goes by the city's present owner.
    f.Area(2, 1).SetOwner(f.blue);
    EXPECT_EQ(f.red->CountArmiesInTerritory(*f.blue), 0) << "the city has passed to blue";
}

TEST(EntityCountry, TurnOrderCursorAndPlayer)
{
    CTestGameContext context(StandardTables());
    CEntityCountry countries(context);
    CUnitCountry* first = countries.CreateCountry();
    CUnitCountry* second = countries.CreateCountry();
    CUnitCountry* third = countries.CreateCountry();
    // The arguments after the map are the country setting and the id. FindCountry looks for the
    // id, so 20 finds the second country.
    ASSERT_TRUE(first->Init(nullptr, 1, 10));
    ASSERT_TRUE(second->Init(nullptr, 2, 20));
    ASSERT_TRUE(third->Init(nullptr, 3, 30));
    EXPECT_EQ(countries.GetPlayerCountry(), nullptr);
    // The new countries all start under the computer's control, hence no player before this call.
    // The player then moves to the front while the other two keep their order: third, first,
    // second.
    third->SetAIControlled(false);
    countries.MovePlayerToFront();
    EXPECT_EQ(countries.GetCountry(0), third);
    EXPECT_EQ(countries.GetCountry(1), first);
    EXPECT_EQ(countries.GetCountry(2), second);
    EXPECT_EQ(countries.GetPlayerCountry(), third);
    EXPECT_EQ(countries.FindCountry(20), second);
    EXPECT_EQ(countries.GetCountryIndex(second), 2);
    // Index 2 is the last of three. Stepping on from it wraps to 0 and returns 1 to tell that a
    // round is complete; the step from 0 to 1 returns 0.
    countries.SetCurrentIndex(2);
    EXPECT_EQ(countries.AdvanceTurnCursor(), 1);
    EXPECT_EQ(countries.GetCurrentIndex(), 0);
    EXPECT_EQ(countries.AdvanceTurnCursor(), 0);
    // An index past the last country is refused, and the cursor stays at 1, where the last step
    // left it.
    countries.SetCurrentIndex(5);
    EXPECT_EQ(countries.GetCurrentIndex(), 1);
    // Control passes from third to first without a change of order, so the player is found by
    // control and not by standing at index 0.
    third->SetAIControlled(true);
    first->SetAIControlled(false);
    EXPECT_EQ(countries.GetPlayerCountry(), first) << "the cache follows control";

    // As the kernel entity "Country": leaving the battle deletes the countries.
    EXPECT_TRUE(countries.Exit(nullptr));
    EXPECT_EQ(countries.GetCountryCount(), 0);
    EXPECT_EQ(countries.GetPlayerCountry(), nullptr);
    EXPECT_TRUE(countries.Init(nullptr));
}

} // namespace
