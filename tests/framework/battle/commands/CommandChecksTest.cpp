/*
 * Asks a country what its commands would cost and whether they are allowed, in worlds prepared for
 * each question. The cost tests compare prices under wonders, a princess and the battle mode; the
 * check tests go through reasons for a refusal next to cases that are allowed. Table rows get a
 * fresh CommandWorld each, while the longer tests keep one world and change it step by step, so
 * the order of their lines matters. Resources are often set one below the price, such as 49
 * material for a building of 50.
 */
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"

#include "tests/framework/battle/CommandFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Cost = CUnitCountry::Cost;

// Takes the wonder from the world's own settings. Handing it to SetWonderUsed() puts its effect in
// force without a wonder on the map or a command being run.
const WonderSetting* Wonder(CommandWorld& w, int id)
{
    return w.context.GetSettings().GetWonderSetting(id);
}

// A Cost is material first, then industry. Discounts come from the wonder the country has used and
// from the princess in the city the building belongs to, and a wonder of another kind must leave
// the price alone.
TEST(CommandCosts, ColumnsAndDiscounts)
{
    // The BattleMode setting picks the price column: fortification 2 costs {99, 51} by default and
    // {10, 20} in mode 2.
    const struct {
        const char* name = nullptr;
        std::function<void(CommandWorld&)> setup;
        std::function<Cost(CommandWorld&)> cost;
        // The discount is cut to a whole number, not the price. Of 99, 20 percent is 19.8, cut to
        // 19, which leaves 80; of 51 it is 10.2, cut to 10, which leaves 41. Cutting the price
        // itself would give 79 and 40.
        Cost expected;
    } cases[] = {
        {"fortification, stage column", [](CommandWorld&) {},
         [](CommandWorld& w) { return w.blue->GetFortificationCost(2); }, {99, 51}},
        {"fortification, conquest column", [](CommandWorld& w) { w.context.ints["BattleMode"] = 2; },
         [](CommandWorld& w) { return w.blue->GetFortificationCost(2); }, {10, 20}},
        {"building: a 20 percent wonder discount truncates", [](CommandWorld& w) { w.blue->SetWonderUsed(Wonder(w, 11)); },
         [](CommandWorld& w) { return w.blue->GetBuildingCost(7, w.Id(2, 1)); }, {40, 8}},
        {"20 percent off {99, 51} is {80, 41}", [](CommandWorld& w) { w.blue->SetWonderUsed(Wonder(w, 11)); },
         [](CommandWorld& w) { return w.blue->GetBuildingCost(8, w.Id(2, 1)); }, {80, 41}},
        {"an army structure costs its army", [](CommandWorld&) {},
         [](CommandWorld& w) { return w.blue->GetBuildingCost(6, w.Id(2, 1)); }, {70, 30}},
        {"the city's princess discounts buildings around it",
         [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetPrincess(31); },
         [](CommandWorld& w) { return w.blue->GetBuildingCost(7, w.Id(2, 1)); }, {45, 9}},
        {"a wonder discount of the wrong kind does nothing", [](CommandWorld& w) { w.blue->SetWonderUsed(Wonder(w, 12)); },
         [](CommandWorld& w) { return w.blue->GetBuildingCost(7, w.Id(2, 1)); }, {50, 10}},
        {"facility with wonder and princess discounts",
         [](CommandWorld& w) {
             // With both discounts in force the usual {40, 20} falls to {16, 8}, so 40 percent of
             // the price is left.
             w.blue->SetWonderUsed(Wonder(w, 11));
             w.BlueCity().GetBuilding()->SetPrincess(31);
         },
         [](CommandWorld& w) { return w.blue->GetFacilityCost(101, w.BlueCity().GetID()); }, {16, 8}},
    };
    for (const auto& c : cases) {
        // Wonders and princesses stay in force once set, so a shared world would carry one row's
        // discount into the next.
        CommandWorld w;
        c.setup(w);
        EXPECT_EQ(c.cost(w), c.expected) << c.name;
    }
}

TEST(CommandCosts, CardsAndRecruitLevels)
{
    CommandWorld w;
    EXPECT_EQ(w.blue->GetCardCost(11), 30);
    EXPECT_EQ(w.blue->GetRecruitArmyLevel(1, w.BlueCity().GetID()), 1);
    // Wonder 12 halves the price of a card, 30 to 15. In the table above the same wonder left a
    // building's price unchanged.
    w.blue->SetWonderUsed(Wonder(w, 12));
    EXPECT_EQ(w.blue->GetCardCost(11), 15);
    w.blue->SetWonderUsed(Wonder(w, 13));
    // Wonder 13 lifts the recruit level from 1 to 3.
    EXPECT_EQ(w.blue->GetRecruitArmyLevel(1, w.BlueCity().GetID()), 3);
    // The wonder is still in force here, yet an area off the map gives the plain level 1.
    EXPECT_EQ(w.blue->GetRecruitArmyLevel(1, -4), 1) << "no area";
}

