/*
 * Pins down the numbers by which the planner judges a position: which areas it collects, who
 * counts as hostile, and what armies, areas, attacks and places are worth. Each test puts armies
 * and cities on a small field and compares results with sums worked out by hand. The measures
 * build on each other: an attack score takes in the area's value and whether the target can
 * answer, and threat is strength divided by distance. Divisions are on integers and drop the
 * remainder, so changing the order of the steps can change a result.
 */
#include "framework/ai/EntityActionAssist.h"

#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/ai/PlannerFixture.h"
#include "tests/framework/fixture/CombatTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Columns are even or odd: in one column, each row further down is one cell further away.
const char* const kEvaluationField = "size 9 7\n"
                           "grid\n"
                           ". . . . . . . . .\n"
                           ". . . . . . . . .\n"
                           ". . . ~ ~ . . . .\n"
                           ". . X ~ ~ . . . .\n"
                           ". . . . . . . . .\n"
                           ". . . . ~ . . . .\n"
                           ". . . . . . . . .\n"
                           "end\n";

using Assist = CEntityActionAssist;

// Settings whose city garrison is of the garrison kind (army number 41).
FixtureTables GarrisonKindTables()
{
    FixtureTables tables = StandardTables();
    std::string& armies = tables["json/ArmySettings.json"];
    // Ten characters is the exact length of the searched text, so just this entry changes. Only
    // the first match is replaced. If the settings no longer hold this text, find returns npos and
    // replace throws std::out_of_range, so the test stops instead of silently running with the
    // standard garrison.
    armies.replace(armies.find(R"("Army": 38)"), 10, R"("Army": 41)");
    return tables;
}

// The result's order matters as much as its content: the lists are compared element by element, so
// areas must come out by row and then by column. The centre holds a blue army itself, yet no army
// filter may return it.
TEST(PlannerEvaluation, CollectAreasKeepsFilteredAreasAroundTheCentreRowByRowWithoutTheCentre)
{
    PlannerFixture f(kEvaluationField);
    f.Army(1, 1, CUnitArmy::INFANTRY, f.red);
    f.Army(2, 2, CUnitArmy::INFANTRY, f.blue);
    f.Army(3, 2, CUnitArmy::NAVY, f.blue);
    const int centre = f.Id(2, 2);
    // Around (2, 2), an even column: (1, 1) (2, 1) (3, 1) above, (1, 2) (3, 2) beside, (2, 3) below.
    struct Case {
        int filter = 0;
        int radius = 0;
        int relation = 0;
        std::vector<int> expected;
    };
    // The six neighbours differ on purpose: (1, 1) holds red's army, (3, 2) is sea with blue's
    // ship, and (2, 3) is impassable land. So passable land drops (3, 2) and (2, 3) but keeps the
    // occupied (1, 1), while empty land drops (1, 1) and keeps the impassable (2, 3). Radius 0 and
    // the unknown filter 7 give an empty list.
    const Case cases[] = {
        {Assist::FILTER_SEA, 1, Assist::RELATION_ANY, {f.Id(3, 2)}},
        {Assist::FILTER_PASSABLE_LAND, 1, Assist::RELATION_ANY, {f.Id(1, 1), f.Id(2, 1), f.Id(3, 1), f.Id(1, 2)}},
        {Assist::FILTER_PASSABLE,
         1,
         Assist::RELATION_ANY,
         {f.Id(1, 1), f.Id(2, 1), f.Id(3, 1), f.Id(1, 2), f.Id(3, 2)}},
        {Assist::FILTER_EMPTY_LAND, 1, Assist::RELATION_ANY, {f.Id(2, 1), f.Id(3, 1), f.Id(1, 2), f.Id(2, 3)}},
        {Assist::FILTER_ARMY, 1, Assist::RELATION_ANY, {f.Id(1, 1), f.Id(3, 2)}},
        {Assist::FILTER_ARMY, 1, Assist::RELATION_HOSTILE, {f.Id(1, 1)}},
        {Assist::FILTER_ARMY, 1, Assist::RELATION_FRIEND, {f.Id(3, 2)}},
        {Assist::FILTER_ENEMY_ARMY, 2, Assist::RELATION_ANY, {f.Id(1, 1)}},
        {Assist::FILTER_ARMY, 0, Assist::RELATION_ANY, {}},
        {7, 1, Assist::RELATION_ANY, {}},
    };
    for (const Case& c : cases) {
        // The stale 99 shows that the method clears the list before filling it, also when nothing
        // matches.
        std::vector<int> out{99};
        f.assist.CollectAreas(centre, out, c.filter, c.radius, c.relation);
        EXPECT_EQ(out, c.expected) << "filter " << c.filter << " radius " << c.radius << " relation " << c.relation;
    }

    std::vector<int> out;
    // Red's army stays where it is; only the area's flag changes, and that alone removes it from
    // the result.
    f.Area(1, 1).SetInPlay(false);
    f.assist.CollectAreas(centre, out, Assist::FILTER_ARMY, 1, Assist::RELATION_ANY);
    EXPECT_EQ(out, std::vector<int>{f.Id(3, 2)}) << "areas out of play are never kept";
    // Blue's armies at (2, 2) and (3, 2) are in play and within six cells of (5, 5), so the empty
    // result comes from the missing owner and not from the distance. The hostile relation, tested
    // further down, treats an unowned first area differently.
    f.assist.CollectAreas(f.Id(5, 5), out, Assist::FILTER_ENEMY_ARMY, 6, Assist::RELATION_ANY);
    EXPECT_TRUE(out.empty()) << "an area without owner has no enemies";
    f.assist.CollectAreas(-1, out, Assist::FILTER_PASSABLE, 2, Assist::RELATION_ANY);
    EXPECT_TRUE(out.empty());
}

