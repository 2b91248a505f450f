/*
 * Plays handovers of areas on a small map and checks what passes to the new owner and what stays
 * behind. Armies pass when their country surrenders them, a city when its owner changes, and the
 * city in turn brings along empty structures and friendly towers on the cells linked to it. A
 * handover has two sides that must agree, the owner stored in the area and the area lists of the
 * countries, so the setups fill both. The case tables build a fresh fixture per row, because a
 * handover also changes stocks and opens scenes that would leak into the next row.
 */
#include "framework/battle/map/UnitArea.h"

#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const char* const kHandoverMap = "size 6 4\n"
                         "grid\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         ". . . . . .\n"
                         "end\n";

// Stands an infantry army of the owner in the cell and lists the area as the owner's.
CUnitArmy& Infantry(BattleFixture& f, int column, int row, CUnitCountry* owner)
{
    CUnitArmy& army = f.AddArmy(column, row, CUnitArmy::INFANTRY, owner);
    owner->AddArea(&f.Area(column, row));
    return army;
}

bool Lists(const CUnitCountry& country, const CUnitArea& area)
{
    const auto& areas = country.GetAreas();
    return std::find(areas.begin(), areas.end(), &area) != areas.end();
}

TEST(AreaHandover, SurrenderedArmiesActOnlyForTheCountryActingNowAndWithoutChaos)
{
    // Blue acts now. Infantry has 200 hit points; the taker's technology 2 at level 1 gives 230.
    struct {
        const char* what = nullptr;
        bool blueSurrenders = false;
        int chaosRounds = 0;
        bool canAct = false;
    } const cases[] = {
        {"to the country acting now", false, 0, true},
        {"to the country acting now, in chaos", false, 2, false},
        {"to a country waiting for its turn", true, 0, false},
    };
    for (const auto& c : cases) {
        BattleFixture f(kHandoverMap);
        CUnitCountry* giver = c.blueSurrenders ? f.blue : f.red;
        CUnitCountry* taker = c.blueSurrenders ? f.red : f.blue;
        taker->GetTechnology().SetLevel(2, 1);
        taker->GetTechnology().RebuildEffects();
        CUnitArmy& first = Infantry(f, 1, 1, giver);
        // A second army right after the first in the giver's list: a handover that skipped an
        // entry after removing one would leave it behind.
        CUnitArmy& second = Infantry(f, 4, 2, giver);
        // Leaves 100 of 200 hit points, which is half. Half of the taker's 230 is 115, so a
        // handover that kept the number 100 or healed the army would fail.
        first.Damage(100);
        // Uses up the army's turn beforehand, so an army that can act afterwards must have had
        // these marks cleared by the handover.
        first.SetActed(true);
        first.SetExtraActionUsed(true);
        first.SetChaosRounds(c.chaosRounds);
        // An empty city of the giver stays the giver's: only areas with armies pass.
        CUnitArea& city = f.Area(2, 3);
        city.SetBuilding(f.MakeBuilding(1, 2, 3));
        city.SetOwner(giver);
        giver->AddArea(&city);

        giver->SurrenderArmiesTo(*taker);

        EXPECT_EQ(giver->GetAreas(), std::vector<CUnitArea*>{&city}) << c.what;
        EXPECT_TRUE(Lists(*taker, f.Area(1, 1)) && Lists(*taker, f.Area(4, 2))) << c.what;
        EXPECT_EQ(f.Area(1, 1).GetOwner(), taker) << c.what;
        EXPECT_EQ(first.GetOwner(), taker) << c.what;
        EXPECT_EQ(second.GetOwner(), taker) << c.what;
        EXPECT_EQ(city.GetOwner(), giver) << c.what;
        EXPECT_EQ(first.GetMaxHP(), 230) << c.what << ": hit points follow the taker's technology";
        EXPECT_EQ(first.GetHP(), 115) << c.what << ": in proportion";
        // Mark and movement must agree: an army that may not act has the acted mark set and no
        // movement left.
        EXPECT_EQ(first.HasActed(), !c.canAct) << c.what;
        EXPECT_EQ(first.GetMovement() > 0, c.canAct) << c.what;
        if (c.canAct) {
            EXPECT_FALSE(first.IsExtraActionUsed()) << c.what;
        }
    }
}