// One yes-or-no question. The setup changes the world, the check then asks about it. Both must
// hold a callable function, since RunChecks() calls them without testing for empty.
struct CheckCase {
    const char* name = nullptr;
    std::function<void(CommandWorld&)> setup;
    std::function<bool(CommandWorld&)> check;
    bool expected = false;
};

void RunChecks(const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        CommandWorld w;
        c.setup(w);
        // The row's name is added to the message because the failing line is the same for the
        // whole table.
        EXPECT_EQ(c.check(w), c.expected) << c.name;
    }
}


TEST(CommandChecks, Fortification)
{
    // Asks about fortification 2 on area 17, the question most rows share. Its price is {99, 51},
    // so the 50 industry of the poor row is one short.
    const auto fortify = [](CommandWorld& w) { return w.blue->CanBuildFortification(2, w.Id(3, 2)); };
    // The rows that capture by reference reuse this lambda and add one obstacle to a world that
    // would otherwise pass. The reference holds because RunChecks() calls them before the test
    // returns.
    const auto infantry = [](CommandWorld& w) { w.Own(w.Area(3, 2), w.blue), w.AddArmy(3, 2, 1, w.blue); };
    RunChecks({
        {"an infantry army that can fortify", infantry, fortify, true},
        {"no army", kNoSetUp, fortify, false},
        {"cavalry cannot", [](CommandWorld& w) { w.AddArmy(3, 2, 2, w.blue); }, fortify, false},
        {"an enemy army's area", [](CommandWorld& w) { w.AddArmy(3, 2, 1, w.red); }, fortify, false},
        {"too poor", [&](CommandWorld& w) { infantry(w), w.blue->SetIndustry(50); }, fortify, false},
        {"already fortified", [&](CommandWorld& w) { infantry(w), w.Area(3, 2).SetFortification(1); }, fortify, false},
        {"unknown fortification", infantry, [](CommandWorld& w) { return w.blue->CanBuildFortification(9, w.Id(3, 2)); }, false},
        {"no area", infantry, [](CommandWorld& w) { return w.blue->CanBuildFortification(2, -1); }, false},
    });
}

TEST(CommandChecks, Buildings)
{
    // Building 7 costs 50 material, so 49 is refused. Area (2, 1) touches blue's city at (1, 1)
    // and (4, 1) touches red's at (5, 1), while (3, 3) is two columns and two rows away from both.
    // At its starting level the city has one outer place, and a single entry fills it.
    const auto stable = [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(2, 1)); };
    RunChecks({
        {"next to the own city", kNoSetUp, stable, true},
        {"next to the enemy's city", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(4, 1)); }, false},
        {"outside every city", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(3, 3)); }, false},
        {"on the city itself", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildBuilding(7, w.Id(1, 1)); }, false},
        {"too poor", [](CommandWorld& w) { w.blue->SetMaterial(49); }, stable, false},
        {"the city's one outer place is taken",
         [](CommandWorld& w) { w.BlueCity().GetBuilding()->AddOuterBuilding(w.Id(0, 1)); }, stable, false},
        {"a wonder once the country's wonder stands", [](CommandWorld& w) { w.areas.AddWonder(1); },
         [](CommandWorld& w) { return w.blue->CanBuildBuilding(5, w.Id(2, 1)); }, false},
        {"a wonder while it is free", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildBuilding(5, w.Id(2, 1)); }, true},
        {"an unknown building", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildBuilding(77, w.Id(2, 1)); }, false},
    });
}

TEST(CommandChecks, SecondCityOnlyBuildingOfATypeIsRefused)
{
    CommandWorld w;
    // Facility 7 is the city centre, and level 2 gives the city a second outer place. Without it
    // the refusal below would come from a full city and say nothing about types.
    w.BlueCity().GetBuilding()->SetFacilityLevel(7, 2);
    ASSERT_EQ(w.BlueCity().GetBuilding()->GetMaxOuterBuildingCount(), 2);
    // Really builds, so that the city has a building of this type on record before the next
    // question.
    ASSERT_TRUE(w.blue->BuildBuilding(7, w.Id(2, 1)));
    EXPECT_FALSE(w.blue->CanBuildBuilding(7, w.Id(0, 1)));
    // Shows that a place is still free, so the refusal above is due to the repeated type.
    EXPECT_TRUE(w.blue->CanBuildBuilding(6, w.Id(0, 1))) << "another type still fits";
}

