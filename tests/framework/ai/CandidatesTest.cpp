/*
 * Checks which actions the computer player's planner lists for an army and how it scores them. A
 * test sets up a PlannerFixture with a map, countries and armies, then calls either
 * GenerateCandidates, which starts a new list according to the army's state and AI mode, or one of
 * the Add functions, which append to the current list. A candidate has a destination, a followUp
 * that is the area to attack after a move or -1, and a score; for a direct attack the destination
 * is the target itself. PickBestCandidate and FindFreeCandidateArea then choose from that list, so
 * they come after a listing. The expected scores are written as sums to show their parts.
 */
#include "framework/ai/EntityActionAssist.h"

#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/ai/PlannerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A plain field: every step costs 1. In one column each row further down is one cell further
// away.
const char* const kPlain = "size 11 9\n"
                           "grid\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           ". . . . . . . . . . .\n"
                           "end\n";

// Keeps the list's order and its duplicates, so comparing the result with a vector also checks the
// order of listing.
std::vector<int> Destinations(const CEntityActionAssist& assist)
{
    std::vector<int> ids;
    for (const AICandidate& candidate : assist.GetCandidates())
        ids.push_back(candidate.destination);
    return ids;
}

int Distance(const PlannerFixture& f, int a, int b)
{
    return f.map.GetGrid().GetAreaDistance(a, b);
}

TEST(PlannerCandidates, OnlyAnArmyThatCanMoveOrAttackHasCandidates)
{
    PlannerFixture f(kPlain);
    EXPECT_FALSE(f.assist.GenerateCandidates(&f.Area(2, 2), true)) << "no army";
    EXPECT_FALSE(f.assist.GenerateCandidates(nullptr, true));

    CUnitArmy& army = f.Army(2, 2, CUnitArmy::INFANTRY, f.red, 0);
    army.SetActed(true);
    EXPECT_FALSE(f.assist.GenerateCandidates(&f.Area(2, 2), true)) << "no movement and acted";
    army.SetMovement(3);
    // From here on the army has movement points, so each refusal needs two causes: confusion bars
    // moving, and having acted or being under construction bars attacking. Lifting the second one
    // is enough for a true result.
    army.SetMorale(-3, 2);
    EXPECT_FALSE(f.assist.GenerateCandidates(&f.Area(2, 2), true)) << "confused and acted";
    army.SetActed(false);
    army.SetConstructionRounds(1);
    EXPECT_FALSE(f.assist.GenerateCandidates(&f.Area(2, 2), true)) << "confused and still under construction";
    army.SetConstructionRounds(0);
    EXPECT_TRUE(f.assist.GenerateCandidates(&f.Area(2, 2), true)) << "it may attack";
    EXPECT_TRUE(f.assist.GetCandidates().empty() || f.assist.GetCandidates()[0].destination == f.Id(2, 2))
        << "a confused army does not move";
}

TEST(PlannerCandidates, ANeutralArmyNeverMoves)
{
    PlannerFixture f(kPlain);
    CUnitCountry* neutral = f.AddCountry(0);
    CUnitArmy& army = f.Army(4, 4, CUnitArmy::INFANTRY, neutral, 3);
    // A key area within reach and the player's army next door: a neutral army is nobody's enemy,
    // so it has nothing to attack, and it never moves.
    f.Area(4, 2).SetMarker(CUnitArea::MARKER_KEY_AREA);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    // True with an empty list: the result tells whether the army may do something, not whether
    // something was found. A caller has to look at the list as well.
    EXPECT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    EXPECT_TRUE(f.assist.GetCandidates().empty());

    army.SetActed(true);
    EXPECT_FALSE(f.assist.GenerateCandidates(&f.Area(4, 4), true)) << "it may not attack: nothing at all";
    EXPECT_TRUE(f.assist.GetCandidates().empty());
}