// Compares the method with a plain scan of the whole map by distance. A box of columns and rows
// also holds cells that are further away than the radius, so this covers both the clamping at the
// edges and the distance check inside the box.
TEST(PlannerEvaluation, CollectAreasClampsItsBoxAtTheMapsEdges)
{
    PlannerFixture f(kEvaluationField);
    const CHexGrid& grid = f.map.GetGrid();
    // Three corners and an inner cell. The inner one, (4, 3), is sea itself, so it would show up
    // in the result if the centre were not left out.
    for (int centre : {f.Id(0, 0), f.Id(8, 6), f.Id(8, 0), f.Id(4, 3)}) {
        for (int radius : {1, 3, 9}) {
            std::vector<int> expected;
            for (int id = 0; id < f.map.GetNumAreas(); ++id) {
                const int distance = grid.GetAreaDistance(centre, id);
                // Ids are visited in rising order, and the collected list must follow the same
                // order.
                if (distance >= 1 && distance <= radius && f.map.GetArea(id)->IsSea())
                    expected.push_back(id);
            }
            std::vector<int> out;
            f.assist.CollectAreas(centre, out, Assist::FILTER_SEA, radius, Assist::RELATION_ANY);
            EXPECT_EQ(out, expected) << "centre " << centre << " radius " << radius;
        }
    }
}