// Ownership alone is not enough. The city cannot be destroyed although it is blue's, and blue's
// own army stays if it has role code 1 or is a defence army, placed here as type 5. The case of a
// damaged wonder that can be repaired comes in the last test.
TEST(CommandChecks, DestroyDisbandAndRepair)
{
    RunChecks({
        {"an own structure", [](CommandWorld& w) { w.Area(2, 1).SetBuilding(w.MakeBuilding(6, 2, 1)), w.Own(w.Area(2, 1), w.blue); },
         [](CommandWorld& w) { return w.blue->CanDestroyBuilding(w.Id(2, 1)); }, true},
        {"the city itself", kNoSetUp, [](CommandWorld& w) { return w.blue->CanDestroyBuilding(w.BlueCity().GetID()); }, false},
        {"an enemy structure", [](CommandWorld& w) { w.Area(4, 1).SetBuilding(w.MakeBuilding(6, 4, 1)), w.Own(w.Area(4, 1), w.red); },
         [](CommandWorld& w) { return w.blue->CanDestroyBuilding(w.Id(4, 1)); }, false},
        {"an own field army", [](CommandWorld& w) { w.Own(w.Area(3, 2), w.blue), w.AddArmy(3, 2, 1, w.blue); },
         [](CommandWorld& w) { return w.blue->CanDisbandArmy(w.Id(3, 2)); }, true},
        {"a key army stays", [](CommandWorld& w) { w.Own(w.Area(3, 2), w.blue), w.AddArmy(3, 2, 1, w.blue).SetRoleCode(1); },
         [](CommandWorld& w) { return w.blue->CanDisbandArmy(w.Id(3, 2)); }, false},
        {"a defence army stays", [](CommandWorld& w) { w.Own(w.Area(3, 2), w.blue), w.AddArmy(3, 2, 5, w.blue); },
         [](CommandWorld& w) { return w.blue->CanDisbandArmy(w.Id(3, 2)); }, false},
        {"an enemy army", [](CommandWorld& w) { w.Own(w.Area(3, 2), w.red), w.AddArmy(3, 2, 1, w.red); },
         [](CommandWorld& w) { return w.blue->CanDisbandArmy(w.Id(3, 2)); }, false},
        {"a wonder that is not damaged", kNoSetUp, [](CommandWorld& w) { return w.blue->CanRepairWonder(w.Id(2, 1)); }, false},
    });
}

TEST(CommandChecks, Facilities)
{
    // Number 101 is facility 1 at level 1, and each level needs the one below: 102 is refused
    // until facility 1 has level 1, and 702 is refused when the city centre is at 0. The price
    // includes 20 industry, so 19 is too little, but with an interval set and the countdown at 0
    // even an empty store will do.
    const auto farm = [](CommandWorld& w) { return w.blue->CanBuildFacility(101, w.BlueCity().GetID()); };
    RunChecks({
        {"a first farm", kNoSetUp, farm, true},
        {"level 2 before level 1", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildFacility(102, w.BlueCity().GetID()); }, false},
        {"level 2 on level 1", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityLevel(1, 1); },
         [](CommandWorld& w) { return w.blue->CanBuildFacility(102, w.BlueCity().GetID()); }, true},
        {"once a turn per facility", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityUpgraded(1, true); }, farm, false},
        {"too poor", [](CommandWorld& w) { w.blue->SetIndustry(19); }, farm, false},
        {"free while the countdown is 0",
         [](CommandWorld& w) { w.blue->SetIndustry(0), w.blue->SetFacilityInterval(3); }, farm, true},
        {"the city's facility places are full", [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityLevel(2, 1); }, farm, false},
        {"the enemy's city", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildFacility(101, w.RedCity().GetID()); }, false},
        {"not a city", kNoSetUp, [](CommandWorld& w) { return w.blue->CanBuildFacility(101, w.Id(3, 3)); }, false},
        {"a city centre cannot start from level 0",
         [](CommandWorld& w) { w.BlueCity().GetBuilding()->SetFacilityLevel(7, 0); },
         [](CommandWorld& w) { return w.blue->CanBuildFacility(702, w.BlueCity().GetID()); }, false},
        {"the next city centre level", kNoSetUp,
         [](CommandWorld& w) { return w.blue->CanBuildFacility(702, w.BlueCity().GetID()); }, true},
    });
}

