// The computer players' production: facilities, wonders, recruits by family weights, buildings
// and fortifications, each planned on a small hand-made position.
#include "framework/battle/flow/EntityBattle.h"
#include "tests/framework/ai/DecisionFixture.h"

#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


// Blue's city at (1, 1) with a sea cell beside it, red's at (5, 1).
const char* const kMap = "size 7 5\n"
                         "grid\n"
                         ". . . . . . .\n"
                         ". . ~ . . . .\n"
                         ". . . . . . .\n"
                         ". . . . . . .\n"
                         ". . . . . . .\n"
                         "end\n"
                         "city 1 1 1\n"
                         "city 5 1 1\n";

// A world in which blue can afford what the tests plan, so that a refusal comes from the rule
// under test. Each test then takes away or adds the one thing it is about.
struct ProductionWorld : DecisionWorld {
    explicit ProductionWorld(int mode = CEntityBattle::MODE_STAGE, const char* map = kMap, int cityColumn = 1, int cityRow = 1)
        : DecisionWorld(map)
    {
        context.ints["BattleMode"] = mode;
        Build(cityColumn, cityRow, blue);
        blue->SetMaterial(1000);
        blue->SetIndustry(1000);
        blue->SetKnowledge(1000);
        blue->RefreshUnlockedFacilityLevels();
        red->SetAIControlled(true);
    }

    // Over many draws, the action's id each time the plan succeeds, -1 when it fails.
    std::set<int> Outcomes(const std::function<bool()>& plan, int draws = 40)
    {
        // A plan that fails in even one draw leaves -1 in the set. So an expected set without -1
        // also says that the plan succeeded for each seed.
        std::set<int> ids;
        for (int seed = 0; seed < draws; ++seed) {
            SetGameSeed(seed);
            // Planning only fills in the action and nothing here carries it out, so the draws
            // start from the same armies and buildings and differ by their seed.
            BeginBlue(context.ints["BattleMode"]);
            ids.insert(plan() ? assist.GetAction().id : -1);
        }
        return ids;
    }
};

// Recruiting picks by the strategies' weights, but only among what the building can recruit at its
// level. The first case shows that the pathfinders are passed over without making the plan fail:
// all 80 draws give infantry. When nothing else has weight, the plan fails.
TEST(Production, RecruitsByTheFamilysWeightsWhatTheBuildingCanRecruit)
{
    const struct {
        const char* what = nullptr;
        std::vector<int> strategies;
        bool navy = false;
        std::function<void(ProductionWorld&)> setUp;
        std::set<int> expected;
    } cases[] = {
        {"infantry and pathfinders alike: the level-1 city recruits infantry", {211, 222}, false,
         [](ProductionWorld&) {}, {1}},
        {"only pathfinders, which need a larger city: nothing", {211, 221}, false, [](ProductionWorld&) {}, {-1}},
        {"navies in the harbour", {231}, true, [](ProductionWorld& w) { w.Build(2, 1, w.blue, 4); }, {31}},
        {"no harbour: no navy", {231}, true, [](ProductionWorld&) {}, {-1}},
        {"a guard in the city stays: nowhere to recruit", {211, 222}, false,
         [](ProductionWorld& w) {
             CUnitArmy& guard = w.Station(1, 1, CUnitArmy::INFANTRY, w.blue, 3);
             // Mode 3 makes this army a guard that keeps its place, so the city's cell never
             // becomes free. The next test has an occupant that may leave.
             guard.SetAIMode(3);
         },
         {-1}},
        {"too poor", {211, 222}, false,
         [](ProductionWorld& w) { w.blue->SetMaterial(0); }, {-1}},
    };
    for (const auto& c : cases) {
        ProductionWorld w;
        w.Follow(c.strategies);
        c.setUp(w);
        EXPECT_EQ(w.Outcomes([&] { return w.assist.PlanRecruit(c.navy); }, 80), c.expected) << c.what;
    }
}

