/*
 * Resolves single attacks on a small map with a seeded random generator and compares damage,
 * strike backs, extra strikes and draws taken with exact figures. Each test places armies and
 * cities through a FightFixture, seeds it, calls NormalAttack with two area ids and reads the
 * results from the fight. Seeding comes last before the attack, so the attack's first roll is the
 * seed's first number. The fights are resolved but not played, so the armies keep their health and
 * one setup can be attacked again under another seed.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/FightFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <set>

using namespace CombatIds;

namespace {

// Callers must pick a direction that stays on the map, because the returned reference needs an
// existing area. The check is EXPECT_NE since the ASSERT forms of GoogleTest do not compile in a
// function that returns a value.
CUnitArea& Neighbour(FightFixture& f, const CUnitArea& area, int direction)
{
    CUnitArea* neighbour = f.map.GetAdjacentArea(area.GetID(), direction);
    EXPECT_NE(neighbour, nullptr);
    return *neighbour;
}

// Places an army by area instead of by column and row, so tests can walk the grid with Neighbour
// and fill whatever cell they reach.
CUnitArmy& ArmyAt(FightFixture& f, const CUnitArea& area, int settingId, CUnitCountry* owner)
{
    return f.Army(area.GetColumn(), area.GetRow(), settingId, owner);
}

// The set drops order and repeats, so equal sets alone do not prove that an area was struck once.
// A test that cares about this also checks the size of the vector, as the line strike test does.
std::set<int> StruckAreas(const std::vector<StrikeResult>& strikes)
{
    std::set<int> ids;
    for (const StrikeResult& strike : strikes)
        ids.insert(strike.area->GetID());
    return ids;
}

TEST(FightResolution, FixedAttackDealsTheRecordedDamageWithTheRecordedDraws)
{
    // A critical-striking attacker with a second exchange on a defender who evades, in a city with
    // its garrison. Seed 1 gives, in order: hit 42, critical 54 (of 100: critical), evasion 34 (of
    // 100: fires); strike back hit 68, critical 63 (of 5: none); second exchange hit 83, critical
    // 94, evasion 58, strike back hit 35, critical 12; second-strike roll 5 (of 100: stands).
    FightFixture f;
    f.City(kTargetColumn, kRow, CITY, f.red);
    FightFixture::Lead(f.Army(kAttackerColumn, kRow, Army(1, SECOND_EXCHANGE), f.blue), SURE_CRITICAL);
    FightFixture::Lead(f.Army(kTargetColumn, kRow, Army(1), f.red), LAND_EVASION);
    f.Seed(1);

    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));

    // Three draws for the strike, two for the strike back, the same five for the second exchange
    // and one for the second-strike roll make 11. An added or missing draw shifts every later
    // roll, so the count is checked along with the damage. The defender has no second strike and
    // therefore takes no roll for one.
    EXPECT_EQ(f.DrawsTaken(), 11);
    ASSERT_TRUE(f.fight.IsResolved());
    EXPECT_TRUE(f.fight.IsCounter());
    const StrikeResult& attacker = f.fight.GetAttackerResult();
    const StrikeResult& target = f.fight.GetTargetResult();
    // 100 attack x 1.35 critical x 0.6 evasion = 81, halved beside the garrison.
    EXPECT_EQ(target.armyDamage, 40);
    // 135 without the army's evasion, 70 % beside the army.
    EXPECT_EQ(target.garrisonDamage, 94);
    EXPECT_TRUE(attacker.critical);
    EXPECT_EQ(target.defensiveProc, 65);
    // The strike back is a plain blow of 100. No city stands under the attacker, so its army takes
    // the blow whole and the garrison figure stays 0.
    EXPECT_EQ(attacker.armyDamage, 100);
    EXPECT_EQ(attacker.garrisonDamage, 0);
    EXPECT_FALSE(target.critical);
    // The second exchange stands at 50 %; the defender has no second strike of its own.
    EXPECT_EQ(f.fight.GetTargetResult2().armyDamage, 20);
    EXPECT_EQ(f.fight.GetTargetResult2().garrisonDamage, 47);
    // The second exchange's strike back was rolled, as the draw count shows, but does not stand.
    // CANCELLED marks that in both damage figures, which keeps it apart from a strike that landed
    // for 0.
    EXPECT_EQ(f.fight.GetAttackerResult2().armyDamage, StrikeResult::CANCELLED);
    EXPECT_EQ(f.fight.GetAttackerResult2().garrisonDamage, StrikeResult::CANCELLED);
    EXPECT_TRUE(f.fight.GetExtraStrikes().empty());
}

TEST(FightResolution, SameSeedSameAttackSameResults)
{
    // Each call builds its own fixture, so the second run starts from the same state as the first
    // and nothing but the seed decides the rolls.
    auto attack = [] {
        FightFixture f;
        f.Army(kAttackerColumn, kRow, Army(1, AROUND), f.blue);
        f.Army(kTargetColumn, kRow, Army(1, SECOND_EXCHANGE), f.red);
        // Four enemies stand round the attacker besides the target, more than the two an AROUND
        // strike takes, so the choice among them must be repeatable too.
        for (int direction : {0, 3, 4, 5})
            ArmyAt(f, Neighbour(f, f.Area(kAttackerColumn, kRow), direction), Army(2), f.red);
        f.Seed(77);
        f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));
        std::vector<int> numbers{f.DrawsTaken()};
        for (const StrikeResult& r : {f.fight.GetAttackerResult(), f.fight.GetTargetResult(),
                                      f.fight.GetAttackerResult2(), f.fight.GetTargetResult2()})
            numbers.insert(numbers.end(), {r.armyDamage, r.garrisonDamage, r.outcome, int(r.critical)});
        // Area ids go in as listed, so the same extra targets struck in another order also count
        // as a difference.
        for (const StrikeResult& r : f.fight.GetExtraStrikes())
            numbers.insert(numbers.end(), {r.area->GetID(), r.armyDamage});
        return numbers;
    };
    EXPECT_EQ(attack(), attack());
}

// One attack and whether the defender answers it. The target's column is part of the case because
// range decides some of them, and setup may be null when the freshly placed army needs no change.
struct StrikeBackCase {
    const char* name = nullptr;
    int attacker = 0;
    int targetColumn = 0;
    int target = 0;
    std::function<void(FightFixture&, CUnitArmy& target)> setup;
    bool strikesBack = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StrikeBackCase& c, std::ostream* os)
{
    *os << c.name;
}

// The last two cases sit on either side of the survival limit. The blow deals 100 and a full army
// has 1000 health, so at 10 percent the defender has 100 left, would fall and stays silent, while
// at 11 percent it keeps 10 and strikes back. In the two artillery cases the armies stand two
// cells apart: kind 1 cannot reach back that far, kind 3 can.
const StrikeBackCase kStrikeBackCases[] = {
    {"in range", Army(1), kTargetColumn, Army(1), nullptr, true},
    {"never strikes back", Army(1), kTargetColumn, Army(1, NEVER_STRIKES_BACK), nullptr, false},
    {"attacker prevents it", Army(1, NO_STRIKE_BACK_CHANCE), kTargetColumn, Army(1), nullptr, false},
    {"out of range", Army(3), kTargetColumn + 1, Army(1), nullptr, false},
    {"artillery in range", Army(3), kTargetColumn + 1, Army(3), nullptr, true},
    {"in chaos", Army(1), kTargetColumn, Army(1), [](FightFixture&, CUnitArmy& t) { t.SetChaosRounds(1); }, false},
    {"confused", Army(1), kTargetColumn, Army(1), [](FightFixture&, CUnitArmy& t) { t.SetMorale(-3, 2); }, false},
    {"defence under construction", Army(1), kTargetColumn, Army(5),
     [](FightFixture&, CUnitArmy& t) { t.SetConstructionRounds(1); }, false},
    {"defence built", Army(1), kTargetColumn, Army(5), nullptr, true},
    {"would fall", Army(1), kTargetColumn, Army(1), [](FightFixture&, CUnitArmy& t) { t.SetHPPercent(10); }, false},
    {"just survives", Army(1), kTargetColumn, Army(1), [](FightFixture&, CUnitArmy& t) { t.SetHPPercent(11); }, true},
};

class FightStrikeBack : public ::testing::TestWithParam<StrikeBackCase> {};

TEST_P(FightStrikeBack, NeedsAnArmyInRangeAbleToActThatSurvives)
{
    const StrikeBackCase& c = GetParam();
    FightFixture f;
    f.Army(kAttackerColumn, kRow, c.attacker, f.blue);
    CUnitArmy& target = f.Army(c.targetColumn, kRow, c.target, f.red);
    // Runs once both armies stand, since it changes the placed target, and before the seed, so it
    // cannot use up any of the attack's rolls.
    if (c.setup)
        c.setup(f, target);
    f.Seed(1);
    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(c.targetColumn, kRow));
    EXPECT_EQ(f.fight.IsCounter(), c.strikesBack);
    // Comparing the two as booleans catches both mismatches: a strike back that is reported but
    // hurts nobody, and damage to the attacker when none is reported.
    EXPECT_EQ(f.fight.GetAttackerResult().armyDamage > 0, c.strikesBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, FightStrikeBack, ::testing::ValuesIn(kStrikeBackCases),
                         [](const ::testing::TestParamInfo<StrikeBackCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, so "in range" becomes
                             // "in_range". Two case names must not differ in punctuation alone.
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Zero stands for absence in the setting fields: no general to lead the army, or no target army at
// all, which leaves just the city's garrison to strike. The expected figures cover both sides,
// first what the target takes and then what the strike back does.
struct HitCase {
    const char* name = nullptr;
    int attacker = 0;
    int attackerGeneral = 0;
    int target = 0;
    int targetGeneral = 0;
    bool targetInCity = false;
    bool attackerInCity = false;
    int targetArmyDamage = 0;
    int targetGarrisonDamage = 0;
    int targetOutcome = 0;
    bool critical = false;
    int attackerArmyDamage = 0;
    int attackerGarrisonDamage = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

// A plain blow is 100. Beside a garrison the army takes half, 50, and the garrison 70 percent, 70,
// so the two shares add up to more than the blow. Without an army the garrison takes all 100. A
// dodge spares the army alone: its garrison still takes 70. Huge defence brings the army's damage
// down to the minimum of 1, which halving beside a garrison does not lower to 0, and leaves the
// garrison's 70 unchanged.
const HitCase kHitCases[] = {
    {"plain hit and strike back", Army(1), 0, Army(1), 0, false, false, 100, 0, 0, false, 100, 0},
    {"always critical", Army(1), SURE_CRITICAL, Army(1), 0, false, false, 135, 0, 0, true, 100, 0},
    {"dodge 99 always misses", Army(1), 0, Army(1), SURE_DODGE, false, false, 0, 0, 2, false, 100, 0},
    {"a missed army's garrison is still hit", Army(1), 0, Army(1), SURE_DODGE, true, false, 0, 70, 2, false, 100, 0},
    {"army and garrison share the blow", Army(1), 0, Army(1), 0, true, false, 50, 70, 0, false, 100, 0},
    {"a lone garrison takes it whole and never strikes back", Army(1), 0, 0, 0, true, false, 0, 100, 0, false, 0, 0},
    {"the attacker's garrison shares the strike back", Army(1), 0, Army(1), 0, false, true, 100, 0, 0, false, 50, 70},
    {"huge defence still takes 1", Army(1), 0, BULWARK, 0, false, false, 1, 0, 0, false, 100, 0},
    {"huge defence beside a garrison still takes 1", Army(1), 0, BULWARK, 0, true, false, 1, 70, 0, false, 100, 0},
    {"piercing ignores defence", Army(1, PIERCE), 0, BULWARK, 0, false, false, 100, 0, 0, false, 100, 0},
};

class FightHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(FightHits, DealDamageByDodgeCriticalDefenseAndGarrison)
{
    // Seed 1 rolls no critical of chance 5 in its first draws.
    const HitCase& c = GetParam();
    FightFixture f;
    if (c.targetInCity)
        f.City(kTargetColumn, kRow, CITY, f.red);
    if (c.attackerInCity)
        f.City(kAttackerColumn, kRow, CITY, f.blue);
    CUnitArmy& striker = f.Army(kAttackerColumn, kRow, c.attacker, f.blue);
    if (c.attackerGeneral)
        FightFixture::Lead(striker, c.attackerGeneral);
    // Without a target army the attack falls on the city's garrison, which is enough for the fight
    // to resolve but gives no strike back.
    if (c.target) {
        CUnitArmy& target = f.Army(kTargetColumn, kRow, c.target, f.red);
        if (c.targetGeneral)
            FightFixture::Lead(target, c.targetGeneral);
    }
    f.Seed(1);
    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));
    ASSERT_TRUE(f.fight.IsResolved());
    const StrikeResult& target = f.fight.GetTargetResult();
    const StrikeResult& attacker = f.fight.GetAttackerResult();
    EXPECT_EQ(target.armyDamage, c.targetArmyDamage);
    EXPECT_EQ(target.garrisonDamage, c.targetGarrisonDamage);
    EXPECT_EQ(target.outcome, c.targetOutcome);
    EXPECT_EQ(attacker.critical, c.critical);
    EXPECT_EQ(attacker.armyDamage, c.attackerArmyDamage);
    EXPECT_EQ(attacker.garrisonDamage, c.attackerGarrisonDamage);
}

INSTANTIATE_TEST_SUITE_P(Cases, FightHits, ::testing::ValuesIn(kHitCases),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Three armies stand next to the target and one may be struck: the enemy on the flank. The friend
// on the other flank is spared for its side, and the enemy behind for its position.
TEST(FightResolution, FlankStrikesHitEnemiesBesideTheTargetOnTheFacedSide)
{
    FightFixture f;
    f.Army(kAttackerColumn, kRow, Army(1, FLANK), f.blue);
    const CUnitArea& target = f.Area(kTargetColumn, kRow);
    f.Army(kTargetColumn, kRow, Army(1), f.red);
    const CUnitArea& upperFlank = Neighbour(f, target, 1);
    const CUnitArea& friendFlank = Neighbour(f, target, 2);
    const CUnitArea& behind = Neighbour(f, target, 0);
    ArmyAt(f, upperFlank, Army(1), f.red);
    ArmyAt(f, friendFlank, Army(1), f.blue);
    ArmyAt(f, behind, Army(1), f.red);
    f.Seed(1);

    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), target.GetID());

    ASSERT_EQ(f.fight.GetExtraStrikes().size(), 1u);
    const StrikeResult& flank = f.fight.GetExtraStrikes()[0];
    EXPECT_EQ(flank.area->GetID(), upperFlank.GetID());
    // The flank takes 40 where a plain blow deals 100.
    EXPECT_EQ(flank.armyDamage, 40);
    EXPECT_TRUE(f.fight.IsCounter()) << "the main target still strikes back";
    EXPECT_EQ(f.fight.GetAttackerResult().armyDamage, 100) << "extra targets never strike back";
}

// The flank feature belongs to the defender here, so the cells beside the attacker count. It acts
// through the strike back: when the attacker prevents that, the flank strike goes with it.
TEST(FightResolution, CounterFlankStrikesGoOnlyWithTheStrikeBack)
{
    for (bool prevented : {false, true}) {
        FightFixture f;
        f.Army(kAttackerColumn, kRow, prevented ? Army(1, NO_STRIKE_BACK_CHANCE) : Army(1), f.blue);
        f.Army(kTargetColumn, kRow, Army(1, FLANK), f.red);
        const CUnitArea& attackerArea = f.Area(kAttackerColumn, kRow);
        const CUnitArea& flank = Neighbour(f, attackerArea, 5);
        ArmyAt(f, flank, Army(1), f.blue);
        // This army is on the defender's own side, so of the two flank cells only the one in
        // direction 5 holds somebody to strike.
        ArmyAt(f, Neighbour(f, attackerArea, 4), Army(1), f.red);
        f.Seed(1);

        f.fight.NormalAttack(attackerArea.GetID(), f.Id(kTargetColumn, kRow));

        if (prevented) {
            EXPECT_TRUE(f.fight.GetCounterSideStrikes().empty());
        } else {
            ASSERT_EQ(f.fight.GetCounterSideStrikes().size(), 1u);
            EXPECT_EQ(f.fight.GetCounterSideStrikes()[0].area->GetID(), flank.GetID());
            EXPECT_EQ(f.fight.GetCounterSideStrikes()[0].armyDamage, 40);
        }
    }
}

TEST(FightResolution, StrikesAroundTheAttackerTakeAsManyEnemiesAsTheFeatureAllows)
{
    FightFixture f;
    f.Army(kAttackerColumn, kRow, Army(1, AROUND), f.blue);
    const CUnitArea& attackerArea = f.Area(kAttackerColumn, kRow);
    const int target = f.Id(kTargetColumn, kRow);
    f.Army(kTargetColumn, kRow, Army(1), f.red);
    std::set<int> enemies;
    // The target's cell is skipped because it already holds an army. Direction 0 gets a friend and
    // the other cells enemies, which leaves more enemies than the feature may strike.
    for (int direction = 0; direction < 6; ++direction) {
        const CUnitArea& area = Neighbour(f, attackerArea, direction);
        if (area.GetID() == target)
            continue;
        ArmyAt(f, area, Army(1), direction == 0 ? f.blue : f.red);
        if (direction != 0)
            enemies.insert(area.GetID());
    }
    // Repeating the attack on the same armies works because resolving applies no damage. The
    // constant count of two also shows that each attack replaces the extra strikes of the one
    // before.
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        f.Seed(seed);
        f.fight.NormalAttack(attackerArea.GetID(), target);
        const std::vector<StrikeResult>& extra = f.fight.GetExtraStrikes();
        ASSERT_EQ(extra.size(), 2u) << "seed " << seed;
        for (const StrikeResult& strike : extra) {
            EXPECT_EQ(enemies.count(strike.area->GetID()), 1u) << "seed " << seed;
            // A plain 100 halves to 50, and a critical 135 to 67 because the integer division
            // drops the remainder.
            EXPECT_TRUE(strike.armyDamage == 50 || strike.armyDamage == 135 / 2) << "half of a plain or critical blow";
        }
    }
}

TEST(FightResolution, LineStrikesWalkBehindTheTargetCountingEveryStep)
{
    FightFixture f;
    f.Army(0, kRow, Army(1, LINE), f.blue);
    f.Army(1, kRow, Army(1), f.red);
    // The line runs on from the target away from the attacker: three steps are struck at most.
    const int direction = f.map.GetGrid().GetAdjacentDirection(f.Id(0, kRow), f.Id(1, kRow));
    std::vector<CUnitArea*> steps;
    CUnitArea* area = &f.Area(1, kRow);
    // Four cells are collected, one more than the line can reach, so that an enemy can stand just
    // past its end. The assertions make sure that the map has land along the whole line before
    // anything is placed on it.
    for (int step = 0; step < 4; ++step) {
        area = f.map.GetAdjacentArea(area->GetID(), direction);
        ASSERT_NE(area, nullptr);
        ASSERT_FALSE(area->IsSea());
        steps.push_back(area);
    }
    ArmyAt(f, *steps[0], Army(1), f.red);
    // The friend in the second cell is passed over but still uses up a step. If it did not count,
    // the enemy in the fourth cell would be the third step and would be struck.
    ArmyAt(f, *steps[1], Army(1), f.blue);
    f.City(steps[2]->GetColumn(), steps[2]->GetRow(), CITY, f.red);
    ArmyAt(f, *steps[3], Army(1), f.red);
    f.Seed(1);

    f.fight.NormalAttack(f.Id(0, kRow), f.Id(1, kRow));

    EXPECT_EQ(StruckAreas(f.fight.GetExtraStrikes()), (std::set<int>{steps[0]->GetID(), steps[2]->GetID()}));
    ASSERT_EQ(f.fight.GetExtraStrikes().size(), 2u);
    EXPECT_EQ(f.fight.GetExtraStrikes()[0].armyDamage, 50);
    EXPECT_EQ(f.fight.GetExtraStrikes()[1].garrisonDamage, 50) << "a lone garrison takes the whole blow, scaled";
}

// The attacker shoots from two cells away with an enemy right behind the target. The attack itself
// resolves, but no line runs on from a target that is not next to the attacker.
TEST(FightResolution, LineStrikesNeedAnAdjacentTarget)
{
    FightFixture f;
    f.Army(1, kRow, Army(3, LINE), f.blue);
    f.Army(3, kRow, Army(1), f.red);
    f.Army(4, kRow, Army(1), f.red);
    f.Seed(1);
    f.fight.NormalAttack(f.Id(1, kRow), f.Id(3, kRow));
    EXPECT_TRUE(f.fight.IsResolved());
    EXPECT_TRUE(f.fight.GetExtraStrikes().empty());
}

// Friends, neutrals and enemies out of range must not be picked. The two valid candidates are both
// struck under each seed, so the seed may change their order but not the set.
TEST(FightResolution, RandomTargetsAreEnemiesInRangeOfAWarringSide)
{
    FightFixture f;
    CUnitCountry* neutral = f.countries.CreateCountry();
    ASSERT_TRUE(neutral->Init(&f.map, 3, 3));
    neutral->SetSide(0);
    const int attacker = f.Id(2, kRow);
    f.Army(2, kRow, Army(3, RANDOM_TARGETS), f.blue);
    f.Army(3, kRow, Army(1), f.red);
    // In range 1..2: two enemies, a friend and a neutral; out of range: one enemy.
    f.Army(2, 0, Army(1), f.red);
    f.Army(1, 3, Army(1), f.red);
    f.Army(2, 3, Army(1), f.blue);
    f.Army(4, 2, Army(1), neutral);
    f.Army(5, 2, Army(1), f.red);
    // The main target in column 3 is an enemy in range as well, yet it is left out: it already
    // takes the main strike.
    const std::set<int> enemiesInRange{f.Id(2, 0), f.Id(1, 3)};
    for (int32_t seed : {1, 2, 3}) {
        f.Seed(seed);
        f.fight.NormalAttack(attacker, f.Id(3, kRow));
        EXPECT_EQ(StruckAreas(f.fight.GetExtraStrikes()), enemiesInRange) << "seed " << seed;
    }
}

TEST(FightResolution, RandomTargetsWithoutCandidatesTakeNoDraw)
{
    FightFixture f;
    f.Army(2, kRow, Army(1, RANDOM_TARGETS), f.blue);
    f.Army(3, kRow, Army(1), f.red);
    f.Seed(1);
    f.fight.NormalAttack(f.Id(2, kRow), f.Id(3, kRow));
    EXPECT_TRUE(f.fight.GetExtraStrikes().empty());
    // A draw spent on choosing among no candidates would make this 5 and shift the rolls of
    // whatever follows.
    EXPECT_EQ(f.DrawsTaken(), 4) << "hit and critical rolls of the strike and of the strike back";
}

struct SecondExchangeCase {
    const char* name = nullptr;
    int attacker = 0;
    int target = 0;
    int targetArmyDamage2 = 0;
    int attackerArmyDamage2 = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SecondExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// A second strike that stands deals half of the plain 100. Each side needs the feature for its own
// second strike, so in the third case the attacker's is cancelled while the defender's second
// strike back still deals 50.
const SecondExchangeCase kSecondExchangeCases[] = {
    {"attacker's second strike stands", Army(1, SECOND_EXCHANGE), Army(1), 50, StrikeResult::CANCELLED},
    {"attacker's second strike fails", Army(1, SECOND_EXCHANGE_FAILS), Army(1), StrikeResult::CANCELLED,
     StrikeResult::CANCELLED},
    {"defender's second strike back", Army(1), Army(1, SECOND_EXCHANGE), StrikeResult::CANCELLED, 50},
    {"both", Army(1, SECOND_EXCHANGE), Army(1, SECOND_EXCHANGE), 50, 50},
};

class FightSecondExchange : public ::testing::TestWithParam<SecondExchangeCase> {};

TEST_P(FightSecondExchange, StandsOnlyWhereTheStrikersRollSucceeds)
{
    const SecondExchangeCase& c = GetParam();
    FightFixture f;
    f.Army(kAttackerColumn, kRow, c.attacker, f.blue);
    f.Army(kTargetColumn, kRow, c.target, f.red);
    f.Seed(1);
    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));
    const StrikeResult& target2 = f.fight.GetTargetResult2();
    const StrikeResult& attacker2 = f.fight.GetAttackerResult2();
    EXPECT_EQ(target2.armyDamage, c.targetArmyDamage2);
    EXPECT_EQ(attacker2.armyDamage, c.attackerArmyDamage2);
    for (const StrikeResult* result : {&target2, &attacker2}) {
        // A cancelled strike is also cleared of its rolls: it reports OUTCOME_HIT and no critical.
        // Code that reads a second result must therefore test the damage for CANCELLED first,
        // because the outcome alone looks like a hit.
        if (result->armyDamage == StrikeResult::CANCELLED) {
            EXPECT_EQ(result->garrisonDamage, StrikeResult::CANCELLED);
            EXPECT_EQ(result->outcome, StrikeResult::OUTCOME_HIT);
            EXPECT_FALSE(result->critical);
        }
    }
    EXPECT_EQ(f.fight.GetTargetResult().armyDamage, 100) << "the main exchange is whole";
}

INSTANTIATE_TEST_SUITE_P(Cases, FightSecondExchange, ::testing::ValuesIn(kSecondExchangeCases),
                         [](const ::testing::TestParamInfo<SecondExchangeCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(FightResolution, ResolvesNothingWithoutAttackerOrSomethingToStrike)
{
    FightFixture f;
    f.Army(kTargetColumn, kRow, Army(1), f.red);
    f.Seed(1);
    f.fight.NormalAttack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow));
    EXPECT_FALSE(f.fight.IsResolved()) << "no attacking army";
    // The same army now attacks the empty cell, so this time the attacker exists and the target is
    // what is lacking.
    f.fight.NormalAttack(f.Id(kTargetColumn, kRow), f.Id(kAttackerColumn, kRow));
    EXPECT_FALSE(f.fight.IsResolved()) << "an empty target";
    f.fight.NormalAttack(f.Id(kTargetColumn, kRow), 100000);
    EXPECT_FALSE(f.fight.IsResolved()) << "a target id that names no area";
    // All three attacks are turned down before the first roll, so a refused attack leaves the
    // random sequence where it was.
    EXPECT_EQ(f.DrawsTaken(), 0);
}

} // namespace