TEST(CommandChecks, Recruits)
{
    // The last argument says whether the area has to be empty: with false an army standing there
    // is no obstacle. The first is not the type number that AddArmy() takes: here 2 is a level 2
    // army and cavalry is 13, while the fortification table places its cavalry as 2. Infantry
    // costs 100 material, so 99 is refused.
    const auto infantry = [](CommandWorld& w) { return w.blue->CanRecruitArmy(1, w.BlueCity().GetID(), true); };
    RunChecks({
        {"infantry in the own city", kNoSetUp, infantry, true},
        {"too poor", [](CommandWorld& w) { w.blue->SetMaterial(99); }, infantry, false},
        {"an army stands there", [](CommandWorld& w) { w.AddArmy(1, 1, 1, w.blue); }, infantry, false},
        {"an army stands there but none is required empty", [](CommandWorld& w) { w.AddArmy(1, 1, 1, w.blue); },
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(1, w.BlueCity().GetID(), false); }, true},
        {"cavalry in a city that trains infantry", kNoSetUp,
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(13, w.BlueCity().GetID(), true); }, false},
        {"a level 2 army in a level 1 city", kNoSetUp,
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(2, w.BlueCity().GetID(), true); }, false},
        {"in the enemy's city", [](CommandWorld& w) { w.blue->SetMaterial(1000); },
         [](CommandWorld& w) { return w.blue->CanRecruitArmy(1, w.RedCity().GetID(), true); }, false},
        {"an unknown army", kNoSetUp, [](CommandWorld& w) { return w.blue->CanRecruitArmy(404, w.BlueCity().GetID(), true); }, false},
    });
}

// Nine cards are the limit, so a new one needs a total of 8 or less. The last argument decides
// whether cards in production count as well: with 8 held and 1 produced the answer is no for true
// and yes for false.
TEST(CommandChecks, CardProductionCountsHeldAndProducedCards)
{
    CommandWorld w;
    const int city = w.BlueCity().GetID();
    w.blue->AddCard(1, 8);
    EXPECT_TRUE(w.blue->CanMakeCard(11, city, true)) << "8 held";
    w.blue->AddCard(2, 1);
    EXPECT_FALSE(w.blue->CanMakeCard(11, city, false)) << "9 held";
    // A negative count takes the card away again and brings the total back to 8, so the next
    // refusal comes from production alone.
    w.blue->AddCard(2, -1);
    // A second city of blue produces one card.
    w.Area(0, 3).SetBuilding(w.MakeBuilding(1, 0, 3));
    // The city must be blue's and have a card facility before its production counts towards blue's
    // total. Two rounds remain, so the card is still being made.
    w.Own(w.Area(0, 3), w.blue);
    w.Area(0, 3).GetBuilding()->SetFacilityLevel(CUnitBuilding::FACILITY_CARD, 1);
    w.Area(0, 3).GetBuilding()->SetCardProduction(11, 2);
    EXPECT_FALSE(w.blue->CanMakeCard(11, city, true)) << "8 held and 1 produced";
    EXPECT_TRUE(w.blue->CanMakeCard(11, city, false));
    EXPECT_FALSE(w.blue->CanMakeCard(13, city, false)) << "the academy's level is below the card's";
    EXPECT_FALSE(w.blue->CanMakeCard(11, w.Id(0, 3), false)) << "a city already producing";
    // Card 11 costs 30 knowledge, so 29 is one short.
    w.blue->SetKnowledge(29);
    EXPECT_FALSE(w.blue->CanMakeCard(11, city, false));
    EXPECT_FALSE(w.blue->CanMakeCard(11, w.RedCity().GetID(), false)) << "the enemy's city";
}