// The recruit needs the city's own cell, so the action joins two steps: the army in the city goes
// to another cell, and the new one appears in its place.
TEST(Production, ARecruitInAnOccupiedCityFirstMovesTheArmyOut)
{
    ProductionWorld w;
    w.Follow({211, 222});
    w.Station(1, 1, CUnitArmy::INFANTRY, w.blue, 3).SetActed(false);
    bool planned = false;
    // Stops at the first seed that gives a plan, so the action read below is the one of that
    // success.
    for (int seed = 0; seed < 80 && !planned; ++seed) {
        SetGameSeed(seed);
        w.BeginBlue();
        planned = w.assist.PlanRecruit(false);
    }
    ASSERT_TRUE(planned);
    const AIAction& action = w.assist.GetAction();
    EXPECT_EQ(action.code, AIAction::MOVE_RECRUIT);
    EXPECT_EQ(action.area, w.Id(1, 1));
    // Area and second both name the city: the army leaves from there and the recruit arrives
    // there. The target is where the army goes, and it has to be another cell without an army.
    EXPECT_EQ(action.second, w.Id(1, 1));
    EXPECT_NE(action.target, w.Id(1, 1));
    EXPECT_EQ(w.map.GetArea(action.target)->GetArmy(), nullptr);
    EXPECT_EQ(action.mode, BattleCommand::RECRUIT_NORMAL);
}