TEST(PlannerCandidates, AnArmyWithAGoalWalksThisTurnsStretchOfItsPath)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(1, 0, CUnitArmy::INFANTRY, f.red, 3);
    // The goal is eight steps down the column and the army has three movement points, so the
    // candidate is the area where this turn ends, (1, 3), not the goal.
    army.SetAITargetArea(f.Id(1, 8));
    // An enemy next door is not looked at.
    f.Army(2, 0, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(1, 0), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(1, 3)) << "three steps down the column";
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 1);

    // An army standing on the way: the path goes round it, still three steps this turn.
    f.Army(1, 3, CUnitArmy::INFANTRY, f.red);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(1, 0), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    // The way round may leave the column on either side, so the test asks for a free area three
    // cells from the start instead of one fixed id.
    const int step = f.assist.GetCandidates()[0].destination;
    EXPECT_NE(step, f.Id(1, 3));
    EXPECT_EQ(f.map.GetArea(step)->GetArmy(), nullptr);
    EXPECT_EQ(Distance(f, f.Id(1, 0), step), 3);
}

TEST(PlannerCandidates, AnArmyWhosePathIsBlockedFallsBackOnItsMode)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(1, 0, CUnitArmy::INFANTRY, f.red, 1);
    army.SetAITargetArea(f.Id(1, 8));
    army.SetAIMode(3);
    // Every neighbour is taken: this turn's stretch has no free area.
    for (int d = 0; d < 6; ++d) {
        // The army stands in the top row, so some of the six directions leave the map and give
        // null.
        const CUnitArea* near = f.Area(1, 0).GetNeighbour(d);
        if (near)
            f.Army(near->GetColumn(), near->GetRow(), CUnitArmy::INFANTRY, f.red);
    }
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(1, 0), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(1, 0)) << "the guard's stay candidate";
}

TEST(PlannerCandidates, StayWeighsValueThreatFireAndHealth)
{
    struct Case {
        const char* name = nullptr;
        int type = 0;
        int enemies = 0;
        int fire = 0;
        int hpPercent = 0;
        int mode = 0;
        int expected = 0;
    };
    // A key area (261) at (4, 4); a red infantry (200) there unless said otherwise. Each enemy
    // infantry stands next door (threat 200 each).
    const Case cases[] = {
        {"no threat", CUnitArmy::INFANTRY, 0, 0, 100, 0, 130},
        {"threat equal to strength", CUnitArmy::INFANTRY, 1, 0, 100, 0, 261},
        {"threat above strength", CUnitArmy::INFANTRY, 2, 0, 100, 0, 522},
        {"burning", CUnitArmy::INFANTRY, 1, 2, 100, 0, 261 - 50},
        {"navy", CUnitArmy::NAVY, 1, 0, 100, 0, 522 - 15},
        {"hurt, so weaker than the threat", CUnitArmy::INFANTRY, 1, 0, 50, 0, 522 * 3 / 2},
        {"guard", CUnitArmy::INFANTRY, 2, 0, 100, 3, 1},
        {"hurt guard", CUnitArmy::INFANTRY, 2, 0, 50, 3, 1},
        {"wall", CUnitArmy::DEFENSE, 2, 0, 100, 0, 1},
    };
    // Staying is worth half the area's value without a threat (261 / 2 = 130), the whole value
    // against an equal threat and double against a greater one. Fire of 2 takes off 50. At half
    // health the infantry has 100 against a threat of 200, so the value is doubled to 522 and then
    // multiplied by 2 - 0.5, giving 783. Guards and walls get a flat 1 whatever the threat.
    for (const Case& c : cases) {
        // A new map for each case, so that no fire, army or candidate carries over into the next
        // sum.
        PlannerFixture f(kPlain);
        f.Area(4, 4).SetMarker(CUnitArea::MARKER_KEY_AREA);
        CUnitArmy& army = f.Army(4, 4, c.type, f.red);
        army.SetAIMode(c.mode);
        army.SetHPPercent(c.hpPercent);
        if (c.fire > 0) {
            ASSERT_TRUE(f.Area(4, 4).Ignite(c.fire));
        }
        // The first enemy goes to (4, 5) and the second to (4, 3), on either side of the army, so
        // both are next door.
        for (int i = 0; i < c.enemies; ++i)
            f.Army(4, 5 - 2 * i, CUnitArmy::INFANTRY, f.blue);
        f.assist.AddStayCandidate(f.Id(4, 4));
        ASSERT_EQ(f.assist.GetCandidates().size(), 1u) << c.name;
        EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(4, 4));
        EXPECT_EQ(f.assist.GetCandidates()[0].followUp, -1);
        EXPECT_EQ(f.assist.GetCandidates()[0].score, c.expected) << c.name;
    }

    PlannerFixture f(kPlain);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.red);
    ASSERT_TRUE(f.Area(4, 4).Ignite(2));
    f.assist.AddStayCandidate(f.Id(4, 4));
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 0) << "a burning plain is worth nothing, never less";
}

