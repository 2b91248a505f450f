/*
 * Checks the two factors, the flat damage and the proc numbers that a fight derives from a striker
 * and a target. One table drives most of it: a row names the two armies, their cells, an optional
 * setup and the five results, and a parameterized test builds the battle, runs the setup and
 * compares. There the striker is blue and the target red, which the setup helpers rely on when
 * they give research, wonders or cities to one side. Two more tests cover the range that comes
 * with the damage technology and the neutral results when an army is missing.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/SettingsTables.h"
#include "tests/framework/battle/FightFixture.h"
#include "tests/framework/battle/RulesHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using namespace CombatIds;

namespace {

// Cells of the battlefield: land armies stand at (2, 2) and (3, 2); (5, 2) is the last land cell
// before the sea at (6, 2).
struct Cell {
    int column = 0;
    int row = 0;
};
constexpr Cell kLeft{2, 2};
constexpr Cell kRight{3, 2};
constexpr Cell kShore{5, 2};
constexpr Cell kSea{6, 2};
// The second sea cell, so that both fighters of a sea case stand on water, as when a ship at kSea
// strikes one here.
constexpr Cell kFarSea{7, 2};

struct FactorCase {
    const char* name = nullptr;
    // An army id made by Army(kind, feature); going by the case names, the kinds are 1 infantry, 2
    // cavalry, 3 artillery, 4 navy, 5 defence and 6 stationary.
    int striker = 0;
    Cell strikerCell;
    int target = 0;
    Cell targetCell;
    // Runs after both armies are placed and may be null; then they fight with nothing added.
    std::function<void(FightFixture&, CUnitArmy& striker, CUnitArmy& target)> setup;
    // True when the striker answers a blow: some bonuses count only then, the cavalry charge only
    // in the main strike.
    bool strikeBack = false;
    // Expected from GetAttackFactor, where modes, features, wonders, technologies, garrisons and
    // fortifications show.
    float attackFactor = 0;
    // Expected from GetSecondFactor, where the generals' charge, protection and evasion and the
    // princesses show.
    float secondFactor = 0;
    // Points the striker's general adds, kept apart from the two factors.
    int flatDamage = 0;
    // Written by GetAttackFactor through its reference parameter: 68 where a general breaks the
    // fortification, 0 in the other rows.
    int offensiveProc = 0;
    // Written by GetSecondFactor: 65 for evasion on land, 90 for evasion at sea, otherwise 0.
    int defensiveProc = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FactorCase& c, std::ostream* os)
{
    *os << c.name;
}

// The check for an active effect keeps a row that expects a neutral factor, such as the
// artillery-on-defence wonder against infantry, from passing merely because the wonder was not
// set.
void UseWonder(CUnitCountry& country, int wonderId)
{
    country.SetWonderUsed(country.GetContext().GetSettings().GetWonderSetting(wonderId));
    ASSERT_NE(country.GetActiveWonderEffect(), nullptr);
}

// The city comes first because the princess is set on the building it puts in the cell.
void PlacePrincess(FightFixture& f, Cell cell, int princessId, CUnitCountry* owner)
{
    f.City(cell.column, cell.row, CITY, owner);
    f.Area(cell.column, cell.row).GetBuilding()->SetPrincess(princessId);
}

// Returns a setup that puts the general in command of the striker; the id is captured by value, as
// the lambda is called long after this function has returned.
auto LeadStriker(int general)
{
    return [general](FightFixture&, CUnitArmy& s, CUnitArmy&) { FightFixture::Lead(s, general); };
}

auto LeadTarget(int general)
{
    return [general](FightFixture&, CUnitArmy&, CUnitArmy& t) { FightFixture::Lead(t, general); };
}

auto FortifyTarget(int fortification)
{
    return [fortification](FightFixture& f, CUnitArmy&, CUnitArmy& t) {
        f.Area(t.GetArea()->GetColumn(), t.GetArea()->GetRow()).SetFortification(fortification);
    };
}

// The place in the list is the tier: {NAVY_DAMAGE_TIER1, STATIONARY_PROTECTION_TIER2} picks the
// first entry for tier 1 and the second for tier 2. A tier 2 technology therefore needs a tier 1
// choice before it, and the rows take one for an army type that isn't fighting.
void Research(CUnitCountry& country, const std::vector<int>& choices)
{
    ASSERT_TRUE(country.GetCountryTech().Load(FinishedTiers(choices).data()));
}

auto StrikerResearch(std::vector<int> choices)
{
    return [choices](FightFixture& f, CUnitArmy&, CUnitArmy&) { Research(*f.blue, choices); };
}

auto TargetResearch(std::vector<int> choices)
{
    return [choices](FightFixture& f, CUnitArmy&, CUnitArmy&) { Research(*f.red, choices); };
}

// Many rows have a counterpart that changes one condition and expects the neutral 1.0, so a bonus
// given too widely fails as well as one that is missing. Factors multiply: striking back on
// cavalry gives 1.5 for the modes times 1.5 for the feature, 2.25.
const FactorCase kFactorCases[] =
    {
        {"plain strike", Army(1), kLeft, Army(1), kRight, nullptr, false, 1.0f, 1.0f, 0, 0, 0},
        {"damage percent of the modes", Army(1), kLeft, Army(2), kRight, nullptr, false, 1.5f, 1.0f, 0, 0, 0},
        {"own damage feature", Army(1, OWN_DAMAGE), kLeft, Army(1), kRight, nullptr, false, 0.9f, 1.0f, 0, 0, 0},
        {"target's damage-taken feature", Army(1), kLeft, Army(1, DAMAGE_TAKEN), kRight, nullptr, false, 0.8f, 1.0f, 0,
         0, 0},
        {"against a stationary target", Army(1, AGAINST_STATIONARY), kLeft, Army(6), kRight, nullptr, false, 1.5f, 1.0f,
         0, 0, 0},
        {"against-stationary on a moving target", Army(1, AGAINST_STATIONARY), kLeft, Army(1), kRight, nullptr, false,
         1.0f, 1.0f, 0, 0, 0},
        {"strike back on cavalry", Army(1, COUNTER_ON_CAVALRY), kLeft, Army(2), kRight, nullptr, true, 1.5f * 1.5f,
         1.0f, 0, 0, 0},
        {"counter-on-cavalry in the main strike", Army(1, COUNTER_ON_CAVALRY), kLeft, Army(2), kRight, nullptr, false,
         1.5f, 1.0f, 0, 0, 0},
        {"artillery wonder", Army(3), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { UseWonder(*f.blue, ARTILLERY_WONDER); }, false, 1.3f, 1.0f, 0, 0,
         0},
        {"artillery-on-defence wonder against defence", Army(3), kLeft, Army(5), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { UseWonder(*f.blue, ARTILLERY_ON_DEFENSE_WONDER); }, false, 1.4f,
         1.0f, 0, 0, 0},
        {"artillery-on-defence wonder against infantry", Army(3), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { UseWonder(*f.blue, ARTILLERY_ON_DEFENSE_WONDER); }, false, 1.0f,
         1.0f, 0, 0, 0},
        {"target's stationary wonder", Army(1), kLeft, Army(6), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { UseWonder(*f.red, STATIONARY_WONDER); }, false, 0.8f, 1.0f, 0, 0,
         0},
        {"target's cavalry wonder", Army(3), kLeft, Army(2), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { UseWonder(*f.red, CAVALRY_WONDER); }, false, 0.75f, 1.0f, 0, 0,
         0},
        {"striker's damage technology for its army type", Army(1), kLeft, Army(1), kRight,
         StrikerResearch({INFANTRY_DAMAGE_TIER1}), false, 0.8f, 1.0f, 0, 0, 0},
        {"damage technology of another army type", Army(2), kLeft, Army(1), kRight,
         StrikerResearch({INFANTRY_DAMAGE_TIER1}), false, 1.0f, 1.0f, 0, 0, 0},
        {"damage technology of the target's country", Army(1), kLeft, Army(1), kRight,
         TargetResearch({INFANTRY_DAMAGE_TIER1}), false, 1.0f, 1.0f, 0, 0, 0},
        {"damage technology of a land army carried at sea", Army(1), kSea, Army(4), kFarSea,
         StrikerResearch({INFANTRY_DAMAGE_TIER1}), false, 1.0f, 1.0f, 0, 0, 0},
        {"navy's damage technology at sea", Army(4), kSea, Army(4), kFarSea, StrikerResearch({NAVY_DAMAGE_TIER1}),
         false, 0.9f, 1.0f, 0, 0, 0},
        {"target's stationary protection technology", Army(1), kLeft, Army(6), kRight,
         TargetResearch({NAVY_DAMAGE_TIER1, STATIONARY_PROTECTION_TIER2}), false, 0.75f, 1.0f, 0, 0, 0},
        {"stationary protection technology on a moving target", Army(1), kLeft, Army(1), kRight,
         TargetResearch({NAVY_DAMAGE_TIER1, STATIONARY_PROTECTION_TIER2}), false, 1.0f, 1.0f, 0, 0, 0},
        {"stationary protection technology bound to an army kind", Army(1), kLeft, Army(6), kRight,
         TargetResearch({NAVY_DAMAGE_TIER1, BOUND_STATIONARY_PROTECTION_TIER2}), false, 1.0f, 1.0f, 0, 0, 0},
        {"striker's stationary protection technology", Army(6), kLeft, Army(1), kRight,
         StrikerResearch({NAVY_DAMAGE_TIER1, STATIONARY_PROTECTION_TIER2}), false, 1.0f, 1.0f, 0, 0, 0},
        {"damage and stationary protection technologies together", Army(1), kLeft, Army(6), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) {
             // The technologies of the two countries multiply: 0.8 from the striker's side and
             // 0.75 from the target's leave 0.6.
             Research(*f.blue, {INFANTRY_DAMAGE_TIER1});
             Research(*f.red, {NAVY_DAMAGE_TIER1, STATIONARY_PROTECTION_TIER2});
         },
         false, 0.8f * 0.75f, 1.0f, 0, 0, 0},
        {"fortification against infantry", Army(1), kLeft, Army(1), kRight, FortifyTarget(FORTIFY_INFANTRY), false, 0.8f,
         1.0f, 0, 0, 0},
        {"fortification against cavalry", Army(2), kLeft, Army(1), kRight, FortifyTarget(FORTIFY_CAVALRY), false, 0.7f,
         1.0f, 0, 0, 0},
        {"fortification against artillery", Army(3), kLeft, Army(1), kRight, FortifyTarget(FORTIFY_ARTILLERY), false, 0.6f,
         1.0f, 0, 0, 0},
        {"fortification against another kind", Army(2), kLeft, Army(1), kRight, FortifyTarget(FORTIFY_INFANTRY), false,
         1.0f, 1.0f, 0, 0, 0},
        {"fortification raised by the defender's wonder", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy& s, CUnitArmy& t) {
             // The helper returns a setup, which is called at once here; the wonder then takes the
             // factor from 0.8 down to 0.7.
             FortifyTarget(FORTIFY_INFANTRY)(f, s, t);
             UseWonder(*f.red, FORTIFICATION_WONDER);
         },
         false, 0.7f, 1.0f, 0, 0, 0},
        {"general breaks the fortification", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy& s, CUnitArmy& t) {
             FortifyTarget(FORTIFY_INFANTRY)(f, s, t);
             // The fortification alone would give 0.8; the general brings the factor back to 1.0
             // and 68 is reported.
             FightFixture::Lead(s, BREAK_INFANTRY_FORT);
         },
         false, 1.0f, 1.0f, 0, 68, 0},
        {"fortified shore against a ship", Army(3), kShore, Army(4), kSea,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { f.Area(kShore.column, kShore.row).SetFortification(FORTIFY_SEA); },
         false, 1.15f, 1.0f, 0, 0, 0},
        {"supporting garrison of the striker's city", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { f.City(kLeft.column, kLeft.row, SUPPORTING_CITY, f.blue); },
         false, 1.3f, 1.0f, 0, 0, 0},
        {"plain garrison of the striker's city", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) { f.City(kLeft.column, kLeft.row, CITY, f.blue); }, false, 1.0f,
         1.0f, 0, 0, 0},
        {"cavalry charge after three steps", Army(2), kLeft, Army(1), kRight,
         [](FightFixture&, CUnitArmy& s, CUnitArmy&) {
             FightFixture::Lead(s, CAVALRY_CHARGE);
             // Three steps give 16 % and six give 22 % in the next row, which fits 10 % plus 2 % a
             // step.
             s.SetPathLength(3);
         },
         false, 1.0f, 1.16f, 0, 0, 0},
        {"cavalry charge counts six steps at most", Army(2), kLeft, Army(1), kRight,
         [](FightFixture&, CUnitArmy& s, CUnitArmy&) {
             FightFixture::Lead(s, CAVALRY_CHARGE);
             // Nine steps count as six, so the result is 1.22 and not the 1.28 that nine would
             // give at 2 % a step.
             s.SetPathLength(9);
         },
         false, 1.0f, 1.22f, 0, 0, 0},
        {"no charge when striking back", Army(2), kLeft, Army(1), kRight,
         [](FightFixture&, CUnitArmy& s, CUnitArmy&) {
             FightFixture::Lead(s, CAVALRY_CHARGE);
             // Same armies, general and path as in the first charge row; the strike-back flag
             // alone takes the bonus away.
             s.SetPathLength(3);
         },
         true, 1.0f, 1.0f, 0, 0, 0},
        {"land army at sea", Army(1), kSea, Army(4), kFarSea, LeadStriker(LAND_ARMY_AT_SEA), false, 1.0f, 1.2f, 0, 0,
         0},
        {"long-range protection against artillery", Army(3), kLeft, Army(1), kRight, LeadTarget(LONG_RANGE_PROTECTION),
         false, 1.0f, 0.75f, 0, 0, 0},
        {"long-range protection against infantry", Army(1), kLeft, Army(1), kRight, LeadTarget(LONG_RANGE_PROTECTION),
         false, 1.0f, 1.0f, 0, 0, 0},
        {"evasion on land", Army(1), kLeft, Army(1), kRight, LeadTarget(LAND_EVASION), false, 1.0f, 0.6f, 0, 0, 65},
        {"evasion at sea", Army(4), kSea, Army(4), kFarSea, LeadTarget(SEA_EVASION), false, 1.0f, 0.7f, 0, 0, 90},
        {"land evasion does not work at sea", Army(4), kSea, Army(4), kFarSea, LeadTarget(LAND_EVASION), false, 1.0f,
         1.0f, 0, 0, 0},
        {"princess protecting the target", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) {
             PlacePrincess(f, {4, 3}, PROTECTION, f.red);
         },
         false, 1.0f, 0.8f, 0, 0, 0},
        {"princess strengthening the striker", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) {
             PlacePrincess(f, {1, 2}, STRENGTH, f.blue);
         },
         false, 1.0f, 1.1f, 0, 0, 0},
        {"enemy princess gives the striker nothing", Army(1), kLeft, Army(1), kRight,
         [](FightFixture& f, CUnitArmy&, CUnitArmy&) {
             // Same cell and princess as in the row before, but the city belongs to the target's
             // side.
             PlacePrincess(f, {1, 2}, STRENGTH, f.red);
         },
         false, 1.0f, 1.0f, 0, 0, 0},
        {"strike-back damage", Army(1), kLeft, Army(1), kRight, LeadStriker(STRIKE_BACK_DAMAGE), true, 1.0f, 1.0f, 7, 0,
         0},
        {"strike-back damage in the main strike", Army(1), kLeft, Army(1), kRight, LeadStriker(STRIKE_BACK_DAMAGE),
         false, 1.0f, 1.0f, 0, 0, 0},
        {"infantry", Army(1), kLeft, Army(1), kRight, LeadStriker(INFANTRY), false, 1.0f, 1.0f, 3, 0, 0},
        {"infantry at sea", Army(1), kSea, Army(4), kFarSea, LeadStriker(INFANTRY), false, 1.0f, 1.0f, 0, 0, 0},
        {"infantry on cavalry", Army(1), kLeft, Army(2), kRight, LeadStriker(INFANTRY_ON_CAVALRY), false, 1.5f, 1.0f, 4,
         0, 0},
        {"infantry on stationary", Army(1), kLeft, Army(6), kRight, LeadStriker(INFANTRY_ON_STATIONARY), false, 1.0f,
         1.0f, 5, 0, 0},
        {"cavalry", Army(2), kLeft, Army(3), kRight, LeadStriker(CAVALRY), false, 1.0f, 1.0f, 6, 0, 0},
        {"cavalry on infantry", Army(2), kLeft, Army(1), kRight, LeadStriker(CAVALRY_ON_INFANTRY), false, 1.0f, 1.0f, 8,
         0, 0},
        {"artillery", Army(3), kLeft, Army(1), kRight, LeadStriker(ARTILLERY), false, 1.0f, 1.0f, 9, 0, 0},
        {"artillery on stationary", Army(3), kLeft, Army(6), kRight, LeadStriker(ARTILLERY_ON_STATIONARY), false, 1.0f,
         1.0f, 11, 0, 0},
        {"at sea", Army(4), kSea, Army(4), kFarSea, LeadStriker(AT_SEA), false, 1.0f, 1.0f, 12, 0, 0},
};

class FightFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FightFactors, FollowTheArmiesFeaturesGeneralsWondersAndFortifications)
{
    const FactorCase& c = GetParam();
    FightFixture f;
    CUnitArmy& s = f.Army(c.strikerCell.column, c.strikerCell.row, c.striker, f.blue);
    CUnitArmy& t = f.Army(c.targetCell.column, c.targetCell.row, c.target, f.red);
    // Rows without a setup leave the function empty, and calling an empty std::function would
    // throw.
    if (c.setup)
        c.setup(f, s, t);
    // Both start at 0, so a row that expects 0 also checks that nothing was reported.
    int offensiveProc = 0;
    int defensiveProc = 0;
    // Compared with a tolerance of a few units in the last place, since factors such as 0.8 x 0.75
    // are not exact in binary.
    EXPECT_FLOAT_EQ(f.fight.GetAttackFactor(&s, &t, c.strikeBack, offensiveProc), c.attackFactor);
    EXPECT_FLOAT_EQ(f.fight.GetSecondFactor(&s, &t, c.strikeBack, defensiveProc), c.secondFactor);
    EXPECT_EQ(f.fight.GetFlatDamage(&s, &t, c.strikeBack), c.flatDamage);
    EXPECT_EQ(offensiveProc, c.offensiveProc);
    EXPECT_EQ(defensiveProc, c.defensiveProc);
}

// googletest wants unique test names of letters, digits and underscores, so two rows must not
// differ in punctuation alone: "long-range" and "long range" would both become long_range.
INSTANTIATE_TEST_SUITE_P(Cases, FightFactors, ::testing::ValuesIn(kFactorCases),
                         [](const ::testing::TestParamInfo<FactorCase>& info) {
                             std::string name;
                             // The cast inside the loop matters because std::isalnum takes no
                             // negative character values, which a plain char can hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(FightFactors, TheDamageTechnologyOfTheArmyTypeAddsItsRangeExceptToALandArmyCarriedAtSea)
{
    const struct {
        const char* what = nullptr;
        int army = 0;
        Cell cell;
        int choice = 0;
        int maxRange = 0;
    } cases[] = {
        {"infantry with the infantry technology", Army(1), kLeft, INFANTRY_DAMAGE_TIER1, 1 + 1},
        {"artillery with the infantry technology", Army(3), kLeft, INFANTRY_DAMAGE_TIER1, 2},
        {"navy with the navy technology", Army(4), kSea, NAVY_DAMAGE_TIER1, 1 + 2},
        {"infantry without research", Army(1), kLeft, 0, 1},
    };
    for (const auto& c : cases) {
        FightFixture f;
        CUnitArmy& army = f.Army(c.cell.column, c.cell.row, c.army, f.blue);
        // With choice 0 the block still counts one finished tier but names no technology in it, so
        // the range stays 1.
        Research(*f.blue, {c.choice});
        EXPECT_EQ(army.GetMaxRange(), c.maxRange) << c.what;
    }

    FightFixture f;
    CUnitArmy& carried = f.Army(kSea.column, kSea.row, Army(1), f.blue);
    ASSERT_TRUE(carried.IsTransportedAtSea());
    // Read before the research, so the check compares the carried army with itself instead of with
    // a fixed number.
    const int transportRange = carried.GetMaxRange();
    Research(*f.blue, {INFANTRY_DAMAGE_TIER1});
    EXPECT_EQ(carried.GetMaxRange(), transportRange) << "the transport's range, without the researched range";
}

TEST(FightFactors, AreNeutralWhenAnArmyIsMissing)
{
    FightFixture f;
    CUnitArmy& s = f.Army(2, 2, Army(2), f.blue);
    // In the table this general gives cavalry 6 flat points against artillery, so the zero for a
    // missing target below does not come from a lack of bonus.
    FightFixture::Lead(s, CAVALRY);
    int proc = 0;
    EXPECT_EQ(f.fight.GetAttackFactor(&s, nullptr, false, proc), 1.0f);
    EXPECT_EQ(f.fight.GetSecondFactor(nullptr, &s, false, proc), 1.0f);
    EXPECT_EQ(f.fight.GetFlatDamage(&s, nullptr, false), 0);
    EXPECT_EQ(f.fight.GetFlatDamage(nullptr, &s, false), 0);
    EXPECT_EQ(proc, 0);
}

} // namespace