TEST(CommandChecks, CardUse)
{
    // Builds the check for one card and target. Both are captured by value, since the parameters
    // are gone by the time RunChecks() calls the inner lambda. The final false means the card must
    // be a held one; the reinforcement row passes true and needs none.
    const auto play = [](int card, int target) {
        return [card, target](CommandWorld& w) { return w.blue->CanUseCard(card, w.BlueCity().GetID(), target, false); };
    };
    // One card in each of the counts 1, 2 and 3, which belong to cards 11, 12 and 13. Targets are
    // written as row * 7 + column: 2 * 7 + 3 is area 17, within reach of the city, and 4 * 7 + 6
    // is area 34, out of reach.
    const auto held = [](CommandWorld& w) { w.blue->AddCard(1, 1), w.blue->AddCard(2, 1), w.blue->AddCard(3, 1); };
    RunChecks({
        {"on no area", held, play(11, -1), true},
        {"without the card", kNoSetUp, play(11, -1), false},
        {"within range", held, play(12, 2 * 7 + 3), true},
        {"out of range", held, play(12, 4 * 7 + 6), false},
        {"an army already marked", [&](CommandWorld& w) { held(w), w.AddArmy(3, 2, 1, w.red).SetCardMarked(true); },
         play(12, 2 * 7 + 3), false},
        {"a friendly card on an area already targeted", [&](CommandWorld& w) { held(w), w.blue->AddCardTargetArea(2 * 7 + 3); },
         play(13, 2 * 7 + 3), false},
        {"from the enemy's city", held,
         [](CommandWorld& w) { return w.blue->CanUseCard(11, w.RedCity().GetID(), -1, false); }, false},
        {"a reinforcement card is not held", kNoSetUp,
         [](CommandWorld& w) { return w.blue->CanUseCard(11, w.BlueCity().GetID(), -1, true); }, true},
        {"an unknown card", held, play(55, -1), false},
    });
}

// Each part removes one obstacle at a time until the answer turns to true, then adds a new one.
// Moving a line would change which reason is being tested.
TEST(CommandChecks, PrincessesWondersAndItems)
{
    CommandWorld w;
    CCorps corps;
    corps.Init(&w.context, false);
    w.context.corps = &corps;
    const int city = w.BlueCity().GetID();
    EXPECT_FALSE(w.blue->CanAssignPrincess(31, city)) << "the corps does not hold her";
    ASSERT_TRUE(corps.GetPrincessBank()->AddPrincess(31));
    EXPECT_FALSE(w.blue->CanAssignPrincess(31, city)) << "no princess palace";
    // Facility 5 is the princess palace, the last condition after the corps holds her. Red's city
    // is still refused.
    w.BlueCity().GetBuilding()->SetFacilityLevel(5, 1);
    EXPECT_TRUE(w.blue->CanAssignPrincess(31, city));
    EXPECT_FALSE(w.blue->CanAssignPrincess(31, w.RedCity().GetID()));
    // Placing is recorded by group, not by princess: 3 is the group of princess 31, so she is
    // refused although she herself was not placed.
    w.blue->AddPlacedPrincess(3);
    EXPECT_FALSE(w.blue->CanAssignPrincess(31, city)) << "her group is placed already";

    // Wonder 1 stands on blue's site next to the city.
    CUnitArea& site = w.Area(2, 1);
    site.SetBuilding(w.MakeBuilding(5, 2, 1));
    w.Own(site, w.blue);
    // The building alone is not yet wonder 1; this makes it so. Wonder 2 stands nowhere and stays
    // unusable.
    site.GetBuilding()->SetWonderById(1);
    EXPECT_TRUE(w.blue->CanUseWonder(1));
    EXPECT_FALSE(w.blue->CanUseWonder(2));
    w.blue->SetWonderCoolDown(1);
    EXPECT_FALSE(w.blue->CanUseWonder(1));
    // Clearing the cool-down leaves the damage below as the reason for the next refusal.
    w.blue->SetWonderCoolDown(0);
    // Damage swaps the two answers: the wonder can no longer be used, but it can now be repaired.
    site.GetBuilding()->DamageWonder();
    EXPECT_FALSE(w.blue->CanUseWonder(1));
    EXPECT_TRUE(w.blue->CanRepairWonder(site.GetID()));

    CUnitArmy& army = w.AddArmy(3, 2, 1, w.blue);
    EXPECT_FALSE(w.blue->CanUseItem(701, w.Id(3, 2))) << "the corps holds none";
    // With the item in the bank, only the army's full health stands in the way, and the damage
    // below removes that.
    corps.GetItemBank()->AddItem(701, 1);
    EXPECT_FALSE(w.blue->CanUseItem(701, w.Id(3, 2))) << "the army is unhurt";
    army.Damage(50);
    EXPECT_TRUE(w.blue->CanUseItem(701, w.Id(3, 2)));
    EXPECT_FALSE(w.blue->CanUseItem(601, w.Id(3, 2))) << "an item without a buff";
    // The corps goes out of scope before the world does, so the pointer is cleared first.
    w.context.corps = nullptr;
}

} // namespace