TEST(PlannerCandidates, EachListingWeighsTheThreatOfTheMapAsItIsThen)
{
    // Listing an army's candidates looks for the hostile armies around it once for every kind of
    // candidate; the next listing, and a query after it, look again.
    PlannerFixture f(kPlain);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.red).SetAIMode(0);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    // The listing leaves its threat query's result behind, which lets the test see what was found
    // without querying again.
    EXPECT_EQ(f.assist.GetQueryResult(), std::vector<int>{f.Id(4, 5)});

    f.Area(4, 5).RemoveArmy();
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    EXPECT_TRUE(f.assist.GetQueryResult().empty()) << "the next listing sees the enemy gone";

    // The map changes again with no listing in between. A result kept from the last listing would
    // still be empty, so finding (4, 6) shows that the query searched the map itself.
    f.Army(4, 6, CUnitArmy::INFANTRY, f.blue);
    EXPECT_GT(f.assist.QueryArmies(f.Id(4, 4), CEntityActionAssist::QUERY_THREAT), 0) << "a query after a listing";
    EXPECT_EQ(f.assist.GetQueryResult(), std::vector<int>{f.Id(4, 6)});
}

// Reinforcement lists in which one area's first record is due for its owner.
class DueReinforcement : public IReinforcements {
public:
    explicit DueReinforcement(int areaId) : m_areaId(areaId) {}
    // Gives a level above 0 for one mode and one area. The two functions below do nothing, so the
    // record stays due however often it is asked for.
    int GetFirstLevel(int mode, int areaId, const CUnitCountry&) const override
    {
        return mode == 1 && areaId == m_areaId ? 2 : 0;
    }
    void TakeFirst(int, int, CUnitCountry&) override {}
    void RemoveFirstCard(CUnitCountry&) override {}

private:
    int m_areaId = 0;
};

TEST(PlannerCandidates, AnArmyMakesRoomForAReinforcementDueInItsArea)
{
    PlannerFixture f(kPlain);
    f.Area(4, 4).SetMarker(CUnitArea::MARKER_KEY_AREA);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.red);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    DueReinforcement elsewhere(f.Id(1, 1));
    BattleHooks hooks;
    hooks.reinforcements = &elsewhere;
    f.map.SetHooks(hooks);
    // One enemy infantry equals the army's strength, so staying is worth the key area's plain 261;
    // a record due in another area does not change that.
    f.assist.AddStayCandidate(f.Id(4, 4));
    EXPECT_EQ(f.assist.GetCandidates().back().score, 261);

    DueReinforcement here(f.Id(4, 4));
    hooks.reinforcements = &here;
    f.map.SetHooks(hooks);
    // The list is not cleared, so this second stay is appended behind the first, which is why
    // back() is read.
    f.assist.AddStayCandidate(f.Id(4, 4));
    EXPECT_EQ(f.assist.GetCandidates().back().score, 0);
}

