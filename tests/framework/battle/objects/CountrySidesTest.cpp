/*
 * Tests how countries stand to one another: who is whose enemy, how a country enters the war, what
 * influence and gifts do, when a country is defeated and what a conquest scores. The tests set
 * sides, camps and context values by hand, make a call on a country or on the container of
 * countries, and read the effect from the countries, the map and the war report. Side settles
 * enmity, while camp settles the relation and which way a country outside the war leans. Round and
 * mode are read from the context, so they are set before the call that needs them.
 */
#include "framework/battle/objects/General.h"
#include "framework/battle/flow/EntityWarReport.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "tests/framework/battle/BattleFixture.h"

#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// All land, and large enough that (3, 2) has six neighbours for a ring of armies. The city lines
// name (1, 1) and (5, 1), where the tests put their cities.
const char* const kSidesMap = "size 8 4\n"
                         "grid\n"
                         ". . . . . . . .\n"
                         ". . . . . . . .\n"
                         ". . . . . . . .\n"
                         ". . . . . . . .\n"
                         "end\n"
                         "city 1 1 1\n"
                         "city 5 1 1\n";

// Conquest 6: "blue" (setting 1) has 2 stars, "red" 3; three stars multiply the score by 1.5.
FixtureTables ConquestTables()
{
    // Only the four conquest tables are replaced, by path; the rest stays standard. Blue's Event
    // pair [4, 1] means event 1 in round 4, and that event's Num of 30 is the income bonus checked
    // in ConquestEventsAndScore.
    FixtureTables tables = StandardTables();
    tables["json/ConquerSettings.json"] = R"([{"Id": 6, "Name": "c", "RoundScore": 400000}])";
    tables["json/ConquerCountrySettings.json"] = R"([
        {"Id": 61, "ConquestId": 6, "CountryId": 1, "Star": 2, "Camp": 1, "Event": [4, 1]},
        {"Id": 62, "ConquestId": 6, "CountryId": 2, "Star": 3, "Camp": 3}])";
    tables["json/ConquerScoreSettings.json"] = R"([{"Id": 1, "Num": 3, "Override": 1.5}])";
    tables["json/ConquerEventSettings.json"] = R"([{"Id": 1, "Type": 4, "Num": 30}])";
    return tables;
}

// Gives each test its own battle with a war report attached. Members are initialised in the order
// of their declaration, so blue and red must stay below fixture, whose countries they refer to.
// The constructor's body runs after that, when the report it hands out exists.
class CountrySidesTest : public ::testing::Test {
protected:
    CountrySidesTest() { fixture.context.warReport = &report; }

    CUnitArea& Build(int settingId, int column, int row, CUnitCountry* owner)
    {
        return fixture.AddBuilding(settingId, column, row, owner);
    }
    // Also enters the area in the owner's list, since the defeat checks look at the areas a
    // country holds.
    CUnitArea& Army(int column, int row, int type, CUnitCountry* owner)
    {
        fixture.AddArmy(column, row, type, owner);
        CUnitArea& area = fixture.Area(column, row);
        owner->AddArea(&area);
        return area;
    }
    // Makes a further country, kept by the fixture's container. Init is checked with EXPECT
    // because ASSERT works only in functions that return void.
    CUnitCountry& Third(int side, int camp)
    {
        CUnitCountry* country = fixture.countries.CreateCountry();
        EXPECT_TRUE(country->Init(&fixture.map, 3, 3));
        country->SetSide(side);
        country->SetCamp(camp);
        return *country;
    }

    BattleFixture fixture{kSidesMap, ConquestTables()};
    CEntityWarReport report;
    CUnitCountry& blue = *fixture.blue;
    CUnitCountry& red = *fixture.red;
};

