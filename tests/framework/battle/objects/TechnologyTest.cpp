/*
 * Exercises two kinds of research: technology levels that a corps buys with gold, and a country's
 * tiers, which cost material and industry and take rounds to finish. The corps tests need only a
 * game context with the standard tables. The country tests build a battle on an empty 4 by 3 grid,
 * give a country its capital through GiveCapital, start research by StartResearch or a loaded
 * plan, and then call UpdateResearch with rising round numbers. Plans and saved states are blocks
 * patched at fixed byte offsets before Load, so those offsets must agree with the layout the tree
 * reads.
 */
#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/objects/Technology.h"

#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "tests/framework/battle/BattleFixture.h"
#include "tests/framework/battle/RulesHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace RecordBytes;

const char* const kTechnologyMap = "size 4 3\n"
                         "grid\n"
                         ". . . .\n"
                         ". . . .\n"
                         ". . . .\n"
                         "end\n";

TEST(Technology, TheCorpsResearchesLevelByLevelForGold)
{
    CTestGameContext context(StandardTables());
    context.unlockedCampaigns = {1, 2};
    CCorps corps;
    corps.Init(&context, true);
    CTechnology& technology = *corps.GetTechnology();
    EXPECT_EQ(technology.GetLevel(0), 0) << "one below the first level";
    EXPECT_EQ(technology.GetTechId(0), 0);
    EXPECT_EQ(technology.GetNextTechId(0), 1001);
    EXPECT_TRUE(technology.CanUpgradeTech(0));
    EXPECT_FALSE(technology.CanUpgradeTech(7)) << "its campaign is not open";
    EXPECT_TRUE(technology.UpgradeTech(0));
    EXPECT_EQ(corps.GetGold(), 900);
    EXPECT_EQ(technology.GetTechId(0), 1001);
    EXPECT_EQ(technology.GetNextTechId(0), 1002);
    // The second level takes 200, from 900 down to 700, and is the last one of type 0. The end
    // shows in two ways: the next id becomes 0 and the next level -1.
    EXPECT_TRUE(technology.UpgradeTech(0));
    EXPECT_EQ(corps.GetGold(), 700);
    EXPECT_EQ(technology.GetNextTechId(0), 0);
    EXPECT_EQ(technology.GetNextLevel(0), -1);
    EXPECT_FALSE(technology.UpgradeTech(0)) << "the top level";

    // 150 pays for one level at 100 and leaves 50, too little for the next. The refused upgrade
    // must leave those 50 untouched.
    corps.SetGold(150);
    EXPECT_TRUE(technology.CanAffordTech(1));
    EXPECT_TRUE(technology.UpgradeTech(1));
    EXPECT_FALSE(technology.CanAffordTech(1));
    EXPECT_FALSE(technology.UpgradeTech(1));
    EXPECT_EQ(corps.GetGold(), 50);
    // Starts at -1 so that a cost which was never written cannot pass for a price.
    int cost = -1;
    technology.GetTechCost(context.GetSettings().GetTechSetting(1012), cost);
    EXPECT_EQ(cost, 200);

    context.unlockedCampaigns.clear();
    EXPECT_FALSE(technology.CanUpgradeTech(2)) << "the campaign is not unlocked";
}

TEST(Technology, ALevelWithoutSettingGivesNothingAndNamesTheFirstLevelNext)
{
    CTestGameContext context(StandardTables());
    CTechnology technology;
    technology.Init(&context, nullptr);
    // Type 0 has settings for two levels, 1001 and 1002, so level 5 finds none: its id reads 0 and
    // it adds no attack. Type 5 at level 1 is valid and supplies the 5 of buff 81, which shows
    // that the bad entries do not spoil the good one.
    technology.SetLevel(0, 5);
    technology.SetLevel(5, 1);
    technology.SetLevel(40, 3);
    technology.RebuildEffects();
    const ArmySetting& infantry = *context.GetSettings().GetArmySetting(1);
    EXPECT_EQ(technology.GetTechId(0), 0);
    EXPECT_EQ(technology.GetNextTechId(0), 1001);
    EXPECT_EQ(technology.GetAddAttack(infantry), 0);
    EXPECT_EQ(technology.GetBuffAdd(81), 5);
    EXPECT_EQ(technology.GetLevel(40), 0) << "there is no type 40";
    // SetTech takes a setting's id instead of a type and a level. The effects are rebuilt again
    // before they are read, as after the SetLevel calls.
    technology.SetTech(1042);
    technology.RebuildEffects();
    EXPECT_EQ(technology.GetEasePopulation(infantry), 2);
}