// Three conditions meet: the strategy gives a kind its weight, the country needs the building for
// it, and artillery also needs the conquest mode. A result of 0 means that no kind is left to
// choose.
TEST(Production, LandForcesNeedTheirBuildingsAndArtilleryAConquest)
{
    const struct {
        const char* what = nullptr;
        int strategy = 0;
        int mode = 0;
        bool artilleryWorks = false;
        std::set<int> expected;
    } cases[] = {
        {"only a city: infantry", 214, CEntityBattle::MODE_STAGE, false, {1}},
        {"artillery works outside a conquest", 214, CEntityBattle::MODE_STAGE, true, {1}},
        {"artillery works in a conquest", 214, CEntityBattle::MODE_CONQUEST, true, {1, 3}},
        {"artillery alone outside a conquest: nothing", 213, CEntityBattle::MODE_STAGE, true, {0}},
        {"cavalry without a stable: nothing", 212, CEntityBattle::MODE_STAGE, true, {0}},
    };
    for (const auto& c : cases) {
        ProductionWorld w(c.mode);
        w.Follow({c.strategy});
        if (c.artilleryWorks)
            w.Build(0, 3, w.blue, 7);
        // The sets must be equal, so {1, 3} demands that both infantry and artillery turn up
        // within the 60 draws, and {1} that artillery never does.
        std::set<int> seen;
        for (int seed = 0; seed < 60; ++seed) {
            SetGameSeed(seed);
            w.BeginBlue(c.mode);
            seen.insert(w.assist.ChooseLandForce());
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

// The number says how many times the country could pay for the fortification, limited by the
// scarcer resource. With 1000 of each, 1000 / 99 gives 10 and 1000 / 51 gives 19, so 10. With 102
// industry it is 102 / 51 = 2, and one material short of the price gives 0. A free one gives 100,
// and the unknown kind 7 gives 0.
TEST(Production, FortificationAffordability)
{
    // Fortification 2 costs 99 material and 51 industry; the others are free.
    const struct {
        int fortification = 0;
        int material = 0;
        int industry = 0;
        int expected = 0;
    } cases[] = {
        {1, 0, 0, 100}, {2, 1000, 1000, 10}, {2, 98, 1000, 0}, {2, 1000, 102, 2}, {7, 1000, 1000, 0},
    };
    for (const auto& c : cases) {
        ProductionWorld w;
        w.blue->SetMaterial(c.material);
        w.blue->SetIndustry(c.industry);
        w.BeginBlue();
        EXPECT_EQ(w.assist.GetFortificationAffordability(c.fortification), c.expected)
            << "fortification " << c.fortification << " with " << c.material << "/" << c.industry;
    }
}

// The enemy's type decides which kinds compete, and kind 1 is a candidate in each case of strategy
// 251. Against infantry and artillery a second kind joins it, and over the 40 draws both must be
// seen.
TEST(Production, FortificationsAreRaisedAgainstTheEnemyArmyType)
{
    // An infantry army of blue at (3, 3) and one hostile army beside it.
    const struct {
        const char* what = nullptr;
        int strategy = 0;
        int enemyType = 0;
        int material = 0;
        std::set<int> expected;
    } cases[] = {
        {"against cavalry", 251, CUnitArmy::CAVALRY, 1000, {1}},
        {"against infantry (a tie goes to the first kind)", 251, CUnitArmy::INFANTRY, 1000, {1, 2}},
        {"against artillery", 251, CUnitArmy::ARTILLERY, 1000, {1, 4}},
        {"walls only, affordable", 252, CUnitArmy::CAVALRY, 1000, {2}},
        {"walls only, too dear", 252, CUnitArmy::CAVALRY, 50, {-1}},
    };
    for (const auto& c : cases) {
        ProductionWorld w;
        // Replaces the 1000 from the world's set-up. With 50 material the walls, which cost 99,
        // are out of reach, and strategy 252 has no cheaper kind to fall back on.
        w.blue->SetMaterial(c.material);
        w.Follow({c.strategy});
        w.Station(3, 3, CUnitArmy::INFANTRY, w.blue, 3);
        w.Station(4, 3, c.enemyType, w.red, 3);
        std::set<int> seen;
        for (int seed = 0; seed < 40; ++seed) {
            SetGameSeed(seed);
            w.BeginBlue();
            const bool planned = w.assist.BuildFortification();
            seen.insert(planned ? w.assist.GetAction().id : -1);
            if (planned) {
                EXPECT_EQ(w.assist.GetAction().code, AIAction::FORTIFY);
                // The fortification goes where blue's own army stands, not on the enemy's cell.
                EXPECT_EQ(w.assist.GetAction().area, w.Id(3, 3));
            }
        }
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

// The two refusals are checked in one world. The second needs the enemy in place first, or it
// would fail for the same reason as the first one.
TEST(Production, NoFortificationWithoutAHostileArmyNearOrAfterOneThisTurn)
{
    ProductionWorld w;
    w.Follow({251});
    w.Station(3, 3, CUnitArmy::INFANTRY, w.blue, 3);
    w.BeginBlue();
    EXPECT_FALSE(w.assist.BuildFortification()) << "no enemy near";

    w.Station(4, 3, CUnitArmy::CAVALRY, w.red, 3);
    w.Station(0, 3, CUnitArmy::INFANTRY, w.blue, 3);
    // Really builds one, unlike the plans, so that the country's turn is used up. Kind 1 is free,
    // so a lack of material cannot explain the refusal that follows.
    ASSERT_TRUE(w.blue->BuildFortification(1, w.Id(0, 3)));
    // Beginning the planning again must not forget what was built this turn.
    w.BeginBlue();
    EXPECT_FALSE(w.assist.BuildFortification()) << "one a turn";
}

// A shortage of people overrides the strategy's weights. Six armies at 2 people each need 12 while
// 10 are housed, so only the facility for population may be chosen. Without armies both kinds must
// appear over the draws.
TEST(Production, FacilitiesForPopulationFirstThenByStrategy)
{
    const struct {
        const char* what = nullptr;
        int armies = 0;
        std::set<int> expected;
    } cases[] = {
        // Six infantry armies need 12 people; the city houses 10.
        {"short of people: facility 3 only", 6, {301}},
        {"people enough: farms and schools alike", 0, {101, 301}},
    };
    for (const auto& c : cases) {
        ProductionWorld w;
        w.Follow({271});
        for (int i = 0; i < c.armies; ++i)
            w.Station(i, 4, CUnitArmy::INFANTRY, w.blue);
        const std::set<int> seen = w.Outcomes([&] { return w.assist.PlanFacility(); });
        EXPECT_EQ(seen, c.expected) << c.what;
        // This looks at the action of the last draw. It is a valid plan because the expected sets
        // hold no -1.
        EXPECT_EQ(w.assist.GetAction().code, AIAction::FACILITY) << c.what;
        EXPECT_EQ(w.assist.GetAction().area, w.Id(1, 1)) << c.what;
    }
}

// The same world with strategy 271 and no facility built yet does get a plan in the test above, so
// the second refusal comes from the facility built this turn.
TEST(Production, NoFacilityAfterOneThisTurnOrWithoutStrategy)
{
    ProductionWorld w;
    w.BeginBlue();
    EXPECT_FALSE(w.assist.PlanFacility()) << "no facility strategy";
    w.Follow({271});
    ASSERT_TRUE(w.blue->BuildFacility(101, w.Id(1, 1)));
    w.BeginBlue();
    EXPECT_FALSE(w.assist.PlanFacility());
}

// Each refusal changes one thing from the ready case: the cool-down, the use this turn, who
// controls the country, or the building that holds the wonder.
TEST(Production, WondersOncePerTurnAfterTheirCoolDown)
{
    const struct {
        const char* what = nullptr;
        std::function<void(ProductionWorld&)> setUp;
        bool expected = false;
    } cases[] = {
        {"ready", [](ProductionWorld&) {}, true},
        {"cooling down", [](ProductionWorld& w) { w.blue->SetWonderCoolDown(2); }, false},
        {"used this turn",
         [](ProductionWorld& w) { w.blue->SetWonderUsed(w.context.GetSettings().GetWonderSetting(1)); }, false},
        {"the player's country", [](ProductionWorld& w) { w.blue->SetAIControlled(false); }, false},
        {"no wonder", [](ProductionWorld& w) { w.Area(0, 3).SetBuilding(nullptr); }, false},
    };
    for (const auto& c : cases) {
        ProductionWorld w;
        // The wonder must be in place before the case's set-up runs, because one case removes this
        // building again.
        w.Build(0, 3, w.blue, 5).GetBuilding()->SetWonderById(1);
        c.setUp(w);
        w.BeginBlue();
        EXPECT_EQ(w.assist.PlanWonder(), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(w.assist.GetAction().code, AIAction::WONDER);
            EXPECT_EQ(w.assist.GetAction().id, 1);
        }
    }
}

// Blue's city of radius 2 at (2, 2): the cells two steps away are its building sites.
const char* const kWideCity = "size 7 5\n"
                              "grid\n"
                              ". . . . . . .\n"
                              ". . . . . . .\n"
                              ". . . . . . .\n"
                              ". . . . . . .\n"
                              ". . . . . . .\n"
                              "end\n"
                              "city 2 2 2\n"
                              "city 6 2 0\n";

// The site is checked by its properties and not by a fixed id, since the draw may pick any of
// several cells.
TEST(Production, BuildingsGoOnSitesOfTheCityAwayFromOtherBuildings)
{
    // The city's place goes along with the map, as the default (1, 1) would not match this one.
    ProductionWorld w(CEntityBattle::MODE_STAGE, kWideCity, 2, 2);
    w.Follow({241});
    w.BeginBlue();
    ASSERT_TRUE(w.assist.PlanBuilding());
    const AIAction& action = w.assist.GetAction();
    EXPECT_EQ(action.code, AIAction::BUILD);
    EXPECT_EQ(action.id, 7);
    EXPECT_EQ(action.area, action.target);
    const CUnitArea& site = *w.map.GetArea(action.area);
    // The link ties the site to blue's city. Together with the loop below, which rules out the
    // cells next to it, this leaves the outer ring of its radius of 2.
    EXPECT_EQ(site.GetCityLink(), &w.Area(2, 2));
    for (int d = 0; d < NUM_ADJACENT_AREAS; ++d)
        EXPECT_NE(site.GetNeighbour(d), &w.Area(2, 2)) << "beside the city";
    // Asked after planning, so it also shows that the plan has not used up the site or the means
    // to build.
    EXPECT_TRUE(w.blue->CanBuildBuilding(7, action.area));
}

} // namespace