TEST_F(CountrySidesTest, EnemiesAndCampRelations)
{
    // Equal sides are at peace except for side 4, whose members are enemies even of one another.
    // Side 0 has no enemy, whichever of the two countries is on it.
    const struct {
        int a = 0;
        int b = 0;
        bool enemies = false;
    } sides[] = {{1, 2, true}, {1, 1, false}, {4, 4, true}, {4, 1, true}, {0, 2, false}, {0, 0, false}, {2, 0, false}};
    for (const auto& c : sides) {
        blue.SetSide(c.a);
        red.SetSide(c.b);
        EXPECT_EQ(blue.IsEnemy(&red), c.enemies) << c.a << " and " << c.b;
    }
    EXPECT_FALSE(blue.IsEnemy(nullptr));

    // Camps 1 and 2 belong together, as do 3 and 4, which gives relation 1; across the pairs it is
    // 2. An other country of camp 0 gives 0, and camp -1 gives 2 even towards another -1.
    const struct {
        int mine = 0;
        int other = 0;
        int relation = 0;
    } camps[] = {{1, 2, 1}, {3, 4, 1}, {1, 3, 2}, {2, 4, 2}, {1, 0, 0}, {-1, 1, 2}, {-1, -1, 2}};
    for (const auto& c : camps) {
        blue.SetCamp(c.mine);
        red.SetCamp(c.other);
        EXPECT_EQ(blue.GetCampRelation(red), c.relation) << c.mine << " and " << c.other;
    }
}

TEST_F(CountrySidesTest, EnteringAndDeclaringWar)
{
    fixture.context.ints["GameRound"] = 4;
    CUnitCountry& green = Third(0, 4);
    green.SetWarEntryRound(9);
    // Whole percent of the way to the entry round: 4 x 100 / 9 = 44, with 9 - 4 = 5 rounds to go.
    EXPECT_EQ(green.GetWarEntryProgress(), 4 * 100 / 9);
    EXPECT_EQ(green.GetRoundsToEnterWar(), 5);
    // Camp 4 only leans towards camp 3. Entering makes it 3 with side 2 and clears the entry
    // round, so the progress reads 0 again.
    green.EnterWar();
    EXPECT_EQ(green.GetCamp(), 3);
    EXPECT_EQ(green.GetSide(), 2);
    EXPECT_EQ(green.GetRelation(), 2) << "the player (blue) is on side 1";
    EXPECT_EQ(green.GetWarEntryRound(), 0);
    EXPECT_EQ(green.GetWarEntryProgress(), 0);
    ASSERT_EQ(report.GetLog().GetActionCount(), 1);
    EXPECT_EQ(*report.GetLog().GetAction(0), (WarReportAction{4, WarReportAction::ENTERED_WAR, 3, 0}));

    CUnitCountry& yellow = Third(0, 2);
    yellow.SetWarEntryRound(7);
    EXPECT_FALSE(blue.DeclareWarOn(red)) << "red is on another side already";
    // Yellow's camp 2 leans to blue, but the declaration overrides that: yellow goes to camp 3 and
    // side 2, facing blue.
    EXPECT_TRUE(blue.DeclareWarOn(yellow));
    EXPECT_EQ(yellow.GetCamp(), 3);
    EXPECT_EQ(yellow.GetSide(), 2);
    EXPECT_EQ(yellow.GetWarEntryRound(), 0);
    EXPECT_EQ(report.GetLog().GetActionCount(), 2);
}

TEST(CountrySides, ArmiesFacingNewEnemiesAreSurroundedAtOnce)
{
    // Green's armies ring red's: while green stays out of the war they only flank it.
    const struct {
        const char* what = nullptr;
        std::function<bool(CUnitCountry& red, CUnitCountry& green)> joinWar;
        bool redDeclares = false;
    } cases[] = {
        {"green enters the war", [](CUnitCountry&, CUnitCountry& green) { green.EnterWar(); return true; }, false},
        {"red declares war on green", [](CUnitCountry& red, CUnitCountry& green) { return red.DeclareWarOn(green); },
         true},
    };
    for (const auto& c : cases) {
        BattleFixture f{kSidesMap, ConquestTables()};
        CUnitCountry& green = *f.countries.CreateCountry();
        ASSERT_TRUE(green.Init(&f.map, 3, 3));
        green.SetSide(0);
        green.SetCamp(2);
        f.red->SetCamp(3);
        CUnitArmy& ringed = f.AddArmy(3, 2, CUnitArmy::INFANTRY, f.red, 3);
        f.red->AddArea(&f.Area(3, 2));
        // (3, 2) lies inside the map, so all six neighbours exist and can be used without a null
        // check.
        for (int d = 0; d < 6; ++d) {
            CUnitArea& n = *f.Area(3, 2).GetNeighbour(d);
            f.AddArmy(n.GetColumn(), n.GetRow(), CUnitArmy::INFANTRY, &green);
            green.AddArea(&n);
        }
        // Refreshed once by hand after the ring is placed, which gives the flanked penalty of 1.
        // Joining the war must raise it to 2 without such a call from the test.
        f.map.RefreshAllArmyStates();
        ASSERT_EQ(ringed.GetMoralePenalty(), 1) << c.what;
        // The army may still act but has no permission to attack, so a permission found later
        // comes from the joining call.
        ringed.SetActed(false);
        ringed.SetAttackAllowed(false);
        // Selecting raises an event itself, so the list is cleared afterwards and holds only what
        // the joining call adds.
        f.map.SelectArea(&f.Area(3, 2));
        f.context.events.clear();

        ASSERT_TRUE(c.joinWar(*f.red, green)) << c.what;

        EXPECT_EQ(green.GetSide(), 1) << c.what;
        EXPECT_EQ(ringed.GetMoralePenalty(), 2) << c.what;
        EXPECT_EQ(f.context.events, (std::vector<std::pair<std::string, int>>{{"SelectArea", f.Id(3, 2)}}))
            << c.what << ": the screen shows the selected area anew";
        EXPECT_EQ(ringed.IsAttackAllowed(), c.redDeclares) << c.what << ": the declaring country may attack at once";
    }
}