// Blue holds its capital city at (1, 1).
void GiveCapital(BattleFixture& f, CUnitCountry* country, int level)
{
    // Ownership is entered on both sides, in the area and in the country's list. The building's
    // level matters to the callers, since the second tier is refused while the capital is at level
    // 1.
    CUnitArea& city = f.Area(1, 1);
    city.SetOwner(country);
    city.SetBuilding(f.MakeBuilding(level, 1, 1));
    country->AddArea(&city);
    // The capital is set by saving the country's own record, replacing one field and loading it
    // back, so the other fields keep their values. The field at offset 300 holds the area's id
    // plus one: id 5 would be stored as 6.
    CUnitCountry::Record record{};
    country->SaveRecord(record.data());
    PutI32(record.data(), 300, city.GetID() + 1);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(country->SetCountryInfo(record.data()));
}

TEST(CountryTech, TiersAreResearchedInOrderForMaterialIndustryAndRounds)
{
    BattleFixture f(kTechnologyMap);
    CUnitCountry& blue = *f.blue;
    CCountryTech& tree = blue.GetCountryTech();
    GiveCapital(f, &blue, 1);
    blue.SetMaterial(100);
    blue.SetIndustry(100);
    EXPECT_FALSE(tree.CanResearch(5003)) << "not an option of the first tier";
    EXPECT_TRUE(tree.CanResearch(5002));
    // Option 5001 costs 60 material and 40 industry, taken at the start: 100 becomes 40 and 60.
    ASSERT_TRUE(tree.StartResearch(5001));
    EXPECT_EQ(blue.GetMaterial(), 40);
    EXPECT_EQ(blue.GetIndustry(), 60);
    EXPECT_EQ(tree.GetRoundsLeft(), 2);
    EXPECT_EQ(tree.GetTierChoice(1), 1) << "the option under research";
    EXPECT_FALSE(tree.CanResearch(5002)) << "one research at a time";
    EXPECT_FALSE(tree.HasTech(5001));

    // With two rounds to go, the first update only counts down and the second completes the tier.
    tree.UpdateResearch(1);
    EXPECT_EQ(tree.GetTiersCompleted(), 0);
    tree.UpdateResearch(2);
    EXPECT_EQ(tree.GetTiersCompleted(), 1);
    EXPECT_TRUE(tree.HasTech(5001));
    EXPECT_TRUE(blue.HasFlag(CUnitCountry::FLAG_TECH_FINISHED));
    EXPECT_EQ(tree.GetTierChoice(2), 0) << "nothing under research for the next tier";

    // The stocks are refilled so that the refusal of 5004 can only come from the capital's level,
    // not from its price.
    blue.SetMaterial(100);
    blue.SetIndustry(100);
    EXPECT_FALSE(tree.CanResearch(5004)) << "the second tier needs a capital of level 2";
    f.Area(1, 1).GetBuilding()->SetFacilityLevel(7, 2);
    EXPECT_TRUE(tree.CanResearch(5004));
    blue.SetIndustry(0);
    EXPECT_TRUE(tree.CanResearch(5004)) << "the second tier costs nothing";

    // In conquest the first tier costs and lasts its conquest values.
    BattleFixture g(kTechnologyMap);
    // The mode is set before any research starts. Conquest asks 80 material and 3 rounds for 5001
    // instead of 60 and 2, so 79 is one short and 80 leaves exactly 0.
    g.context.ints["BattleMode"] = 2;
    GiveCapital(g, g.blue, 1);
    g.blue->SetMaterial(79);
    g.blue->SetIndustry(100);
    EXPECT_FALSE(g.blue->GetCountryTech().StartResearch(5001));
    g.blue->SetMaterial(80);
    ASSERT_TRUE(g.blue->GetCountryTech().StartResearch(5001));
    EXPECT_EQ(g.blue->GetCountryTech().GetRoundsLeft(), 3);
    EXPECT_EQ(g.blue->GetMaterial(), 0);
}

