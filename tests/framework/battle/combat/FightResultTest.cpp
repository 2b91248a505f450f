/*
 * Plays single fights between a blue and a red army and checks what they leave behind: hit points,
 * deaths, experience, morale, fire, rewards and facing. A test places its armies on the fixture's
 * map, seeds the random numbers and then usually sends blue's attack through the command path. The
 * seed comes after the set-up and before the attack, which makes the draws of the fight
 * repeatable. Two tests call the fight directly, for inputs that must leave the armies as they
 * were. What a player would see is collected by a recording view and compared as a list of
 * strings.
 */
#include "framework/battle/combat/EntityFight.h"

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/objects/General.h"
#include "framework/battle/combat/IFightView.h"
#include "framework/battle/objects/UnitBuilding.h"
#include "framework/battle/objects/UnitCountry.h"
#include "framework/progress/Corps.h"
#include "tests/framework/battle/FightFixture.h"
#include "tests/support/LogCapture.h"
#include "utility/Utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CombatIds;

namespace {

// What the map would show, in order.
class RecordingView : public IFightView {
public:
    void ShowHeal(int areaId, int amount, float delay) override
    {
        // The delay is turned into whole hundredths so that it can be compared as text: 0.25
        // becomes "25 cs", and any smaller fraction is cut off.
        shown.push_back("+" + std::to_string(amount) + " at " + std::to_string(areaId) + " after " +
                        std::to_string(int(delay * 100)) + " cs");
    }
    // The two numbers that come with an animation are dropped, so a test can check which
    // animations were shown and in what order, but nothing more about them.
    void PlayAnimation(const char* name, int, int) override { shown.push_back(name); }

    // Heals and animations share one list, so comparing it as a whole also catches an extra or
    // misplaced entry.
    std::vector<std::string> shown;
};

// A battle of the stage with 20 experience points per unit, blue's fight shown on a recorder.
class ResultFixture : public FightFixture {
public:
    ResultFixture()
    {
        context.ints["BattleIdent"] = 1;
        fight.SetView(&view);
        // These hooks have just the fight filled in. They point to the fixture's own fight, so the
        // map and the fight must belong to the same fixture.
        BattleHooks hooks;
        hooks.fight = &fight;
        map.SetHooks(hooks);
    }

    // Blue's attack command, carried out as the battle carries every command out; the fight is
    // applied at once.
    void Attack(int attackerColumn, int targetColumn, bool silent = true, int row = kRow)
    {
        BattleCommand command;
        command.type = BattleCommand::ATTACK;
        // The command names both sides by area id, not by army, and both areas lie in the same
        // row.
        command.a = Id(attackerColumn, row);
        command.b = Id(targetColumn, row);
        // Starting and finishing are checked separately, since the command may still be running
        // when this call returns. It is then stepped by 0.1 at most 100 times, so a command that
        // never finishes fails the second check instead of blocking the run.
        EXPECT_TRUE(blue->ExecuteCommand(command, silent, false));
        // A computer country's command first brings the areas into view.
        for (int frame = 0; frame < 100 && !blue->IsCommandDone(); ++frame)
            blue->UpdateCommand(0.1f);
        EXPECT_TRUE(blue->IsCommandDone());
    }