TEST_F(CountrySidesTest, DiplomacyMovesTheEntryRoundForAPrice)
{
    fixture.context.ints["GameRound"] = 5;
    // Blue's city yields 10 material and 5 industry a turn in the stage column.
    Build(1, 1, 1, &blue);
    blue.SetMaterial(9999);
    blue.SetIndustry(9999);

    CUnitCountry& leaningAway = Third(0, 4);
    leaningAway.SetWarEntryRound(7);
    // The price follows blue's income: one turn's yield at first, three times that after one
    // influence and five times after two, so 10, 30 and 50 material.
    EXPECT_EQ(blue.GetDiplomacyCost(leaningAway), (CUnitCountry::DiplomacyCost{10, 5}));
    ASSERT_TRUE(blue.UseDiplomacy(leaningAway));
    // Influence puts off the entry of a country leaning to the other side, 7 to 9, and brings
    // nearer that of one leaning to blue, down to the current round.
    EXPECT_EQ(leaningAway.GetWarEntryRound(), 9);
    EXPECT_EQ(blue.GetMaterial(), 9989);
    EXPECT_FALSE(blue.CanUseDiplomacy(leaningAway)) << "once a round";

    CUnitCountry& leaningHere = Third(0, 2);
    leaningHere.SetWarEntryRound(6);
    ASSERT_TRUE(blue.UseDiplomacy(leaningHere));
    EXPECT_EQ(leaningHere.GetWarEntryRound(), 5) << "not before the current round";

    // Prices after one and two influences, and none after three.
    leaningAway.BeginTurn();
    EXPECT_EQ(blue.GetDiplomacyCost(leaningAway), (CUnitCountry::DiplomacyCost{30, 15}));
    ASSERT_TRUE(blue.UseDiplomacy(leaningAway));
    // The once-a-round mark belongs to the influenced country, so its own BeginTurn, not blue's,
    // allows the next influence. The count of influences is kept.
    leaningAway.BeginTurn();
    EXPECT_EQ(blue.GetDiplomacyCost(leaningAway), (CUnitCountry::DiplomacyCost{50, 25}));
    ASSERT_TRUE(blue.UseDiplomacy(leaningAway));
    leaningAway.BeginTurn();
    EXPECT_EQ(leaningAway.GetInfluenceCount(), 3);
    EXPECT_FALSE(blue.CanUseDiplomacy(leaningAway));
    EXPECT_FALSE(blue.CanUseDiplomacy(red)) << "a country at war";

    blue.SetMaterial(5);
    CUnitCountry& poor = Third(0, 2);
    poor.SetWarEntryRound(8);
    EXPECT_FALSE(blue.UseDiplomacy(poor)) << "blue cannot pay";
    EXPECT_EQ(poor.GetWarEntryRound(), 8);
}

TEST_F(CountrySidesTest, ResourcesGoOnlyToTheSameSide)
{
    CUnitCountry& ally = Third(1, 1);
    blue.SetMaterial(100);
    blue.SetIndustry(50);
    ally.SetMaterial(9990);
    // An enemy, a negative amount and 51 industry out of 50 are refused. A refusal must not touch
    // the stocks, or the sums below would be off.
    EXPECT_FALSE(blue.GiveResources(red, 10, 10));
    EXPECT_FALSE(blue.GiveResources(ally, -1, 0));
    EXPECT_FALSE(blue.GiveResources(ally, 0, 51));
    // The receiver's stock stops at 9999: of the 100 material only 9 are added to its 9990, yet
    // blue pays all 100.
    EXPECT_TRUE(blue.GiveResources(ally, 100, 20));
    EXPECT_EQ(blue.GetMaterial(), 0);
    EXPECT_EQ(blue.GetIndustry(), 30);
    EXPECT_EQ(ally.GetMaterial(), 9999);
    EXPECT_EQ(ally.GetIndustry(), 20);
}