TEST(PlannerCandidates, AttacksListEveryTargetInRangeWithItsScore)
{
    PlannerFixture f(kPlain);
    CUnitArmy& artillery = f.Army(4, 4, CUnitArmy::ARTILLERY, f.red);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue); // answers: 60 + 1 + 50 + 40
    f.Army(4, 6, CUnitArmy::INFANTRY, f.blue); // out of its reach: 60 + 1 + 50 + 50 + 40
    f.City(4, 2, f.blue);                      // the garrison
    f.Army(4, 3, CUnitArmy::INFANTRY, f.red);  // own
    f.assist.AddAttackCandidates(f.Id(4, 4));
    // The red infantry at (4, 3) is within range but is not a target. The city is listed by its
    // area although no army stands there.
    ASSERT_EQ(Destinations(f.assist), (std::vector<int>{f.Id(4, 2), f.Id(4, 5), f.Id(4, 6)}));
    // 40 for the unhurt weaker attacker, 81 for the city, 50 for the factors, 50 as the garrison
    // cannot answer, 40 for the player; quartered; then 50 for a garrison alone.
    EXPECT_EQ(f.assist.GetCandidates()[0].score, (40 + 81 + 50 + 50 + 40) / 4 + 50);
    // The nearer infantry can answer the artillery and the farther one cannot, which is worth 50
    // more: 151 against 201.
    EXPECT_EQ(f.assist.GetCandidates()[1].score, 151);
    EXPECT_EQ(f.assist.GetCandidates()[2].score, 201);

    // A hurt attacker weighs the answered attacks by its health.
    f.assist.ClearCandidates();
    artillery.SetHPPercent(50);
    f.assist.AddAttackCandidates(f.Id(4, 4));
    ASSERT_EQ(f.assist.GetCandidates().size(), 3u);
    // The sum is 111, and half of it, 55.5, is cut to 55. Losing half its health also lowers the
    // first part from 60 to 20. The target at (4, 6) cannot answer, so its 161 is not scaled.
    EXPECT_EQ(f.assist.GetCandidates()[1].score, int(0.5f * (20 + 1 + 50 + 40))) << "60 hp against 200";
    EXPECT_EQ(f.assist.GetCandidates()[2].score, 20 + 1 + 50 + 50 + 40);
}

TEST(PlannerCandidates, APlainMoveNeedsAGainAndPrefersEnemyGround)
{
    PlannerFixture f(kPlain);
    CUnitCountry* ally = f.AddCountry(2);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 2);
    // Within two steps: a key area without owner (260 more: 260 / 4 + 12), an objective of the
    // player (200 more: 2 x 200 + 50 + 40) and an ally's key area (never).
    f.Area(4, 2).SetMarker(CUnitArea::MARKER_KEY_AREA);
    f.Area(4, 6).SetMarker(CUnitArea::MARKER_OBJECTIVE);
    f.Own(4, 6, f.blue);
    f.Area(6, 4).SetMarker(CUnitArea::MARKER_KEY_AREA);
    f.Own(6, 4, ally);
    f.assist.AddMoveCandidates(f.Id(4, 4));
    ASSERT_FALSE(f.assist.GetCandidates().empty());
    // The plain move comes first in the list. At 490 the player's objective far outweighs the key
    // area without owner, which scores 260 / 4 + 12 = 77.
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(4, 6));
    EXPECT_EQ(f.assist.GetCandidates()[0].followUp, -1);
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 2 * 200 + 50 + 40);

    // Without the player as owner the objective drops from 490 to 200 / 4 + 12 = 62, so the key
    // area's 77 takes its place.
    f.assist.ClearCandidates();
    f.Own(4, 6, nullptr);
    f.assist.AddMoveCandidates(f.Id(4, 4));
    ASSERT_FALSE(f.assist.GetCandidates().empty());
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(4, 2)) << "260 / 4 + 12 beats 200 / 4 + 12";
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 260 / 4 + 12);
}

TEST(PlannerCandidates, AnArmyAmongItsOwnPoorerAreasDoesNotMove)
{
    PlannerFixture f(kPlain);
    f.Area(4, 4).SetMarker(CUnitArea::MARKER_OBJECTIVE);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 1);
    // Ground without owner would still score 12 as a plain move, so the neighbours are given to
    // red first. The army has one movement point and these six are all it can reach. (4, 4) lies
    // well inside the field, so no direction gives null.
    for (int d = 0; d < 6; ++d) {
        const CUnitArea* near = f.Area(4, 4).GetNeighbour(d);
        f.Own(near->GetColumn(), near->GetRow(), f.red);
    }
    f.assist.AddMoveCandidates(f.Id(4, 4));
    EXPECT_TRUE(f.assist.GetCandidates().empty());
}