    RecordingView view;
};

TEST(FightResult, DamageWithoutKillsCostsHitPointsAndEndsTheAttackersAction)
{
    ResultFixture f;
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    CUnitArmy& target = f.Army(kTargetColumn, kRow, Army(1), f.red);
    // The attacker starts with an open action, movement and a path, so the zeros checked
    // afterwards come from the fight and not from the set-up.
    attacker.SetActed(false);
    attacker.SetMovement(3);
    attacker.SetPathLength(2);
    f.Seed(1);

    f.Attack(kAttackerColumn, kTargetColumn);

    // Both sides start at 1000 hit points and trade one blow of 100. The attacker's own 900 shows
    // that the target struck back.
    EXPECT_EQ(target.GetHP(), 900);
    EXPECT_EQ(attacker.GetHP(), 900);
    EXPECT_TRUE(attacker.HasActed());
    EXPECT_EQ(attacker.GetMovement(), 0);
    EXPECT_EQ(attacker.GetPathLength(), 0);
    EXPECT_EQ(attacker.GetExp(), 0) << "no kill, no army experience";
    EXPECT_EQ(f.blue->GetEnemyArmiesDestroyed(), 0);
}

TEST(FightResult, DestroyedTargetArmyLeavesItsAreaAndCountsForTheAttacker)
{
    ResultFixture f;
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    // Ten percent of 1000 is 100 hit points, just what one blow takes, so this army falls to the
    // first strike.
    f.Army(kTargetColumn, kRow, Army(1), f.red).SetHPPercent(10);
    // The area is kept rather than the army, because the kill takes the army out of it and the
    // checks need something that is still there after the fight.
    const CUnitArea& targetArea = f.Area(kTargetColumn, kRow);
    f.Seed(1);

    f.Attack(kAttackerColumn, kTargetColumn);

    EXPECT_EQ(targetArea.GetArmy(), nullptr);
    EXPECT_EQ(targetArea.GetOwner(), nullptr) << "an area without building keeps no owner without its army";
    EXPECT_EQ(f.blue->GetEnemyArmiesDestroyed(), 1);
    EXPECT_EQ(attacker.GetHP(), 1000) << "a falling army never strikes back";
    EXPECT_EQ(attacker.GetExp(), 5);
}

TEST(FightResult, DestroyedGarrisonLeavesTheCityToBeTaken)
{
    ResultFixture f;
    f.City(kTargetColumn, kRow, CITY, f.red);
    CUnitArea& city = f.Area(kTargetColumn, kRow);
    // No army stands in the city, so the blow meets the garrison, which is weakened to what one
    // strike destroys.
    city.GetCityGarrison()->SetHPPercent(10);
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    f.Seed(1);

    f.Attack(kAttackerColumn, kTargetColumn);

    EXPECT_EQ(city.GetLiveCityGarrison(), nullptr);
    EXPECT_NE(city.GetBuilding(), nullptr);
    EXPECT_EQ(city.GetOwner(), f.red) << "the city stays its owner's until it is entered";
    EXPECT_EQ(attacker.GetExp(), 5);
}

TEST(FightResult, AttackerFallingToTheStrikeBackGainsNothingAndTheDefenderHeals)
{
    ResultFixture f;
    f.Army(kAttackerColumn, kRow, Army(1), f.blue).SetHPPercent(10);
    CUnitArmy& defender = f.Army(kTargetColumn, kRow, Army(1, HEAL_ON_KILL), f.red);
    const CUnitArea& attackerArea = f.Area(kAttackerColumn, kRow);
    f.Seed(1);

    // Not silent, because the heal has to reach the view.
    f.Attack(kAttackerColumn, kTargetColumn, false);

    EXPECT_EQ(attackerArea.GetArmy(), nullptr);
    EXPECT_EQ(f.red->GetEnemyArmiesDestroyed(), 1) << "the kill counts for the target area's owner";
    EXPECT_EQ(defender.GetExp(), 5);
    // The attacker strikes first and takes the defender from 1000 to 900, then falls to the strike
    // back. The heal is a tenth of the full 1000, not of the 900 left, which would give 990.
    EXPECT_EQ(defender.GetHP(), 900 + 100) << "healed by 10 % of its hit points";
    EXPECT_EQ(f.view.shown,
              (std::vector<std::string>{"+100 at " + std::to_string(f.Id(kTargetColumn, kRow)) + " after 25 cs"}));
}

TEST(FightResult, ExtraStrikesDestroyWhatTheyHitAndCountAsKills)
{
    ResultFixture f;
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1, FLANK), f.blue);
    f.Army(kTargetColumn, kRow, Army(1), f.red);
    // Side 1 of the target's area is one that the flanking strike reaches.
    CUnitArea* flank = f.map.GetAdjacentArea(f.Id(kTargetColumn, kRow), 1);
    ASSERT_NE(flank, nullptr);
    // Four percent leaves 40 hit points, so a strike much weaker than the usual 100 is enough
    // here, while the target itself starts at full strength. The kill and the experience checked
    // below therefore come from the extra strike.
    f.Army(flank->GetColumn(), flank->GetRow(), Army(1), f.red).SetHPPercent(4);
    f.Seed(1);

    f.Attack(kAttackerColumn, kTargetColumn);

    EXPECT_EQ(flank->GetArmy(), nullptr);
    EXPECT_EQ(f.blue->GetEnemyArmiesDestroyed(), 1);
    EXPECT_EQ(attacker.GetExp(), 5);
    EXPECT_TRUE(attacker.HasActed()) << "an extra kill is no kill of the target";
}