TEST(AreaHandover, TheAreaOfAGarrisonedCityPassesWithItsGarrison)
{
    BattleFixture f(kHandoverMap);
    CUnitArea& city = f.Area(2, 1);
    city.SetBuilding(f.MakeBuilding(1, 2, 1));
    city.SetOwner(f.red);
    f.red->AddArea(&city);
    // The building is already there, so the infantry placed now becomes the city's garrison, as
    // the next check confirms. The helper lists the city with red a second time; the empty list
    // expected below means that no entry stays behind.
    Infantry(f, 2, 1, f.red);
    ASSERT_NE(city.GetCityGarrison(), nullptr);

    f.red->SurrenderArmiesTo(*f.blue);
    EXPECT_EQ(city.GetOwner(), f.blue);
    EXPECT_EQ(city.GetCityGarrison()->GetOwner(), f.blue);
    // The building keeps an owner mark of its own, the country's setting id, which has to follow
    // the area.
    EXPECT_EQ(city.GetBuilding()->GetOwnerMark(), f.blue->GetSettingId());
    EXPECT_TRUE(f.red->GetAreas().empty());

    // An area without an army stays where it is.
    city.ClearArmy();
    // With no army to reassign, the call must leave blue's empty city alone and not give it to
    // red.
    city.ReassignArmyOwner(f.red);
    EXPECT_EQ(city.GetOwner(), f.blue);
}

TEST(AreaHandover, TurnStartGivesLeaveToAttackOnlyWithATargetInReach)
{
    BattleFixture f(kHandoverMap);
    CUnitArmy& near = Infantry(f, 1, 1, f.blue);
    CUnitArmy& far = Infantry(f, 5, 3, f.blue);
    Infantry(f, 2, 1, f.red);
    // Set beforehand, so the false checked below can only come from the turn start. Red stands
    // next to the near army and three columns from the far one.
    far.SetAttackAllowed(true);

    f.blue->BeginTurn();
    EXPECT_TRUE(near.IsAttackAllowed());
    EXPECT_FALSE(far.IsAttackAllowed()) << "nothing in reach: the old leave goes";
}

// A city of level 1 on (2, 1) owned by the old owner, holding the stage resource of the kind and
// amount and a card 11 in production for two more rounds. The map links its neighbours to it.
CUnitArea& CityWithWork(BattleFixture& f, CUnitCountry* owner, int resourceKind, int resourceAmount)
{
    // The record is zero but for the fields set here. The numbers are byte offsets: 8 and 10 take
    // the resource's kind and amount, 24 the card and 26 its remaining rounds, so a change of the
    // layout has to be followed here.
    CUnitBuilding::Record record{};
    RecordBytes::PutU16(record.data(), 0, uint16_t(f.Id(2, 1)));
    record[4] = 1;
    RecordBytes::PutU16(record.data(), 8, uint16_t(resourceKind));
    RecordBytes::PutU16(record.data(), 10, uint16_t(resourceAmount));
    RecordBytes::PutU16(record.data(), 24, 11);
    record[26] = 2;
    CUnitArea& city = f.Area(2, 1);
    city.SetOwner(owner);
    city.SetBuilding(CUnitBuilding::CreateFromRecord(f.context, record, &city));
    owner->AddArea(&city);
    return city;
}

// The grid of kHandoverMap plus a city on the cell that CityWithWork fills. Both have to name the
// same cell, or the cells around would not be linked to the tested city.
const char* const kCityMap = "size 6 4\n"
                             "grid\n"
                             ". . . . . .\n"
                             ". . . . . .\n"
                             ". . . . . .\n"
                             ". . . . . .\n"
                             "end\n"
                             "city 2 1 1\n";