TEST(PlannerCandidates, MoveThenAttackStepsNextToAnEnemyBeyondItsReach)
{
    PlannerFixture f(kPlain);
    f.Army(4, 1, CUnitArmy::INFANTRY, f.red, 2);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.blue);
    f.assist.AddMoveCandidates(f.Id(4, 1));
    // A plain move onto ground without owner scores 12; the attack from the free step next to the
    // enemy 12 + 100 + 1 + 50 + 40.
    ASSERT_EQ(f.assist.GetCandidates().size(), 2u);
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 12);
    // The destination is where the army stops and followUp is what it strikes from there. From (4,
    // 1) two steps reach (4, 3), next to the enemy at (4, 4).
    const AICandidate& candidate = f.assist.GetCandidates()[1];
    EXPECT_EQ(candidate.followUp, f.Id(4, 4));
    EXPECT_EQ(candidate.destination, f.Id(4, 3));
    EXPECT_EQ(candidate.score, 12 + 191);
}

TEST(PlannerCandidates, ABadlyHurtArmyWeighsItsMoveThenAttackByItsHealth)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(4, 1, CUnitArmy::INFANTRY, f.red, 2);
    army.SetHPPercent(30); // 60 hp against 200: 20 for the hurt weaker one
    f.Army(4, 4, CUnitArmy::INFANTRY, f.blue);
    f.assist.AddMoveCandidates(f.Id(4, 1));
    ASSERT_EQ(f.assist.GetCandidates().size(), 2u);
    // The parts add up to 123, and 0.3 of that is 36.9, cut to 36. The unhurt army in the test
    // before scores 203 for the same step, so poor health counts twice: 20 in place of 100, and
    // then the factor.
    EXPECT_EQ(f.assist.GetCandidates()[1].score, int(0.3f * float(12 + 20 + 1 + 50 + 40)));
}

TEST(PlannerCandidates, AStrategicMarchStepsAlongThePathToTheMostValuableEnemyArea)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(0, 4, CUnitArmy::INFANTRY, f.red, 3);
    army.SetAIMode(1);
    f.City(10, 4, f.blue);
    f.Own(9, 0, f.blue); // a bare area of the player: no goal
    f.assist.AddStrategicCandidate(f.Id(0, 4));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    const AICandidate& candidate = f.assist.GetCandidates()[0];
    // Bonus 30 + 10 (unhurt), plus the city: 81 / 2 + its garrison's 160 + 30 on land; ten
    // cells away with 3 points of movement: steps 10 / 1 + 1.
    EXPECT_EQ(candidate.score, (40 + 40 + 160 + 30) / 11);
    EXPECT_EQ(candidate.followUp, -1);
    // Three cells gone and seven left make up the ten between army and city, so the step lies on a
    // shortest path.
    EXPECT_EQ(Distance(f, f.Id(0, 4), candidate.destination), 3);
    EXPECT_EQ(Distance(f, f.Id(10, 4), candidate.destination), 7);
}