TEST_F(CountrySidesTest, DefeatRules)
{
    // What blue owns: a city (c), a wonder site (w, building type 4), an army (a).
    const struct {
        int rule = 0;
        bool city = false;
        bool wonder = false;
        bool army = false;
        bool defeated = false;
    } cases[] = {
        {0, true, false, false, false}, {0, false, true, true, true},   {1, true, false, false, true},
        {1, false, false, true, false}, {2, false, false, true, false}, {2, false, true, false, true},
        {4, false, false, true, true},  {4, true, false, false, false}, {5, false, false, true, false},
        {5, false, true, false, true},  {0, false, false, false, true},
    };
    // Under rules 0 and 4 a city alone keeps the country in, while an army without one does not.
    // Under rules 1, 2 and 5 an army alone is enough. The wonder site saves the country in none of
    // its rows.
    for (const auto& c : cases) {
        BattleFixture world(kSidesMap);
        CUnitCountry& country = *world.blue;
        country.SetDefeatRule(c.rule);
        if (c.city) {
            world.Area(1, 1).SetBuilding(world.MakeBuilding(1, 1, 1));
            world.Area(1, 1).SetOwner(&country);
            country.AddArea(&world.Area(1, 1));
        }
        if (c.wonder) {
            // 5 is the id of the building setting, while the type 4 named above is what that
            // setting makes it.
            world.Area(3, 2).SetBuilding(world.MakeBuilding(5, 3, 2));
            world.Area(3, 2).SetOwner(&country);
            country.AddArea(&world.Area(3, 2));
        }
        if (c.army) {
            world.AddArmy(6, 3, CUnitArmy::INFANTRY, &country);
            country.AddArea(&world.Area(6, 3));
        }
        EXPECT_EQ(country.IsDefeated(), c.defeated)
            << "rule " << c.rule << " city " << c.city << " wonder " << c.wonder << " army " << c.army;
    }
}

TEST_F(CountrySidesTest, SideKeyUnitsKeepRuleThreeCountriesInTheBattle)
{
    // City and army both stand before the first check, so blue fails it for want of a key marker
    // alone. Later the marker stays and the army goes, which tests the other condition.
    blue.SetDefeatRule(3);
    CUnitArea& city = Build(1, 1, 1, &blue);
    Army(2, 2, CUnitArmy::INFANTRY, &blue);
    EXPECT_TRUE(blue.IsDefeated()) << "no key unit on the side";
    city.SetMarker(CUnitArea::MARKER_KEY_AREA);
    EXPECT_FALSE(blue.IsDefeated()) << "a key area and an army to hold it";
    fixture.Area(2, 2).RemoveArmy();
    EXPECT_TRUE(blue.IsDefeated()) << "the player's side has key units but nothing to fight for them";
    fixture.context.ints["BattleMode"] = 2;
    EXPECT_FALSE(blue.IsDefeated()) << "in conquest the side's key units are enough";
}

TEST_F(CountrySidesTest, ADefeatedCountryHandsItsAreasOnInConquest)
{
    fixture.context.ints["BattleMode"] = 2;
    fixture.context.ints["GameRound"] = 12;
    // Red's city at (5, 1) with an outer area (6, 1) linked to it, and a city at (1, 1) of
    // blue's with red's structure (2, 1) in its territory; red's army stands at (4, 3).
    Build(1, 5, 1, &red);
    Build(6, 6, 1, &red);
    Build(1, 1, 1, &blue);
    Build(6, 2, 1, &red);
    Army(4, 3, CUnitArmy::INFANTRY, &red);
    red.SetDefeated(&blue, true);

    EXPECT_TRUE(red.IsDefeated());
    EXPECT_TRUE(red.GetAreas().empty());
    EXPECT_EQ(fixture.Area(5, 1).GetOwner(), &blue) << "the conqueror takes the city";
    EXPECT_EQ(fixture.Area(6, 1).GetOwner(), &blue) << "its linked area goes with it (the city was red's)";
    EXPECT_EQ(fixture.Area(2, 1).GetOwner(), &blue) << "a structure passes to the owner of its city";
    EXPECT_EQ(fixture.Area(4, 3).GetArmy(), nullptr);
    EXPECT_EQ(fixture.Area(4, 3).GetOwner(), nullptr) << "an area without building keeps no owner";
    ASSERT_EQ(report.GetLog().GetActionCount(), 1);
    // The entry holds round 12, the conqueror's id 1 and then the defeated country's id 2.
    EXPECT_EQ(*report.GetLog().GetAction(0), (WarReportAction{12, WarReportAction::COUNTRY_DEFEATED, 1, 2}));

    red.SetDefeated(&blue, true);
    EXPECT_EQ(report.GetLog().GetActionCount(), 1) << "a country is reported defeated once";
}