TEST(AreaHandover, ATakenBuildingReportsTheCityStopsItsWorkAndGivesItsBonusToAPlayer)
{
    struct {
        const char* what = nullptr;
        int battleMode = 0;
        int cityName = 0;
        // In the rows below 11, 12 and 13 are bonuses of material, industry and knowledge,
        // collected by the player at once; kind 4 stays in the building.
        int resourceKind = 0;
        bool playerTakes = false;
        bool reported = false;
        std::array<int, 3> gained{}; // material, industry, knowledge
    } const cases[] = {
        {"a named city in a conquest", 2, 41, 0, true, true, {0, 0, 0}},
        {"a named city taken by the computer in a conquest", 2, 41, 0, false, true, {0, 0, 0}},
        {"a named city in a stage battle", 1, 41, 0, true, false, {0, 0, 0}},
        {"an unnamed city in a conquest", 2, 0, 0, true, false, {0, 0, 0}},
        {"a material bonus", 1, 0, 11, true, false, {150, 0, 0}},
        {"an industry bonus", 1, 0, 12, true, false, {0, 150, 0}},
        {"a knowledge bonus", 1, 0, 13, true, false, {0, 0, 150}},
        {"a bonus is not the computer's", 1, 0, 11, false, false, {0, 0, 0}},
        {"a stage resource is no bonus", 1, 0, 4, true, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        BattleFixture f(kCityMap);
        CEntityWarReport report;
        f.context.warReport = &report;
        f.context.ints["BattleMode"] = c.battleMode;
        f.context.ints["GameRound"] = 7;
        CUnitCountry* taker = c.playerTakes ? f.blue : f.red;
        CUnitCountry* loser = c.playerTakes ? f.red : f.blue;
        // The amount is 150 in each row, also where the kind is 0, so an amount without a bonus
        // kind must give nothing.
        CUnitArea& city = CityWithWork(f, loser, c.resourceKind, 150);
        city.SetCityNameIndex(c.cityName);

        city.ChangeOwner(taker);

        EXPECT_EQ(city.GetOwner(), taker) << c.what;
        EXPECT_EQ(city.GetBuilding()->GetCardInProduction(), 0) << c.what << ": the card is lost";
        EXPECT_FALSE(city.GetBuilding()->HasRunningWork()) << c.what;
        // The report needs conquest mode and a named city, but not the player as taker. It carries
        // round 7, the taker's setting id and the name index 41.
        const std::vector<WarReportAction> expected =
            c.reported ? std::vector{WarReportAction{7, WarReportAction::CITY_TAKEN, int16_t(taker->GetSettingId()), 41}}
                       : std::vector<WarReportAction>{};
        EXPECT_EQ(report.GetLog().GetActions(), expected) << c.what;
        EXPECT_EQ((std::array{taker->GetMaterial(), taker->GetIndustry(), taker->GetKnowledge()}), c.gained) << c.what;
        const bool collected = c.gained != std::array<int, 3>{};
        // Collecting sets the kind back to 0, so a later taker finds no bonus. Where the computer
        // takes the city, kind 11 stays in it.
        EXPECT_EQ(city.GetBuilding()->GetStageResourceKind(), collected ? 0 : c.resourceKind)
            << c.what << ": a bonus is collected once";
        const std::vector<CTestGameContext::OpenedScene> scenes =
            collected ? std::vector{CTestGameContext::OpenedScene{"SceneHintResource", c.resourceKind, 150}}
                      : std::vector<CTestGameContext::OpenedScene>{};
        EXPECT_EQ(f.context.scenes, scenes) << c.what;
    }
}

TEST(AreaHandover, ATakenCityTakesItsEmptyStructuresAndTheDefensesOfTheTakersSide)
{
    BattleFixture f(kCityMap);
    CUnitCountry* ally = f.countries.CreateCountry();
    ASSERT_TRUE(ally->Init(&f.map, 3, 3));
    ally->SetSide(f.blue->GetSide());
    CUnitArea& city = CityWithWork(f, f.red, 0, 0);
    // The structures and towers are found as cells of this city, so the link is confirmed before
    // anything is placed on them.
    ASSERT_EQ(f.Area(1, 1).GetCityLink(), &city);

    // A stable of red's with a card in production (a stand-in for any running work); an ally's
    // tower and a red tower; a red field army.
    CUnitArea& stable = f.Area(3, 1);
    stable.SetOwner(f.red);
    stable.SetBuilding(f.MakeBuilding(6, 3, 1));
    stable.GetBuilding()->SetCardProduction(11, 2);
    f.red->AddArea(&stable);
    // Being on the taker's side is what makes this tower pass: it leaves the ally's list, becomes
    // blue's and counts as having acted this turn.
    CUnitArmy& allyTower = f.AddArmy(1, 1, CUnitArmy::DEFENSE, ally);
    ally->AddArea(&f.Area(1, 1));
    CUnitArmy& redTower = f.AddArmy(2, 2, CUnitArmy::DEFENSE, f.red);
    f.red->AddArea(&f.Area(2, 2));
    f.AddArmy(1, 2, CUnitArmy::INFANTRY, f.red);
    f.red->AddArea(&f.Area(1, 2));

    city.ChangeOwner(f.blue);
    EXPECT_EQ(stable.GetOwner(), f.blue);
    EXPECT_EQ(stable.GetBuilding()->GetOwnerMark(), f.blue->GetSettingId());
    EXPECT_FALSE(stable.GetBuilding()->HasRunningWork());
    EXPECT_EQ(f.Area(1, 1).GetOwner(), f.blue);
    EXPECT_EQ(allyTower.GetOwner(), f.blue);
    EXPECT_TRUE(allyTower.HasActed());
    EXPECT_TRUE(ally->GetAreas().empty());
    EXPECT_EQ(redTower.GetOwner(), f.red) << "an enemy tower holds out";
    EXPECT_EQ(f.Area(1, 2).GetOwner(), f.red) << "field armies hold out";
    EXPECT_EQ(f.red->GetAreas(), (std::vector<CUnitArea*>{&f.Area(2, 2), &f.Area(1, 2)}));
}

TEST(AreaHandover, AWonderPassingToAnotherCountryServesItOnlyOnceRepaired)
{
    const struct {
        const char* what = nullptr;
        // A pointer to member, since the fixture whose country it picks is built later, once per
        // row.
        CUnitCountry* BattleFixture::*before = nullptr; // the site's owner before the handover, null none
        std::function<void(BattleFixture&, CUnitArea& city, CUnitArea& site)> handOver;
        bool damaged = false;
    } cases[] = {
        {"its city is taken", &BattleFixture::red, [](BattleFixture& f, CUnitArea& city, CUnitArea&) {
             city.ChangeOwner(f.blue);
         },
         true},
        {"its defeated owner's buildings are handed over", &BattleFixture::red,
         [](BattleFixture& f, CUnitArea&, CUnitArea&) {
             // Conquest mode is set before the defeat, so it is in force while red's buildings
             // pass to blue.
             f.context.ints["BattleMode"] = 2;
             f.red->SetDefeated(f.blue, true);
         },
         true},
        {"it gets its first owner", nullptr, [](BattleFixture& f, CUnitArea&, CUnitArea& site) {
             // The site belonged to nobody, so it gets its owner directly and not through
             // ChangeOwner; with no earlier owner the wonder stays whole.
             site.SetOwner(f.blue);
             f.blue->AddArea(&site);
         },
         false},
    };
    for (const auto& c : cases) {
        BattleFixture f(kCityMap);
        CUnitArea& city = CityWithWork(f, f.red, 0, 0);
        CUnitArea& site = f.Area(3, 1);
        site.SetBuilding(f.MakeBuilding(5, 3, 1));
        site.GetBuilding()->SetWonderById(2);
        if (c.before) {
            site.SetOwner(f.*c.before);
            (f.*c.before)->AddArea(&site);
        }

        c.handOver(f, city, site);

        ASSERT_EQ(site.GetOwner(), f.blue) << c.what;
        EXPECT_EQ(site.GetBuilding()->IsDamaged(), c.damaged) << c.what;
        // Owning the site is not enough: while it is damaged blue may repair the wonder but not
        // use it.
        EXPECT_EQ(f.blue->CanUseWonder(2), !c.damaged) << c.what;
        EXPECT_EQ(f.blue->CanRepairWonder(site.GetID()), c.damaged) << c.what;
        if (!c.damaged)
            continue;
        EXPECT_TRUE(f.blue->ExecuteCommand({BattleCommand::REPAIR_WONDER, site.GetID(), site.GetID(), 0, 0, 0}, true,
                                           false))
            << c.what;
        EXPECT_FALSE(site.GetBuilding()->IsDamaged()) << c.what;
        EXPECT_TRUE(f.blue->CanUseWonder(2)) << c.what << ": the repaired wonder serves its new owner";
    }
}

} // namespace