TEST(PlannerCandidates, AStrategicMarchIsDampedByTheMode)
{
    struct Case {
        int mode = 0;
        int low = 0;
        int high = 0;
        bool adjacentOnly = false;
    };
    // The undamped score (see above).
    const int full = (40 + 40 + 160 + 30) / 11;
    // With full at 24, mode 0 keeps 12 and adds a random 0 to 11, giving 12 to 23. Mode 2 keeps 6
    // and adds 0 to 17, giving 6 to 23, and goes one cell. Modes 3 and 4 score 0, yet their march
    // is still listed with its three steps.
    const Case cases[] = {
        {0, full / 2, full / 2 + full / 2 - 1, false},
        {2, full / 4, full / 4 + (full - full / 4) - 1, true},
        {3, 0, 0, false},
        {4, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The score has a random part, so each mode is drawn several times against its bounds,
        // each time on a new map.
        for (int draw = 0; draw < 8; ++draw) {
            PlannerFixture f(kPlain);
            CUnitArmy& army = f.Army(0, 4, CUnitArmy::INFANTRY, f.red, 3);
            army.SetAIMode(c.mode);
            f.City(10, 4, f.blue);
            f.assist.AddStrategicCandidate(f.Id(0, 4));
            ASSERT_EQ(f.assist.GetCandidates().size(), 1u) << "mode " << c.mode;
            const AICandidate& candidate = f.assist.GetCandidates()[0];
            EXPECT_GE(candidate.score, c.low) << "mode " << c.mode;
            EXPECT_LE(candidate.score, c.high) << "mode " << c.mode;
            EXPECT_EQ(Distance(f, f.Id(0, 4), candidate.destination), c.adjacentOnly ? 1 : 3) << "mode " << c.mode;
        }
    }
}

TEST(PlannerCandidates, AStrategicMarchWithOneMovementPointDividesByOne)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(0, 4, CUnitArmy::INFANTRY, f.red, 1);
    army.SetAIMode(1);
    f.City(10, 4, f.blue);
    f.assist.AddStrategicCandidate(f.Id(0, 4));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    // The sum stays whole at 270, although the city is as far away as for the army with three
    // points, whose score is 24.
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 40 + 40 + 160 + 30);
}

TEST(PlannerCandidates, AGuardApproachesTheBestEnemyInItsRange)
{
    PlannerFixture f(kPlain);
    CUnitArmy& guard = f.Army(4, 0, CUnitArmy::INFANTRY, f.red, 2);
    guard.SetAIMode(3);
    // The enemy stands exactly four cells away, so this range just takes it in.
    guard.SetAIRange(4);
    f.Army(4, 4, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 0), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 2u);
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(4, 0)) << "stay first";
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 1);
    const AICandidate& approach = f.assist.GetCandidates()[1];
    EXPECT_EQ(approach.score, 100);
    EXPECT_EQ(approach.destination, f.Id(4, 2)) << "as near as it gets to (4, 3)";
    EXPECT_EQ(approach.followUp, -1) << "still out of reach";
    // The result is an index into the list, not an area id: the approach's 100 beats the stay's 1.
    EXPECT_EQ(f.assist.PickBestCandidate(), 1);

    // Within a move and a strike the approach names its target.
    guard.SetMovement(3);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 0), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 2u);
    // Three steps and a strike cover the four cells, so the candidate now ends next to the enemy
    // and carries it as followUp.
    EXPECT_EQ(f.assist.GetCandidates()[1].destination, f.Id(4, 3));
    EXPECT_EQ(f.assist.GetCandidates()[1].followUp, f.Id(4, 4));
}

TEST(PlannerCandidates, AGuardWithoutRangeStaysOrStrikesFromWhereItStands)
{
    PlannerFixture f(kPlain);
    CUnitArmy& guard = f.Army(4, 3, CUnitArmy::INFANTRY, f.red, 3);
    guard.SetAIMode(3);
    // Three cells away, which a move and a strike would cover, but a guard that was given no range
    // does not go after it.
    f.Army(4, 6, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 3), true));
    EXPECT_EQ(Destinations(f.assist), std::vector<int>{f.Id(4, 3)});

    // This one is next door, so it can be struck without leaving the post. The attack is added
    // behind the stay and outweighs its score of 1.
    f.Army(4, 4, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 3), true));
    EXPECT_EQ(Destinations(f.assist), (std::vector<int>{f.Id(4, 3), f.Id(4, 4)}));
    EXPECT_EQ(f.assist.GetCandidates()[f.assist.PickBestCandidate()].destination, f.Id(4, 4));
}