// One case of the test below: the id of the attacking army and the hit points the target must have
// left.
struct SecondExchangeApplied {
    const char* name = nullptr;
    int attacker = 0;
    int targetHP = 0;
};

TEST(FightResult, CalledOffSecondStrikesAreNotApplied)
{
    // The first strike costs 100 and the second 50, so the target ends at 850 when both count and
    // at 900 when the second is called off.
    const SecondExchangeApplied cases[] = {
        {"second strike stands", Army(1, SECOND_EXCHANGE), 1000 - 100 - 50},
        {"second strike called off", Army(1, SECOND_EXCHANGE_FAILS), 1000 - 100},
    };
    for (const SecondExchangeApplied& c : cases) {
        // A new fixture for each case keeps the damage of one from reaching the next.
        ResultFixture f;
        f.Army(kAttackerColumn, kRow, c.attacker, f.blue);
        CUnitArmy& target = f.Army(kTargetColumn, kRow, Army(1), f.red);
        f.Seed(1);
        f.Attack(kAttackerColumn, kTargetColumn);
        EXPECT_EQ(target.GetHP(), c.targetHP) << c.name;
    }
}

TEST(FightResult, AttackerKeepsActingAfterAKillWithItsFeature)
{
    for (bool kill : {true, false}) {
        ResultFixture f;
        CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1, KEEP_ACTING), f.blue);
        attacker.SetActed(false);
        attacker.SetMovement(3);
        // The two runs differ just in the target's hit points: at 10 percent it dies, at 100
        // percent it lives. The difference in HasActed therefore comes from the kill.
        f.Army(kTargetColumn, kRow, Army(1), f.red).SetHPPercent(kill ? 10 : 100);
        f.Seed(1);
        f.Attack(kAttackerColumn, kTargetColumn);
        EXPECT_EQ(attacker.HasActed(), !kill) << (kill ? "kill" : "no kill");
    }
}

TEST(FightResult, GeneralsExtraActionComesOncePerTurn)
{
    ResultFixture f;
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    FightFixture::Lead(attacker, EXTRA_ACTION);
    attacker.SetActed(false);
    f.Army(kTargetColumn, kRow, Army(1), f.red);
    f.Seed(1);

    f.Attack(kAttackerColumn, kTargetColumn, false);
    // The general's extra action keeps the army free after the first attack and is marked as used.
    // The second attack follows without a new turn, finds the mark set and ends the army's action
    // as usual.
    EXPECT_FALSE(attacker.HasActed());
    EXPECT_TRUE(attacker.IsExtraActionUsed());
    EXPECT_EQ(f.view.shown, (std::vector<std::string>{"Skill Buff 15"}));

    f.Attack(kAttackerColumn, kTargetColumn, false);
    EXPECT_TRUE(attacker.HasActed());
}

TEST(FightResult, BlowsThatLandMoveMorale)
{
    struct Case {
        const char* name = nullptr;
        int attacker = 0;
        int target = 0;
        // Zero means that no general leads the target.
        int targetGeneral = 0;
        int attackerMorale = 0;
        int targetMorale = 0;
    };
    // Morale follows the blow that lands, not the attack as such: a general who dodges leaves the
    // attacker at 0. In the last case the roles turn round, and the defender gains from its own
    // strike back.
    const Case cases[] = {
        {"rally on a hit", Army(1, MORALE_ON_HIT), Army(1), 0, 1, 0},
        {"shock on a hit", Army(1, SHAKE_ON_HIT), Army(1), 0, 0, -1},
        {"no shock for a stationary army", Army(1, SHAKE_ON_HIT), Army(6), 0, 0, 0},
        {"no rally on a miss", Army(1, MORALE_ON_HIT), Army(1), SURE_DODGE, 0, 0},
        {"the defender's rally on its strike back", Army(1), Army(1, MORALE_ON_HIT), 0, 0, 1},
    };
    for (const Case& c : cases) {
        ResultFixture f;
        CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, c.attacker, f.blue);
        CUnitArmy& target = f.Army(kTargetColumn, kRow, c.target, f.red);
        if (c.targetGeneral)
            FightFixture::Lead(target, c.targetGeneral);
        f.Seed(1);
        f.Attack(kAttackerColumn, kTargetColumn);
        // Both armies are checked in each case, so a change that reaches the wrong side fails too.
        EXPECT_EQ(attacker.GetMorale(), c.attackerMorale) << c.name;
        EXPECT_EQ(target.GetMorale(), c.targetMorale) << c.name;
    }
}