TEST(CountryTech, AComputerCountryFollowsItsPlanFreeOfCharge)
{
    BattleFixture f(kTechnologyMap);
    CUnitCountry& red = *f.red;
    GiveCapital(f, &red, 1);
    // Planned: option 2 of tier 1 from round 3, option 1 of tier 2 from round -1.
    CCountryTech::Block plan = FinishedTiers({2, 1});
    // Clearing the count of completed tiers at offset 0 turns the finished choices 2 and 1 into a
    // plan still to be followed. The start rounds are 16-bit values from offset 28, two bytes per
    // tier: tier 1 at 28, tier 2 at 30.
    PutI32(plan.data(), 0, 0);
    PutU16(plan.data(), 28, 3);
    PutU16(plan.data(), 30, uint16_t(-1));
    ASSERT_TRUE(red.GetCountryTech().Load(plan.data()));
    red.GetCountryTech().UpdateResearch(2);
    EXPECT_EQ(red.GetCountryTech().GetResearchId(), 0) << "not before its round";
    red.GetCountryTech().UpdateResearch(3);
    EXPECT_EQ(red.GetCountryTech().GetResearchId(), 5002);
    // Red was given no material, yet 5002 started, so a planned research does not wait for the
    // stocks to cover a price.
    EXPECT_EQ(red.GetMaterial(), 0);
    red.GetCountryTech().UpdateResearch(4);
    EXPECT_EQ(red.GetCountryTech().GetTiersCompleted(), 1);
    EXPECT_FALSE(red.HasFlag(CUnitCountry::FLAG_TECH_FINISHED)) << "only the player's research is flagged";
    EXPECT_EQ(red.GetCountryTech().GetResearchId(), 0) << "tier 2 needs a capital of level 2";
    f.Area(1, 1).GetBuilding()->SetFacilityLevel(7, 2);
    red.GetCountryTech().UpdateResearch(5);
    EXPECT_EQ(red.GetCountryTech().GetResearchId(), 5003) << "a research round of -1 starts at once";
}

TEST(CountryTech, LosingTheCapitalCancelsTheResearch)
{
    BattleFixture f(kTechnologyMap);
    GiveCapital(f, f.blue, 1);
    f.blue->SetMaterial(100);
    f.blue->SetIndustry(100);
    ASSERT_TRUE(f.blue->GetCountryTech().StartResearch(5001));
    f.blue->GetCountryTech().UpdateResearch(1);
    // Only the city's owner changes. The next update would have completed the two-round research;
    // it drops it instead and clears both the id and the rounds left.
    f.Area(1, 1).SetOwner(f.red);
    f.blue->GetCountryTech().UpdateResearch(2);
    EXPECT_EQ(f.blue->GetCountryTech().GetTiersCompleted(), 0);
    EXPECT_EQ(f.blue->GetCountryTech().GetResearchId(), 0);
    EXPECT_EQ(f.blue->GetCountryTech().GetRoundsLeft(), 0);
}

TEST(CountryTech, BlocksRoundTripAndEffectsFollowTheArmyType)
{
    BattleFixture f(kTechnologyMap);
    CCountryTech::Block block = FinishedTiers({1, 2, 1});
    // Research in progress on top of three finished tiers: the id at offset 4, the rounds left at
    // 8, and the choice for tier 4 in the fourth 16-bit slot from 12, hence 12 + 6.
    PutI32(block.data(), 4, 5008);
    PutI32(block.data(), 8, 2);
    PutU16(block.data(), 12 + 6, 2);
    // The rounds become -1, 1, 3, 5 and 7, all different, so a swapped slot or a lost sign would
    // show in the comparison of the whole block.
    for (int tier = 0; tier < 5; ++tier)
        PutU16(block.data(), 28 + 2 * tier, uint16_t(tier * 2 - 1));
    CCountryTech& tree = f.blue->GetCountryTech();
    ASSERT_TRUE(tree.Load(block.data()));
    CCountryTech::Block saved{};
    tree.Save(saved.data());
    EXPECT_EQ(saved, block);
    EXPECT_EQ(tree.GetTierChoice(4), 2);
    // The block has five tiers; asking for a sixth gives 0.
    EXPECT_EQ(tree.GetTierChoice(6), 0);
    EXPECT_EQ(tree.GetEffectValue(38, CUnitArmy::INFANTRY), 20);
    EXPECT_EQ(tree.GetEffectValue(38, CUnitArmy::CAVALRY), 0) << "drill is for infantry";
    EXPECT_EQ(tree.GetEffectValue(38, 0), 0) << "nor for the general effects";
    EXPECT_EQ(tree.GetEffectValue(35, 0), 50) << "an effect bound to no army";
    EXPECT_EQ(tree.GetEffectValue(35, CUnitArmy::NAVY), 50);
    EXPECT_EQ(tree.FindEffect(43, 0), nullptr) << "harbours were not the third choice";
}

} // namespace