TEST_F(CountrySidesTest, OutsideConquestADefeatLeavesTheAreas)
{
    // Without BattleMode 2 a defeat only sets the flag: red keeps its city and the war report gets
    // no entry.
    Build(1, 5, 1, &red);
    red.SetDefeated(&blue, true);
    EXPECT_TRUE(red.HasDefeatedFlag());
    EXPECT_EQ(fixture.Area(5, 1).GetOwner(), &red);
    EXPECT_EQ(report.GetLog().GetActionCount(), 0);
}

TEST_F(CountrySidesTest, TheEntityAnnouncesDefeatsAndWarEntries)
{
    fixture.context.ints["GameRound"] = 6;
    Build(1, 1, 1, &blue);
    // Camp -1 makes this country neutral. It owns no area either, so only its camp keeps it from
    // being announced after red.
    CUnitCountry& neutral = Third(0, -1);
    EXPECT_EQ(fixture.countries.TakeNewlyDefeatedCountry(), &red) << "red owns no area";
    EXPECT_TRUE(red.IsAnnouncedDefeated());
    EXPECT_EQ(fixture.countries.TakeNewlyDefeatedCountry(), nullptr) << "announced once; neutral countries never";
    (void)neutral;

    EXPECT_EQ(fixture.countries.GetCountryDueToEnterWar(), nullptr);
    CUnitCountry& late = Third(0, 4);
    late.SetWarEntryRound(7);
    EXPECT_EQ(fixture.countries.GetCountryDueToEnterWar(), nullptr);
    fixture.context.ints["GameRound"] = 7;
    EXPECT_EQ(fixture.countries.GetCountryDueToEnterWar(), &late);
}

TEST_F(CountrySidesTest, NoRandomEntryInRoundOneOrWhileTheComputerPlays)
{
    CUnitCountry& late = Third(0, 4);
    late.SetWarEntryRound(40);
    SetRandSeed(7);
    for (int draw = 0; draw < 50; ++draw) {
        fixture.context.ints["GameRound"] = 1;
        fixture.context.ints["PlayMode"] = 0;
        EXPECT_EQ(fixture.countries.PickCountryToEnterWar(), nullptr);
        fixture.context.ints["GameRound"] = 3;
        fixture.context.ints["PlayMode"] = 1;
        EXPECT_EQ(fixture.countries.PickCountryToEnterWar(), nullptr);
    }
    fixture.context.ints["PlayMode"] = 0;
    int picked = 0;
    // The odds are 2 in 6, so about 67 of 200 draws name the country. The two bounds show that the
    // draw is neither blocked nor certain.
    for (int draw = 0; draw < 200; ++draw) {
        CUnitCountry* country = fixture.countries.PickCountryToEnterWar();
        EXPECT_TRUE(country == nullptr || country == &late);
        picked += country != nullptr;
    }
    EXPECT_GT(picked, 0) << "one candidate is picked when the draw is at most 1 of 0..5";
    EXPECT_LT(picked, 200);
}