TEST(FightResult, FireCatchesTheStruckAreaOrTheShipThere)
{
    struct Case {
        const char* name = nullptr;
        int attackerColumn = 0;
        int targetColumn = 0;
        int target = 0;
        bool landFire = false;
        bool shipBurns = false;
    };
    // The attacker is the same in both cases, so the place decides what burns: on land the area
    // catches fire and the army does not, at sea the ship burns and the area stays clear.
    const Case cases[] = {
        {"land", kAttackerColumn, kTargetColumn, Army(1), true, false},
        {"sea", 6, 7, Army(4), false, true},
    };
    for (const Case& c : cases) {
        ResultFixture f;
        f.Army(c.attackerColumn, kRow, Army(4, FIRE_ALWAYS), f.blue);
        CUnitArmy& target = f.Army(c.targetColumn, kRow, c.target, f.red);
        f.Seed(1);
        f.Attack(c.attackerColumn, c.targetColumn);
        const CUnitArea& area = f.Area(c.targetColumn, kRow);
        // A new fire has level 1 and lasts 2 turns. Whichever of area and ship is not meant to
        // burn must stay at 0.
        EXPECT_EQ(area.GetFireLevel(), c.landFire ? 1 : 0) << c.name;
        EXPECT_EQ(area.GetFireTurns(), c.landFire ? 2 : 0) << c.name;
        EXPECT_EQ(target.GetBurning(), c.shipBurns ? 1 : 0) << c.name;
        EXPECT_EQ(target.GetBurningRounds(), c.shipBurns ? 2 : 0) << c.name;
    }
}

TEST(FightResult, DefenderSetsNoFireFromACityWithItsGarrison)
{
    for (bool city : {false, true}) {
        ResultFixture f;
        if (city)
            f.City(kTargetColumn, kRow, CITY, f.red);
        f.Army(kAttackerColumn, kRow, Army(1), f.blue);
        f.Army(kTargetColumn, kRow, Army(1, FIRE_ALWAYS), f.red);
        f.Seed(1);
        f.Attack(kAttackerColumn, kTargetColumn);
        // The fire is looked for on the attacker's area, since it would come from the defender's
        // strike back.
        EXPECT_EQ(f.Area(kAttackerColumn, kRow).GetFireLevel(), city ? 0 : 1) << (city ? "city" : "open field");
    }
}

// The state that two devices must agree on after a fight.
struct FightState {
    int attackerHP = 0;
    int targetAreaHasArmy = 0;
    // The seed after the fight stands for the draws taken: from the same start, one draw more or
    // less leaves a different value.
    int seed = 0;
    // Compares member by member, so hit points, the army's presence and the seed must all match.
    bool operator==(const FightState&) const = default;
};

// Blue's general, with the equipment, destroys red's army; the battle seen from the device that
// plays blue or from the other one.
FightState RewardFight(ResultFixture& f, bool controlledHere, bool silent, int equipment, CCorps& corps)
{
    // The context holds a pointer, so the corps must live as long as the fixture uses it. The
    // tests declare the corps before the fixture, and it is therefore destroyed later.
    f.context.corps = &corps;
    // This is how a device that does not play blue is set up: there blue counts as
    // computer-controlled.
    f.blue->SetAIControlled(!controlledHere);
    CUnitArmy& attacker = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    FightFixture::Lead(attacker, INFANTRY);
    EXPECT_TRUE(attacker.GetGeneral()->SetEquipmentById(0, equipment));
    f.Army(kTargetColumn, kRow, Army(1), f.red).SetHPPercent(10);
    // Each run starts from the same seed, without which the states of two runs could not be
    // compared.
    f.Seed(5);
    f.Attack(kAttackerColumn, kTargetColumn, silent);
    return {attacker.GetHP(), f.Area(kTargetColumn, kRow).GetArmy() ? 1 : 0, GetGameSeed()};
}