TEST(PlannerCandidates, ARetreatingArmyMakesForTheSafestReachableArea)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(5, 4, CUnitArmy::INFANTRY, f.red, 2);
    army.SetAIMode(4);
    f.Army(8, 4, CUnitArmy::CAVALRY, f.blue);
    f.Army(9, 2, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(5, 4), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    const AICandidate& retreat = f.assist.GetCandidates()[0];

    // Works out the lowest danger separately over the areas the army can reach. The candidate is
    // compared by danger and not by id, since several areas may share the lowest value.
    std::vector<int> reachable;
    f.map.GetMovableAreaList(f.Id(5, 4), reachable, true);
    int safest = 1 << 30;
    for (int id : reachable)
        safest = std::min(safest, f.assist.GetAreaDanger(2, id));
    EXPECT_EQ(f.assist.GetAreaDanger(2, retreat.destination), safest);
    // A lower danger gives a higher score, and a danger above 10000 would make it negative; the
    // next test relies on that.
    EXPECT_EQ(retreat.score, 10000 - safest);
    EXPECT_LT(f.map.GetArea(retreat.destination)->GetColumn(), 5) << "away from the enemies";
}

TEST(PlannerCandidates, ARetreatWithNowhereSaferStays)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(5, 4, CUnitArmy::INFANTRY, f.red, 1);
    army.SetAIMode(4);
    // Enemies all round at two cells: every neighbour has two of them next door (16000).
    std::vector<int> ring;
    f.map.GetGrid().GetAreasAtDistance(f.Id(5, 4), 2, ring);
    for (int id : ring)
        f.Army(f.map.GetArea(id)->GetColumn(), f.map.GetArea(id)->GetRow(), CUnitArmy::INFANTRY, f.blue);
    // Stepping to a neighbour would score 10000 - 16000 = -6000, so the army stays where it is for
    // a score of 1.
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(5, 4), true));
    ASSERT_EQ(f.assist.GetCandidates().size(), 1u);
    EXPECT_EQ(f.assist.GetCandidates()[0].destination, f.Id(5, 4));
    EXPECT_EQ(f.assist.GetCandidates()[0].score, 1);

    // Without movement points the retreat lists nothing, not even staying, although the call still
    // returns true.
    army.SetMovement(0);
    EXPECT_TRUE(f.assist.GenerateCandidates(&f.Area(5, 4), true)) << "it could still attack";
    EXPECT_TRUE(f.assist.GetCandidates().empty());
}

TEST(PlannerCandidates, AnUnhurtArmyThatWouldStayLetsAnyAttackWin)
{
    struct Case {
        int hpPercent = 0;
        int stayScore = 0;
    };
    // A key area (261) under a threat above the army's strength (three infantry at two cells and
    // the artillery next door: 312): the stay scores (2 - h) x 522; the attack on the weak
    // artillery next door scores far less.
    const Case cases[] = {
        {100, 1},
        {50, 1},
        {49, int((2.0f - 0.49f) * 522) * 1 / 100 + 1},
        {40, int((2.0f - 0.4f) * 522) * 10 / 100 + 1},
        {20, int((2.0f - 0.2f) * 522) * 30 / 100 + 1},
        {15, int((2.0f - 0.15f) * 522)},
    };
    // From 50 percent health upwards the stay is cut to 1. Below that it keeps a share of 50 minus
    // the health percentage: at 40 percent, 835 x 10 / 100 + 1 = 84. At 15 percent it keeps its
    // full 965. GenerateCandidates makes this cut, not AddStayCandidate, which by itself gave the
    // threatened infantry at half health 783.
    for (const Case& c : cases) {
        PlannerFixture f(kPlain);
        f.Area(4, 4).SetMarker(CUnitArea::MARKER_KEY_AREA);
        CUnitArmy& army = f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 0);
        army.SetHPPercent(c.hpPercent);
        f.Army(4, 5, CUnitArmy::ARTILLERY, f.blue).SetHPPercent(10);
        f.Army(4, 2, CUnitArmy::INFANTRY, f.blue);
        f.Army(2, 3, CUnitArmy::INFANTRY, f.blue);
        f.Army(6, 3, CUnitArmy::INFANTRY, f.blue);
        ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
        // With no movement points there are no moves, which leaves the stay, listed first, and the
        // one enemy next door.
        ASSERT_EQ(Destinations(f.assist), (std::vector<int>{f.Id(4, 4), f.Id(4, 5)})) << c.hpPercent;
        EXPECT_EQ(f.assist.GetCandidates()[0].score, c.stayScore) << c.hpPercent;
    }
}