// A replay and the other machine of a two-player battle share the game's seed, not the standard
// generator's: the same seed picks the same countries whatever the standard generator holds.
TEST_F(CountrySidesTest, TheRandomEntryIsDrawnFromTheGamesGenerator)
{
    Third(0, 4).SetWarEntryRound(40);
    Third(0, 2).SetWarEntryRound(60);
    fixture.context.ints["GameRound"] = 3;
    fixture.context.ints["PlayMode"] = 0;
    const auto picks = [this](unsigned standardSeed) {
        // The game's seed is the same for each run while the standard seed differs, so equal lists
        // show that the picks follow the game's seed.
        SetGameSeed(2024);
        SetRandSeed(standardSeed);
        std::vector<const CUnitCountry*> picked;
        for (int draw = 0; draw < 60; ++draw)
            picked.push_back(fixture.countries.PickCountryToEnterWar());
        // Must be read before the reseeding: it equals the first number of a fresh standard
        // sequence if the sixty picks took none.
        const int next = std::rand();
        SetRandSeed(standardSeed);
        EXPECT_EQ(next, std::rand()) << "the standard generator is not drawn from";
        return picked;
    };
    const std::vector<const CUnitCountry*> here = picks(1);
    EXPECT_EQ(here, picks(4321));
    // Some picks must be empty and some not; with sixty equal results the comparison above would
    // prove little.
    EXPECT_NE(std::ranges::count(here, nullptr), 0);
    EXPECT_NE(std::ranges::count(here, nullptr), 60);
}

TEST_F(CountrySidesTest, ConquestEventsAndScore)
{
    fixture.context.ints["BattleMode"] = 2;
    fixture.context.ints["BattleIdent"] = 6;
    fixture.context.ints["GameRound"] = 4;
    blue.BeginTurn();
    EXPECT_EQ(blue.GetIncomeBonusPercent(), 30) << "blue's event of round 4 sets the income bonus";
    ASSERT_EQ(report.GetLog().GetActionCount(), 1);
    EXPECT_EQ(*report.GetLog().GetAction(0), (WarReportAction{4, WarReportAction::CONQUEST_EVENT, 1, 1}));
    blue.EndTurn();

    // Round 20: no round part; no corps: no general part; cities of levels 1 and 3.
    fixture.context.ints["GameRound"] = 20;
    Build(1, 1, 1, &red);
    Build(3, 5, 1, &red);
    // Level 1 counts 50 and level 3 counts 200, and red's three stars turn 250 into 375. The parts
    // are left in the context, where CityScore already includes the multiplier.
    EXPECT_EQ(red.ComputeConquestScore(), int(float(50 + 200) * 1.5f));
    EXPECT_EQ(fixture.context.QueryInt("RoundScore"), 0);
    EXPECT_EQ(fixture.context.QueryInt("CityScore"), 375);

    // Round 25: sqrt(400000 / 25) x 100000, times 1.5; blue has two stars and no multiplier.
    fixture.context.ints["GameRound"] = 25;
    // Taking off the 375 leaves the round part. The expected value is cut to int both before and
    // after the multiplier, and the order of these casts matters for the rounding.
    EXPECT_EQ(red.ComputeConquestScore() - 375, int(float(int(std::sqrt(16000.0f) * 100000.0f)) * 1.5f));
    // The corps enters the context only after red's scores, which count no general part. Blue
    // holds no city, so its score is the round part plus 20000.
    CCorps corps;
    corps.Init(&fixture.context, false);
    fixture.context.corps = &corps;
    EXPECT_EQ(blue.ComputeConquestScore(), int(std::sqrt(16000.0f) * 100000.0f) + 20000)
        << "a corps without assigned generals scores 20000";
}

TEST_F(CountrySidesTest, GeneralsThatAllScoreZeroDoNotDivideByZero)
{
    // Ranks that score nothing, and general 4 without abilities, skills or equipment.
    FixtureTables tables = ConquestTables();
    // The key is renamed before the battle is built from the tables. 7 is the length of the key
    // with its quotes, and the new word does not contain the old one, so the search ends.
    for (const char* name : {"json/NobilityRankSettings.json", "json/MilitaryRankSettings.json"}) {
        std::string& text = tables[name];
        for (size_t at; (at = text.find("\"Score\"")) != std::string::npos;)
            text.replace(at, 7, "\"Unused\"");
    }
    BattleFixture world(kSidesMap, tables);
    CCorps corps;
    corps.Init(&world.context, false);
    world.context.corps = &corps;
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(4), nullptr);
    ASSERT_EQ(corps.GetGeneralBank()->GetGeneral(4)->GetScore(), 0);
    world.blue->AddAssignedGeneral(4);
    const int score = world.blue->ComputeConquestScore();
    // 3000 to the power 0.3 is about 11.04, which makes a score of about 138000 from the general
    // part alone.
    EXPECT_EQ(score, int(std::pow(3000.0f, 0.3f) * 12500.0f)) << "a score sum of 0 counts as 1";
}

} // namespace