TEST(FightResult, RewardDiceAreCastOnEveryDeviceButGrantedOnlyWhereTheAttackerIsPlayed)
{
    CCorps here;
    CCorps there;
    ResultFixture playing;
    ResultFixture watching;
    // Neither fight is silent, so the empty view on the watching side comes from blue not being
    // played there. The seeds must still agree: leaving out the reward roll on one device would
    // shift its later draws and drive the two apart.
    const FightState played = RewardFight(playing, true, false, MEDALS, here);
    const FightState remote = RewardFight(watching, false, false, MEDALS, there);
    EXPECT_EQ(played, remote) << "both devices take the same draws";
    EXPECT_EQ(playing.view.shown, (std::vector<std::string>{"Obtain Medal"}));
    EXPECT_TRUE(watching.view.shown.empty());
    EXPECT_EQ(here.GetMedal(), 5);
    EXPECT_EQ(there.GetMedal(), 0);

    CCorps gold;
    ResultFixture golden;
    RewardFight(golden, true, false, GOLD, gold);
    EXPECT_EQ(golden.view.shown, (std::vector<std::string>{"Obtain Gold"}));
    EXPECT_EQ(gold.GetGold(), 100);
}

TEST(FightResult, RewardsAboveTheirLimitAreNeitherRolledNorGiven)
{
    CCorps corps;
    CCorps other;
    ResultFixture greedy;
    ResultFixture plain;
    const FightState tooMany = RewardFight(greedy, true, false, TOO_MANY_MEDALS, corps);
    const FightState none = RewardFight(plain, true, false, 0, other);
    EXPECT_EQ(corps.GetMedal(), 0);
    EXPECT_TRUE(greedy.view.shown.empty());
    // The run without equipment is the yardstick. Equal seeds show that the limit is checked
    // before the dice, since a roll thrown away afterwards would already have moved the seed.
    EXPECT_EQ(tooMany.seed, none.seed) << "no reward roll";
}

TEST(FightResult, QuietFightShowsNothingAndEndsAlike)
{
    CCorps loud;
    CCorps quiet;
    ResultFixture shownFight;
    ResultFixture silentFight;
    const FightState shown = RewardFight(shownFight, true, false, MEDALS, loud);
    const FightState silent = RewardFight(silentFight, true, true, MEDALS, quiet);
    EXPECT_FALSE(shownFight.view.shown.empty());
    EXPECT_TRUE(silentFight.view.shown.empty());
    // Silence may change what is shown, but not the hit points, the kill or the number of draws.
    EXPECT_EQ(shown, silent);
}

TEST(FightResult, ArmiesTurnTowardsEachOther)
{
    ResultFixture f;
    // The sides are swapped here: blue stands on the right and red on the left. Both start facing
    // away from each other, so both directions have to change.
    CUnitArmy& attacker = f.Army(kTargetColumn, kRow, Army(1), f.blue);
    CUnitArmy& target = f.Army(kAttackerColumn, kRow, Army(1), f.red);
    attacker.SetDirection(1);
    target.SetDirection(0);
    f.Seed(1);
    f.Attack(kTargetColumn, kAttackerColumn);
    EXPECT_EQ(attacker.GetDirection(), 0) << "facing left";
    EXPECT_EQ(target.GetDirection(), 1) << "facing right";
}

TEST(FightResult, AttackOnItselfIsRefusedWithoutAssertion)
{
    ResultFixture f;
    CUnitArmy& army = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    f.Seed(1);
    LogCapture log;
    // Called directly, to test the fight's own answer to two equal areas. It returns true although
    // nothing is fought, and the refusal shows in the log, the full hit points and the absence of
    // draws.
    EXPECT_TRUE(f.fight.Attack(f.Id(kAttackerColumn, kRow), f.Id(kAttackerColumn, kRow), true));
    EXPECT_TRUE(log.Reported("on itself"));
    EXPECT_EQ(army.GetHP(), 1000);
    EXPECT_EQ(f.DrawsTaken(), 0);
}

TEST(FightResult, NothingIsAppliedWhenTheAttackFoundNothingToStrike)
{
    ResultFixture f;
    CUnitArmy& army = f.Army(kAttackerColumn, kRow, Army(1), f.blue);
    army.SetActed(false);
    f.Seed(1);
    // The target area holds no army. The result is true all the same, so it does not tell whether
    // a blow was struck, and the attacker keeps its action.
    EXPECT_TRUE(f.fight.Attack(f.Id(kAttackerColumn, kRow), f.Id(kTargetColumn, kRow), true));
    EXPECT_FALSE(army.HasActed());
    EXPECT_EQ(f.DrawsTaken(), 0);
}

} // namespace