TEST(PlannerCandidates, AnAdvancingArmyNeverListsStaying)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 2);
    army.SetAIMode(1);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    const std::vector<int> destinations = Destinations(f.assist);
    EXPECT_EQ(std::count(destinations.begin(), destinations.end(), f.Id(4, 4)), 0);
    EXPECT_NE(std::find(destinations.begin(), destinations.end(), f.Id(4, 5)), destinations.end()) << "the attack";

    // With false as the second argument the attack on the same enemy, listed a moment ago, is left
    // out and just the moves are considered.
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), false));
    const std::vector<int> moves = Destinations(f.assist);
    EXPECT_EQ(std::find(moves.begin(), moves.end(), f.Id(4, 5)), moves.end()) << "no attacks without full";
}

TEST(PlannerCandidates, TheBestCandidateIsTheFirstOfTheHighestScores)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 0);
    army.SetAIMode(3);
    army.SetAIRange(0);
    // An empty list gives 0 and not -1, so callers must check that the list has entries before
    // using the index.
    EXPECT_EQ(f.assist.PickBestCandidate(), 0) << "an empty list";
    // Two neighbours scoring alike: the first listed wins.
    f.Army(4, 3, CUnitArmy::INFANTRY, f.blue);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    // Index 0 is the guard's stay and the two attacks follow. A later equal score does not replace
    // an earlier one, so the result is 1.
    ASSERT_EQ(f.assist.GetCandidates().size(), 3u);
    EXPECT_EQ(f.assist.GetCandidates()[1].score, f.assist.GetCandidates()[2].score);
    EXPECT_EQ(f.assist.PickBestCandidate(), 1);
}

TEST(PlannerCandidates, AFreeCandidateAreaHoldsNoArmyAndNoForeignGarrison)
{
    PlannerFixture f(kPlain);
    CUnitArmy& army = f.Army(4, 4, CUnitArmy::INFANTRY, f.red, 2);
    army.SetAIMode(1);
    f.Army(4, 5, CUnitArmy::INFANTRY, f.blue);
    f.City(4, 2, f.blue);
    ASSERT_TRUE(f.assist.GenerateCandidates(&f.Area(4, 4), true));
    // Chooses from the list made just above, so it needs that call first. Attacks are listed with
    // the enemy's area as destination, and those are the entries it has to pass over.
    const int free = f.assist.FindFreeCandidateArea(&f.Area(4, 4));
    ASSERT_GE(free, 0);
    EXPECT_EQ(f.map.GetArea(free)->GetArmy(), nullptr);
    EXPECT_NE(free, f.Id(4, 4));
    EXPECT_NE(free, f.Id(4, 2)) << "the player's garrison";
    // Finds the highest score among the free destinations by a separate pass, leaving out areas
    // with an army, with a live garrison, or under the army itself.
    int best = -1;
    for (const AICandidate& candidate : f.assist.GetCandidates()) {
        const CUnitArea& there = *f.map.GetArea(candidate.destination);
        if (!there.GetArmy() && !there.GetLiveCityGarrison() && candidate.destination != f.Id(4, 4))
            best = std::max(best, candidate.score);
    }
    // Starts at -2 while best starts at -1, so the two cannot come out equal when neither pass
    // finds anything. The maximum is taken because a destination can be listed twice, as a plain
    // move and as a move with an attack.
    int freeScore = -2;
    for (const AICandidate& candidate : f.assist.GetCandidates())
        if (candidate.destination == free)
            freeScore = std::max(freeScore, candidate.score);
    EXPECT_EQ(freeScore, best);
    EXPECT_EQ(f.assist.FindFreeCandidateArea(nullptr), -1);
}

} // namespace