// Relations are asked between areas and decided by their owners. Sides 0 and 4 are special: two
// areas of the same side-0 country are friends, but two side-4 countries are not, although their
// sides are equal.
TEST(PlannerEvaluation, RelationsTreatAnAreaWithoutOwnerAsEverybodysEnemy)
{
    PlannerFixture f(kEvaluationField);
    CUnitCountry* ally = f.AddCountry(1);
    CUnitCountry* neutral = f.AddCountry(0);
    CUnitCountry* rogue = f.AddCountry(4);
    CUnitCountry* rogue2 = f.AddCountry(4);
    f.Own(0, 0, f.blue);
    f.Own(1, 0, f.blue);
    f.Own(2, 0, ally);
    f.Own(3, 0, f.red);
    f.Own(4, 0, neutral);
    f.Own(5, 0, neutral);
    f.Own(6, 0, rogue);
    f.Own(7, 0, rogue2);
    const int blue = f.Id(0, 0), blue2 = f.Id(1, 0), allied = f.Id(2, 0), red = f.Id(3, 0);
    const int neutral1 = f.Id(4, 0), neutral2 = f.Id(5, 0), rogue1 = f.Id(6, 0), rogue3 = f.Id(7, 0);
    const int empty1 = f.Id(0, 4), empty2 = f.Id(1, 4);
    struct Case {
        int a = 0;
        int b = 0;
        int relation = 0;
        bool expected = false;
    };
    // The hostile relation has a direction. An unowned or side-4 area as the first one is hostile
    // to red or blue, but blue is not hostile to an unowned or side-4 area. Side 0 is hostile in
    // neither direction. An id of -1 acts like an area without owner, and two such areas never
    // have the same owner. RELATION_ANY holds even for two invalid ids, while the unknown
    // relations 0 and 6 hold for nothing.
    const Case cases[] = {
        {blue, blue2, Assist::RELATION_FRIEND, true},
        {blue, allied, Assist::RELATION_FRIEND, true},
        {blue, red, Assist::RELATION_FRIEND, false},
        {neutral1, neutral2, Assist::RELATION_FRIEND, true},
        {rogue1, rogue3, Assist::RELATION_FRIEND, false},
        {empty1, empty2, Assist::RELATION_FRIEND, false},
        {blue, red, Assist::RELATION_NOT_FRIEND, true},
        {blue, allied, Assist::RELATION_NOT_FRIEND, false},
        {empty1, empty2, Assist::RELATION_NOT_FRIEND, true},
        {rogue1, rogue1, Assist::RELATION_NOT_FRIEND, true},
        {blue, red, Assist::RELATION_HOSTILE, true},
        {red, blue, Assist::RELATION_HOSTILE, true},
        {blue, allied, Assist::RELATION_HOSTILE, false},
        {blue, empty1, Assist::RELATION_HOSTILE, false},
        {empty1, red, Assist::RELATION_HOSTILE, true},
        {rogue1, blue, Assist::RELATION_HOSTILE, true},
        {blue, rogue1, Assist::RELATION_HOSTILE, false},
        {blue, neutral1, Assist::RELATION_HOSTILE, false},
        {neutral1, red, Assist::RELATION_HOSTILE, false},
        {-1, red, Assist::RELATION_HOSTILE, true},
        {blue, blue2, Assist::RELATION_SAME_OWNER, true},
        {blue, allied, Assist::RELATION_SAME_OWNER, false},
        {empty1, empty2, Assist::RELATION_SAME_OWNER, false},
        {blue, -1, Assist::RELATION_SAME_OWNER, false},
        {-1, -7, Assist::RELATION_ANY, true},
        {blue, blue2, 0, false},
        {blue, blue2, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.assist.CheckRelation(c.a, c.b, c.relation), c.expected)
            << c.a << " to " << c.b << " relation " << c.relation;
}

// One call does two things: it returns a number and keeps the list of areas that made it up. For
// the threat code the number is a sum of strength over distance; for the type codes it is a count
// of armies.
TEST(PlannerEvaluation, QueryArmiesCountsHostileArmiesWithinFourCells)
{
    PlannerFixture f(kEvaluationField);
    CUnitCountry* ally = f.AddCountry(1);
    CUnitCountry* rogue = f.AddCountry(4);
    const int centre = f.Id(6, 1);
    f.Army(6, 1, CUnitArmy::INFANTRY, f.blue);
    // Straight down the column: distances 1 to 5.
    f.Army(6, 2, CUnitArmy::INFANTRY, f.red);  // 200 / 1
    f.Army(6, 3, CUnitArmy::CAVALRY, f.red);   // 150 / 2
    f.Army(6, 4, CUnitArmy::ARTILLERY, f.red); // 120 / 3
    f.Army(6, 5, CUnitArmy::NAVY, f.red);      // 300 / 2, / 4
    f.Army(6, 6, CUnitArmy::INFANTRY, f.red);  // too far
    f.Army(7, 1, CUnitArmy::INFANTRY, f.red);  // 200 / 1, earlier row
    f.Army(5, 1, CUnitArmy::INFANTRY, ally);
    f.Army(6, 0, CUnitArmy::INFANTRY, rogue); // a side-4 army is nobody's target here
    struct Case {
        int code = 0;
        int expected = 0;
        std::vector<int> areas;
    };
    // The threat is 552: each army's strength is divided by its distance before adding. The ship
    // on land counts half, 300 / 2 = 150, and then 150 / 4 gives 37. The area (7, 1) comes first
    // because its row is above the others, though (6, 2) is just as near. An unknown code gives
    // -1, which differs from a count of 0.
    const Case cases[] = {
        {Assist::QUERY_THREAT, 200 + 75 + 40 + 37 + 200, {f.Id(7, 1), f.Id(6, 2), f.Id(6, 3), f.Id(6, 4), f.Id(6, 5)}},
        {Assist::QUERY_INFANTRY, 2, {f.Id(7, 1), f.Id(6, 2)}},
        {Assist::QUERY_CAVALRY, 1, {f.Id(6, 3)}},
        {Assist::QUERY_ARTILLERY, 1, {f.Id(6, 4)}},
        {Assist::QUERY_NAVY, 1, {f.Id(6, 5)}},
        {2150, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.assist.QueryArmies(centre, c.code), c.expected) << c.code;
        // The list belongs to the latest query, so it has to be read before the next one. The
        // unknown code comes last and must empty the list left by the navy query.
        EXPECT_EQ(f.assist.GetQueryResult(), c.areas) << c.code;
    }
}

// Strength is the army's hit points times a factor for its type and place: 60 percent for land
// armies at sea, half for ships anywhere, 40 percent for defence armies and for type 6.
TEST(PlannerEvaluation, StrengthWeighsShipsWallsAndArmiesAtSea)
{
    struct Case {
        int type = 0;
        int hp = 0;
        bool atSea = false;
        int expected = 0;
    };
    // The odd hit points test the rounding: 9 / 2 gives 4, and 40 percent of 299 is 119.6, which
    // becomes 119.
    const Case cases[] = {
        {CUnitArmy::INFANTRY, 200, false, 200},
        {CUnitArmy::INFANTRY, 10, true, 6},
        {CUnitArmy::CAVALRY, 150, true, 90},
        {CUnitArmy::NAVY, 9, true, 4},
        {CUnitArmy::NAVY, 300, false, 150},
        {CUnitArmy::DEFENSE, 400, false, 160},
        {6, 299, false, 119},
    };
    for (const Case& c : cases) {
        PlannerFixture f(kEvaluationField);
        // In row 2 of the field, column 3 is sea and column 1 is land.
        const int column = c.atSea ? 3 : 1;
        CUnitArmy& army = f.Army(column, 2, c.type, f.red);
        // Armies start with full hit points, so the difference to the maximum leaves just the
        // wanted amount.
        army.Damage(army.GetMaxHP() - c.hp);
        EXPECT_EQ(f.assist.GetStrength(&f.Area(column, 2), false), c.expected) << "type " << c.type << " hp " << c.hp;
    }

    PlannerFixture f(kEvaluationField);
    f.City(1, 1, f.red);
    // The second argument decides whether a garrison may stand in for a missing army. The garrison
    // has 400 hit points, and 40 percent of them is 160.
    EXPECT_EQ(f.assist.GetStrength(&f.Area(1, 1), true), 160) << "the garrison, a defence army of 400";
    EXPECT_EQ(f.assist.GetStrength(&f.Area(1, 1), false), 0);
    f.Army(1, 1, CUnitArmy::CAVALRY, f.red);
    EXPECT_EQ(f.assist.GetStrength(&f.Area(1, 1), true), 150) << "the army stands before the garrison";
    // The cavalry has to leave first, because while it stands here its 150 would hide the
    // garrison's state.
    f.Area(1, 1).RemoveArmy();
    f.Area(1, 1).GetCityGarrison()->Damage(400);
    EXPECT_EQ(f.assist.GetStrength(&f.Area(1, 1), true), 0) << "a dead garrison";
    EXPECT_EQ(f.assist.GetStrength(nullptr, true), 0);
}

// An area's value is a sum that starts at 1, so that even plain land is worth something. City,
// marker, army priority and army role each add their own part, and a negative priority can push
// the total below zero.
TEST(PlannerEvaluation, AreaValueWeighsCitiesByLevelAndGarrisonMarkersAndArmies)
{
    struct Case {
        const char* name = nullptr;
        int building = 0;
        int garrisonPercent = 0;
        int marker = 0;
        int priority = 0;
        int role = 0;
        int expected = 0;
    };
    // A level-1 city adds 80 and a level-2 city 100. A hurt garrison adds the lost percentage
    // times 81 / 400: at half health 50 * 81 = 4050, and 4050 / 400 gives 10, so 91 in total. A
    // dead garrison is a case of its own and adds a flat 40, where the formula would give 20.
    // Marker 1 adds 260, marker 2 adds 200, each point of priority 10, and the role 200.
    const Case cases[] = {
        {"plain", 0, 100, 0, 0, 0, 1},
        {"city of level 1", 1, 100, 0, 0, 0, 81},
        {"city with a hurt garrison", 1, 50, 0, 0, 0, 81 + 50 * 81 / 400},
        {"city without garrison", 1, 0, 0, 0, 0, 121},
        {"city of level 2", 2, 100, 0, 0, 0, 101},
        {"key area", 0, 100, 1, 0, 0, 261},
        {"objective", 0, 100, 2, 0, 0, 201},
        {"army with priority and role", 0, 100, 0, 3, 1, 1 + 30 + 200},
        {"army with negative priority", 0, 100, 0, -2, 0, 1 - 20},
        {"key city", 1, 100, 1, 1, 0, 81 + 260 + 10},
    };
    for (const Case& c : cases) {
        PlannerFixture f(kEvaluationField);
        CUnitArea& area = f.Area(1, 1);
        if (c.building != 0) {
            area.SetBuilding(f.MakeBuilding(c.building, 1, 1));
            CUnitArmy* garrison = area.GetCityGarrison();
            // A fatal check, since the next line uses the pointer.
            ASSERT_NE(garrison, nullptr);
            garrison->SetHPPercent(c.garrisonPercent);
        }
        area.SetMarker(c.marker);
        // An army is placed only when the case needs one, so the other cases measure the bare
        // area.
        if (c.priority != 0 || c.role != 0) {
            CUnitArmy& army = f.Army(1, 1, CUnitArmy::INFANTRY, f.red);
            army.SetAIPriority(c.priority);
            army.SetRoleCode(c.role);
        }
        EXPECT_EQ(f.assist.GetAreaValue(&area), c.expected) << c.name;
    }

    PlannerFixture f(kEvaluationField);
    f.Area(3, 2).SetBuilding(f.MakeBuilding(4, 3, 2));
    EXPECT_EQ(f.assist.GetAreaValue(&f.Area(3, 2)), 61) << "a port";
    // The result for no area is -1, which a caller can tell from the 1 of plain land.
    EXPECT_EQ(f.assist.GetAreaValue(nullptr), -1);
}

// The score compares plain hit points and not the weighted strength. The wall shows it: 200
// against 400 is exactly half and adds nothing, while against its strength of 160 the attacker
// would be the stronger one and gain 100.
TEST(PlannerEvaluation, AttackScoreWeighsHitPointsValueStrikeBackAndTheTarget)
{
    // Red's army at (6, 2) attacks (6, 3), one cell down; plain armies deal and take alike, so
    // the damage factors add 50.
    struct Case {
        const char* name = nullptr;
        int attackerType = 0;
        int attackerHp = 0;
        int targetType = 0;
        int targetHp = 0;
        bool playerTarget = false;
        int targetPriority = 0;
        int expected = 0;
    };
    // The steps of the hit point term are: at least equal 100, more than half 60, exactly half 0,
    // less than half 20 for a hurt attacker and 40 for an unhurt one. Dividing by four comes last
    // and also cuts the player's bonus: 91 / 4 gives 22. It applies to the wall but not to the
    // tower of type 6.
    const Case cases[] = {
        // 100 for the stronger attacker, 1 for the plain area, 40 for the player's area.
        {"equal armies on the player", CUnitArmy::INFANTRY, 200, CUnitArmy::INFANTRY, 200, true, 0, 50 + 101 + 40},
        {"equal armies on a computer", CUnitArmy::INFANTRY, 200, CUnitArmy::INFANTRY, 200, false, 0, 50 + 101},
        {"more than half", CUnitArmy::INFANTRY, 150, CUnitArmy::INFANTRY, 200, false, 0, 50 + 61},
        {"exactly half", CUnitArmy::INFANTRY, 100, CUnitArmy::INFANTRY, 200, false, 0, 50 + 1},
        {"less than half, hurt", CUnitArmy::INFANTRY, 80, CUnitArmy::INFANTRY, 200, false, 0, 50 + 21},
        // Artillery (120) on a tower (300): less than half while unhurt adds 40.
        {"less than half, unhurt", CUnitArmy::ARTILLERY, 120, 6, 300, false, 0, 50 + 41},
        // Twice the priority: once in the area's value, once for the army.
        {"priority", CUnitArmy::INFANTRY, 200, CUnitArmy::INFANTRY, 200, false, 2, 50 + 121 + 20},
        // The wall (400) quartered: (50 + 1 + 40) / 4.
        {"defence", CUnitArmy::INFANTRY, 200, CUnitArmy::DEFENSE, 400, true, 0, 91 / 4},
    };
    for (const Case& c : cases) {
        PlannerFixture f(kEvaluationField);
        CUnitArmy& attacker = f.Army(6, 2, c.attackerType, f.red);
        attacker.Damage(attacker.GetMaxHP() - c.attackerHp);
        // Both possible owners are on side 1 and so hostile to red. Only being the player differs,
        // which isolates the bonus of 40.
        CUnitArmy& target = f.Army(6, 3, c.targetType, c.playerTarget ? f.blue : f.AddCountry(1));
        target.Damage(target.GetMaxHP() - c.targetHp);
        target.SetAIPriority(c.targetPriority);
        // The -1 means that the attacker strikes from where it stands.
        EXPECT_EQ(f.assist.GetAttackScore(f.Id(6, 2), f.Id(6, 3), -1), c.expected) << c.name;
    }
}

TEST(PlannerEvaluation, AttackScoreOnFriendsOutOfReachAndOnGarrisons)
{
    PlannerFixture f(kEvaluationField);
    CUnitCountry* ally = f.AddCountry(2);
    f.Army(7, 2, CUnitArmy::INFANTRY, f.red);
    // The role would add 200 to the area's value. It is set to show that a friend's value is left
    // out.
    f.Army(7, 3, CUnitArmy::INFANTRY, ally).SetRoleCode(1);
    // A friend: the hit points and the area's value do not count.
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(7, 2), f.Id(7, 3), -1), -10000 + 50);

    // Artillery strikes from two cells, where infantry cannot answer: +50.
    f.Army(6, 0, CUnitArmy::ARTILLERY, f.blue);
    f.Army(6, 2, CUnitArmy::INFANTRY, f.red);
    // Artillery with 120 hit points against 200 has more than half, so 60 plus 1 for the area, and
    // red is a computer, so no bonus of 40. The total is 161.
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(6, 0), f.Id(6, 2), -1), 50 + 61 + 50);
    // From a position next door it would be answered.
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(6, 0), f.Id(6, 2), f.Id(6, 1)), 50 + 61);
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(6, 0), f.Id(6, 6), -1), -10000) << "nothing to strike";
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(6, 6), f.Id(6, 2), -1), -10000) << "nothing attacks";

    // A city's garrison of the garrison kind, attacked by land: +25 instead of the strike-back
    // term. Garrison 400 against 200: exactly half; a city of level 1 with its garrison is 81.
    PlannerFixture g(kEvaluationField, GarrisonKindTables());
    // The sum is 196, and a quarter of it is 49. The player's bonus applies because blue owns the
    // city.
    g.City(6, 3, g.blue);
    g.Army(6, 2, CUnitArmy::INFANTRY, g.red);
    EXPECT_EQ(g.assist.GetAttackScore(g.Id(6, 2), g.Id(6, 3), -1), (50 + 81 + 25 + 40) / 4);
    // The standard garrison is an ordinary defence army: it cannot strike back (no army in the
    // area), +50.
    PlannerFixture h(kEvaluationField);
    h.City(6, 3, h.blue);
    h.Army(6, 2, CUnitArmy::INFANTRY, h.red);
    // Here the sum is 221 and the result 55, so the two kinds of garrison differ by 6 after the
    // division.
    EXPECT_EQ(h.assist.GetAttackScore(h.Id(6, 2), h.Id(6, 3), -1), (50 + 81 + 50 + 40) / 4);
}

// Neither score holds the 50 for an unanswered attack, so both targets count as able to strike
// back, including the infantry on its transport. The owners are new computer countries, which
// keeps the player's bonus out.
TEST(PlannerEvaluation, ANavyAtSeaPrefersLandArmiesOnTransports)
{
    // The frigate (300) at (3, 2) against infantry on its transport at (4, 2) and a frigate at
    // (3, 3), both at sea: 100 for the stronger attacker, 1 for the area, 10 or 5 for the sea.
    PlannerFixture f(kEvaluationField);
    f.Army(3, 2, CUnitArmy::NAVY, f.red);
    f.Army(4, 2, CUnitArmy::INFANTRY, f.AddCountry(1));
    f.Army(3, 3, CUnitArmy::NAVY, f.AddCountry(1));
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(3, 2), f.Id(4, 2), -1), 50 + 101 + 10);
    EXPECT_EQ(f.assist.GetAttackScore(f.Id(3, 2), f.Id(3, 3), -1), 50 + 101 + 5);
}

// Only the target's answer is judged here, not the attack itself. The target must reach the place
// the attack comes from, and neither side's settings nor the target's condition may forbid the
// answer.
TEST(PlannerEvaluation, CounterAttackNeedsAnArmyInRangeThatIsFitToStrike)
{
    using namespace CombatIds;
    struct Case {
        const char* name = nullptr;
        int attacker = 0;
        int target = 0;
        int targetRow = 0;
        int position = 0;
        int chaos = 0;
        int morale = 0;
        int construction = 0;
        bool expected = false;
    };
    // Each refusal has a neighbour case that just passes: morale -3 stops the answer and -2 does
    // not, and rounds of construction stop army type 5 but not type 1. A position replaces the
    // attacker's own cell in the range check: from row 3 the target in row 4 can answer, though it
    // could not reach the attacker in row 2.
    const Case cases[] = {
        {"next door", Army(1), Army(1), 3, -1, 0, 0, 0, true},
        {"out of range", Army(3), Army(1), 4, -1, 0, 0, 0, false},
        {"artillery answers from two cells", Army(1), Army(3), 4, -1, 0, 0, 0, true},
        {"from a position next door", Army(3), Army(1), 4, 3, 0, 0, 0, true},
        {"from a far position", Army(1), Army(1), 3, 0, 0, 0, 0, false},
        {"never strikes back", Army(1), Army(1, NEVER_STRIKES_BACK), 3, -1, 0, 0, 0, false},
        {"unanswered attacker", Army(1, NO_STRIKE_BACK_CHANCE), Army(1), 3, -1, 0, 0, 0, false},
        {"in chaos", Army(1), Army(1), 3, -1, 1, 0, 0, false},
        {"confused", Army(1), Army(1), 3, -1, 0, -3, 0, false},
        {"shaken but not confused", Army(1), Army(1), 3, -1, 0, -2, 0, true},
        {"defence under construction", Army(1), Army(5), 3, -1, 0, 0, 1, false},
        {"defence built", Army(1), Army(5), 3, -1, 0, 0, 0, true},
        {"infantry under construction", Army(1), Army(1), 3, -1, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        PlannerFixture f(kEvaluationField, CombatTables());
        f.AddArmyOfSetting(6, 2, c.attacker, f.red);
        CUnitArmy& target = f.AddArmyOfSetting(6, c.targetRow, c.target, f.blue);
        target.SetChaosRounds(c.chaos);
        target.SetMorale(c.morale, 2);
        target.SetConstructionRounds(c.construction);
        // The table gives the position as a row of column 6, and a negative value is passed on as
        // -1 for the attacker's own cell.
        const int position = c.position < 0 ? -1 : f.Id(6, c.position);
        EXPECT_EQ(f.assist.CanCounterAttack(f.Id(6, 2), f.Id(6, c.targetRow), position), c.expected) << c.name;
    }

    PlannerFixture f(kEvaluationField);
    f.Army(6, 2, CUnitArmy::INFANTRY, f.red);
    f.City(6, 3, f.blue);
    EXPECT_FALSE(f.assist.CanCounterAttack(f.Id(6, 2), f.Id(6, 3), -1)) << "a garrison never strikes back here";
}

// Danger is seen from one side at one area. An enemy adds its strength times 40 over its distance;
// an own army subtracts its strength times a weight for its mode, also over the distance. The
// weights are 20 for mode 3, 15 for mode 2, 8 for an army on hold and 1 for mode 1.
TEST(PlannerEvaluation, DangerAddsEnemiesAndSubtractsOwnArmiesByTheirMode)
{
    PlannerFixture f(kEvaluationField);
    CUnitCountry* rogue = f.AddCountry(4);
    const int centre = f.Id(6, 0);
    f.Army(6, 1, CUnitArmy::INFANTRY, f.blue).SetAIMode(3); // 200 at 1
    f.Army(6, 2, CUnitArmy::INFANTRY, f.red);               // 200 at 2, hold
    f.Army(6, 6, CUnitArmy::CAVALRY, f.red).SetAIMode(2);   // 150 at 6
    f.Army(7, 0, CUnitArmy::INFANTRY, rogue);               // side 4: not counted
    f.Army(5, 0, CUnitArmy::INFANTRY, f.blue).SetAIMode(7); // a mode that is not counted
    struct Case {
        int side = 0;
        int expected = 0;
    };
    // For side 1 the result is 4000 + 1000 - 4000 = 1000. Blue's army in mode 7 gives its own side
    // nothing, yet side 2 counts it in full as an enemy, since the mode matters only for own
    // armies. For side 2 that makes 16000 - 800 - 375 = 14825. Sides 0 and 4 have nothing to
    // subtract and get 21000, as the side-4 army is left out for them too.
    const Case cases[] = {
        {1, 200 * 40 / 2 + 150 * 40 / 6 - 200 * 20},
        {2, 200 * 40 / 1 + 200 * 40 / 1 - 200 * 8 / 2 - 150 * 15 / 6},
        {4, 200 * 40 / 1 + 200 * 40 / 2 + 150 * 40 / 6 + 200 * 40 / 1},
        {0, 200 * 40 / 1 + 200 * 40 / 2 + 150 * 40 / 6 + 200 * 40 / 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.assist.GetAreaDanger(c.side, centre), c.expected) << "side " << c.side;

    PlannerFixture g(kEvaluationField);
    g.Army(6, 2, CUnitArmy::INFANTRY, g.blue).SetAIMode(3);
    g.Army(5, 3, CUnitArmy::INFANTRY, g.blue).SetAIMode(1);
    EXPECT_LT(g.assist.GetAreaDanger(1, g.Id(6, 3)), 0) << "among own guards";
    g.Army(6, 5, CUnitArmy::INFANTRY, g.red);
    // In play, this army two cells away would add 200 * 40 / 2 = 4000. Out of play it leaves only
    // the own armies' -4200.
    g.Area(6, 5).SetInPlay(false);
    EXPECT_EQ(g.assist.GetAreaDanger(1, g.Id(6, 3)), -200 * 20 - 200 * 1) << "out of play";
    EXPECT_EQ(g.assist.GetAreaDanger(1, -3), 0);
}

} // namespace
