/*
 * Runs battle commands in small prepared worlds and checks the return value, the state left behind
 * and the moment the command counts as finished. Table rows go through RunCommands(), which gives
 * each a fresh CommandWorld, applies the setup, runs the command, checks the finish and calls the
 * row's verify. Being accepted is not the same as having an effect: a row may expect true and find
 * nothing changed. Commands that take time are tested apart, with fakes hooked into the map
 * beforehand and frames counted. Area numbers are row * 7 + column, so 17 is column 3, row 2.
 */
#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/commands/CountryCommands.h"
#include "framework/data/SettingsTables.h"
#include "framework/progress/Corps.h"
#include "framework/progress/ItemBank.h"

#include "tests/framework/battle/CommandFixture.h"
#include "tests/support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The byte form is six 4-byte fields in order, low byte first, so field n starts at byte 4 * n.
// Byte 20 is therefore the start of the sixth field.
TEST(BattleCommand, TwentyFourLittleEndianBytes)
{
    // 0x01020304 has four different bytes, so a wrong byte order would show: the low byte 04 must
    // land at 4 and the high byte 01 at 7. The -1, which card commands use for no target, tests
    // the sign.
    const BattleCommand command{BattleCommand::USE_CARD, 0x01020304, -1, 11, 0, 2};
    const BattleCommand::Bytes bytes = command.ToBytes();
    // Pins the number behind USE_CARD, because renumbering the enumerators would change the
    // encoded form.
    EXPECT_EQ(bytes[0], 17);
    EXPECT_EQ(bytes[4], 0x04);
    EXPECT_EQ(bytes[7], 0x01);
    EXPECT_EQ(bytes[8], 0xff) << "-1 as two's complement";
    EXPECT_EQ(bytes[11], 0xff);
    EXPECT_EQ(bytes[20], 2);
    // The way back has to rebuild the signed -1 from four ff bytes, along with the other five
    // fields.
    EXPECT_EQ(BattleCommand::FromBytes(bytes), command);
}

// One table row. The braces in the tables fill these fields by position, so reordering them means
// changing the rows. Both functions are called without a test for empty, and an empty
// std::function throws when called, so a row with nothing to do passes kNoSetUp.
struct CommandCase {
    const char* name = nullptr;
    std::function<void(CommandWorld&)> setup;
    BattleCommand command;
    // What Run() must return. It does not promise an effect: a move beyond reach is accepted and
    // leaves the army where it was.
    bool accepted = false;
    std::function<void(CommandWorld&)> verify;
};

// Every command carried out without animation finishes at once, with one "ActionFinish".
void RunCommands(const std::vector<CommandCase>& cases)
{
    for (const CommandCase& c : cases) {
        // Puts the row's name on failures raised during this pass, including those inside setup
        // and verify, which do not say which row they belong to.
        SCOPED_TRACE(c.name);
        // A new world per row keeps money, flags and armies of one row out of the next.
        CommandWorld w;
        c.setup(w);
        LogCapture log;
        EXPECT_EQ(w.Run(c.command), c.accepted);
        // Refused rows are held to this too: after a false result the country must be ready for
        // another command, and the finish event must have come once, not zero times or twice.
        EXPECT_TRUE(w.blue->IsCommandDone());
        EXPECT_EQ(w.CountEvents("ActionFinish"), 1);
        c.verify(w);
    }
}


// Places an army that is ready to act on an area blue owns. Ownership is set by hand so that a row
// can see it disappear when the army leaves or disbands. The acted mark is cleared so that a later
// HasActed() comes from the command itself.
CUnitArmy& BlueArmy(CommandWorld& w, int column, int row, int type, int movement = 3)
{
    w.Own(w.Area(column, row), w.blue);
    CUnitArmy& army = w.AddArmy(column, row, type, w.blue, movement);
    army.SetActed(false);
    return army;
}

// Commands about one area carry it in both area fields; a move has its target in the second. False
// is the answer to a missing army, a move of the enemy's army or an area off the map such as 900.
// Too little movement, no path and disbanding the enemy's army are accepted and change nothing.
TEST(BattleCommands, ArmyCommands)
{
    RunCommands({
        {"a move with A = B is a stay", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); },
         {BattleCommand::MOVE, 17, 17, 0, 0, 0}, true,
         [](CommandWorld& w) {
             // Staying uses up the whole remaining movement, 3 down to 0, and marks the army as
             // having acted.
             EXPECT_EQ(w.Area(3, 2).GetArmy()->GetMovement(), 0);
             EXPECT_TRUE(w.Area(3, 2).GetArmy()->HasActed());
         }},
        {"a move", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::MOVE, 17, 15, 0, 0, 0}, true,
         [](CommandWorld& w) {
             // From 17 to 15 is two columns to the left, within the army's movement of 3.
             EXPECT_EQ(w.Area(3, 2).GetArmy(), nullptr);
             // A fatal assertion returns from this lambda alone, so the remaining rows still run.
             ASSERT_NE(w.Area(1, 2).GetArmy(), nullptr);
             EXPECT_EQ(w.Area(1, 2).GetOwner(), w.blue);
             EXPECT_EQ(w.Area(3, 2).GetOwner(), nullptr) << "an area without building is left without owner";
         }},
        {"a move of no army", kNoSetUp, {BattleCommand::MOVE, 17, 15, 0, 0, 0}, false, kNoSetUp},
        {"a move of the enemy's army", [](CommandWorld& w) { w.AddArmy(3, 2, 1, w.red, 3); },
         {BattleCommand::MOVE, 17, 15, 0, 0, 0}, false,
         [](CommandWorld& w) { EXPECT_NE(w.Area(3, 2).GetArmy(), nullptr); }},
        {"a move outside the map", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::MOVE, 17, 900, 0, 0, 0},
         false, kNoSetUp},
        {"a move the army has no movement for", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1, 0); },
         {BattleCommand::MOVE, 17, 16, 0, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_NE(w.Area(3, 2).GetArmy(), nullptr) << "nothing moved"; }},
        {"a move beyond reach", [](CommandWorld& w) { BlueArmy(w, 0, 4, 1, 1); }, {BattleCommand::MOVE, 28, 6, 0, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_NE(w.Area(0, 4).GetArmy(), nullptr) << "no path: nothing moved"; }},
        {"stay", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::STAY, 17, 17, 0, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.Area(3, 2).GetArmy()->GetMovement(), 0); }},
        {"stay outside the map", kNoSetUp, {BattleCommand::STAY, -5, -5, 0, 0, 0}, false, kNoSetUp},
        {"end the army's action", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); },
         {BattleCommand::END_ARMY_ACTION, 17, 17, 0, 0, 0}, true, kNoSetUp},
        {"disband", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::DISBAND_ARMY, 17, 17, 0, 0, 0}, true,
         [](CommandWorld& w) {
             // Blue held this area through the army alone. With no building on it, disbanding
             // gives the area up, just as walking away does.
             EXPECT_EQ(w.Area(3, 2).GetArmy(), nullptr);
             EXPECT_EQ(w.Area(3, 2).GetOwner(), nullptr);
         }},
        {"disband the enemy's army", [](CommandWorld& w) { w.AddArmy(3, 2, 1, w.red); },
         {BattleCommand::DISBAND_ARMY, 17, 17, 0, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_NE(w.Area(3, 2).GetArmy(), nullptr); }},
    });
}

// The rows cover the checks before a fight: the attacker must be blue's own and the target an
// enemy army or garrison on another area. No fight is hooked in for them, so the accepted attack
// on the red city, area 12, finishes at once. The part below hooks in a fight that lasts, to see
// the command stay open.
TEST(BattleCommands, AttacksAreCheckedAndFinishWithTheFight)
{
    RunCommands({
        {"on the attacker's own area", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); },
         {BattleCommand::ATTACK, 17, 17, 0, 0, 0}, false, kNoSetUp},
        {"on an empty area", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::ATTACK, 17, 18, 0, 0, 0},
         false, kNoSetUp},
        {"on an own army", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1), BlueArmy(w, 4, 2, 1); },
         {BattleCommand::ATTACK, 17, 18, 0, 0, 0}, false, kNoSetUp},
        {"with the enemy's army", [](CommandWorld& w) { w.AddArmy(3, 2, 1, w.red), BlueArmy(w, 4, 2, 1); },
         {BattleCommand::ATTACK, 17, 18, 0, 0, 0}, false, kNoSetUp},
        {"on an enemy garrison", [](CommandWorld& w) { BlueArmy(w, 4, 1, 1); }, {BattleCommand::ATTACK, 11, 12, 0, 0, 0},
         true, kNoSetUp},
    });

    CommandWorld w;
    FakeFight fight;
    fight.frames = 3;
    w.map.SetHooks({&fight});
    BlueArmy(w, 3, 2, 1);
    w.AddArmy(4, 2, 1, w.red);
    // A move has to be on record first. Otherwise CanUndo() could be false from the start and the
    // check after the attack would prove nothing.
    w.map.RecordUndoMove(w.Id(3, 2));
    ASSERT_TRUE(w.Run({BattleCommand::ATTACK, 17, 18, 0, 0, 0}));
    EXPECT_FALSE(w.map.CanUndo()) << "an attack cannot be undone";
    EXPECT_EQ(fight.attacks, (std::vector<std::pair<int, int>>{{17, 18}}));
    // The attacker's area is remembered while the fight plays and goes back to -1 once the command
    // has ended.
    EXPECT_EQ(w.map.GetLastAttacker(), 17);
    // The fight lasts three frames, so the first two updates must leave the command open and the
    // third, after the loop, closes it.
    for (int frame = 0; frame < 2; ++frame) {
        w.blue->UpdateCommand(1.0f / 60);
        EXPECT_FALSE(w.blue->IsCommandDone()) << "the fight plays";
    }
    w.blue->UpdateCommand(1.0f / 60);
    EXPECT_TRUE(w.blue->IsCommandDone());
    EXPECT_EQ(w.map.GetLastAttacker(), -1);
    EXPECT_EQ(w.CountEvents("ActionFinish"), 1);
}

// Blue starts with 1000 material, industry and knowledge, so a balance gives the price: 960 after
// a facility of 40, 950 after a building of 50. A build that is not allowed is still an accepted
// command; the rows for it check that the map or the money is unchanged.
TEST(BattleCommands, BuildingCommandsPay)
{
    RunCommands({
        {"facility", kNoSetUp, {BattleCommand::FACILITY, 8, 8, 101, 0, 0}, true,
         [](CommandWorld& w) {
             // Number 101 stands for facility 1 at level 1, as 102 does for its level 2. The
             // upgraded mark is what makes CanBuildFacility() refuse a second build of the same
             // facility in one turn.
             EXPECT_EQ(w.BlueCity().GetBuilding()->GetFacilityLevel(1), 1);
             EXPECT_TRUE(w.BlueCity().GetBuilding()->IsFacilityUpgraded(1));
             EXPECT_EQ(w.blue->GetMaterial(), 960);
             EXPECT_EQ(w.blue->GetFacilitiesBuilt(), 1);
         }},
        {"a free facility starts the countdown",
         [](CommandWorld& w) { w.blue->SetFacilityInterval(3); }, {BattleCommand::FACILITY, 8, 8, 101, 0, 0}, true,
         [](CommandWorld& w) {
             // With an interval of 3 and the countdown at 0 the build is free, so the usual 40
             // material are not taken.
             EXPECT_EQ(w.blue->GetMaterial(), 1000);
             EXPECT_EQ(w.blue->GetFacilityCountdown(), 0) << "free builds leave the countdown alone";
         }},
        {"building", kNoSetUp, {BattleCommand::BUILDING, 9, 9, 7, 0, 0}, true,
         [](CommandWorld& w) {
             // The command names building 7, but its type is 2: the two numbers must not be mixed
             // up. The city next to it counts the building among its outer ones, and that count
             // limits what else fits around the city.
             EXPECT_EQ(w.Area(2, 1).GetBuildingType(), 2);
             EXPECT_EQ(w.Area(2, 1).GetOwner(), w.blue);
             EXPECT_EQ(w.BlueCity().GetBuilding()->GetOuterBuildingCount(), 1);
             EXPECT_EQ(w.blue->GetMaterial(), 950);
             EXPECT_EQ(w.Area(2, 1).GetBuilding()->GetStyle(), 1);
         }},
        {"an army structure stands as an army", kNoSetUp, {BattleCommand::BUILDING, 9, 9, 6, 0, 0}, true,
         [](CommandWorld& w) {
             // Building 6 turns into an army of type 6 that has already acted, and the area gets
             // no building object. The price is the army's, 70 material, and the country counts it
             // as an army structure.
             ASSERT_NE(w.Area(2, 1).GetArmy(), nullptr);
             EXPECT_EQ(w.Area(2, 1).GetArmy()->GetType(), 6);
             EXPECT_TRUE(w.Area(2, 1).GetArmy()->HasActed());
             EXPECT_EQ(w.Area(2, 1).GetBuilding(), nullptr);
             EXPECT_EQ(w.blue->GetArmyStructuresBuilt(), 1);
             EXPECT_EQ(w.blue->GetMaterial(), 930);
         }},
        {"a wonder site is under construction", kNoSetUp, {BattleCommand::BUILDING, 9, 9, 5, 0, 0}, true,
         [](CommandWorld& w) {
             // The wonder counts as built as soon as its site is placed, although the site is
             // still under construction. This keeps a second site for it from being started
             // meanwhile.
             EXPECT_TRUE(w.Area(2, 1).GetBuilding()->IsUnderConstruction());
             EXPECT_TRUE(w.areas.IsWonderBuilt(1));
         }},
        {"building next to the enemy's city", kNoSetUp, {BattleCommand::BUILDING, 11, 11, 7, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.Area(4, 1).GetBuilding(), nullptr); }},
        {"destroy a structure",
         [](CommandWorld& w) {
             // Recreates by hand what a finished build leaves behind. The entry for area 9 in the
             // city's list and the trigger of 4 are needed so that the zeros checked afterwards
             // show a change and not the starting state.
             w.Area(2, 1).SetBuilding(w.MakeBuilding(7, 2, 1));
             w.Own(w.Area(2, 1), w.blue);
             w.BlueCity().GetBuilding()->AddOuterBuilding(9);
             w.Area(2, 1).SetOccupationTrigger(4);
         },
         {BattleCommand::DESTROY_BUILDING, 9, 9, 0, 0, 0}, true,
         [](CommandWorld& w) {
             EXPECT_EQ(w.Area(2, 1).GetBuilding(), nullptr);
             EXPECT_EQ(w.Area(2, 1).GetOwner(), nullptr);
             EXPECT_EQ(w.Area(2, 1).GetOccupationTrigger(), 0);
             EXPECT_EQ(w.BlueCity().GetBuilding()->GetOuterBuildingCount(), 0);
         }},
        {"fortification", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::FORTIFICATION, 17, 17, 2, 0, 0},
         true,
         [](CommandWorld& w) {
             // Fortification 2 costs 99 material and 51 industry, which leaves 901 and 949. It
             // needs an army on the area; the next row has none and pays nothing.
             EXPECT_EQ(w.Area(3, 2).GetFortificationId(), 2);
             EXPECT_EQ(w.blue->GetMaterial(), 901);
             EXPECT_EQ(w.blue->GetIndustry(), 949);
             EXPECT_EQ(w.blue->GetFortificationsBuilt(), 1);
         }},
        {"fortification refused", kNoSetUp, {BattleCommand::FORTIFICATION, 17, 17, 2, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.blue->GetMaterial(), 1000); }},
        {"make a card", kNoSetUp, {BattleCommand::MAKE_CARD, 8, 8, 11, 0, 0}, true,
         [](CommandWorld& w) {
             // The 30 knowledge are paid when production starts, while the card itself is two
             // rounds away.
             EXPECT_EQ(w.BlueCity().GetBuilding()->GetCardInProduction(), 11);
             EXPECT_EQ(w.BlueCity().GetBuilding()->GetCardRoundsLeft(), 2);
             EXPECT_EQ(w.blue->GetKnowledge(), 970);
         }},
        {"use a wonder", [](CommandWorld& w) {
             // Using a wonder needs a building of blue's that carries it, so the site is placed,
             // owned and given wonder 1.
             w.Area(2, 1).SetBuilding(w.MakeBuilding(5, 2, 1));
             w.Own(w.Area(2, 1), w.blue);
             w.Area(2, 1).GetBuilding()->SetWonderById(1);
         },
         {BattleCommand::USE_WONDER, 0, 0, 1, 0, 0}, true,
         [](CommandWorld& w) {
             // The country remembers the used wonder, which is where its discounts come from, and
             // the cool-down blocks another use until it is back at 0.
             EXPECT_EQ(w.blue->GetWonderUsed()->id, 1);
             EXPECT_EQ(w.blue->GetWonderCoolDown(), 4);
             EXPECT_TRUE(w.blue->HasFlag(CUnitCountry::FLAG_WONDER_USED));
         }},
        {"research an unknown technology", kNoSetUp, {BattleCommand::RESEARCH, 0, 0, 99999, 0, 0}, true, kNoSetUp},
        {"begin the turn", kNoSetUp, {BattleCommand::BEGIN_TURN, 8, 8, 0, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.CountEvents("EventPlayerTurnReady"), 1); }},
    });
}

// The last field selects the source: 0 buys the army, 1 and 2 draw on a reinforcement list, and
// the unknown 7 yields no army. When no army can be placed the command is still accepted and
// finished.
TEST(BattleCommands, Recruits)
{
    RunCommands({
        {"infantry in the own city", kNoSetUp, {BattleCommand::RECRUIT, 8, 8, 1, 0, 0}, true,
         [](CommandWorld& w) {
             const CUnitArmy* army = w.BlueCity().GetArmy();
             ASSERT_NE(army, nullptr);
             // A bought army can neither move nor act at first. Its price is 100 material and 60
             // industry.
             EXPECT_EQ(army->GetMovement(), 0);
             EXPECT_TRUE(army->HasActed());
             EXPECT_EQ(w.blue->GetMaterial(), 900);
             EXPECT_EQ(w.blue->GetIndustry(), 940);
             EXPECT_TRUE(w.blue->HasFlag(CUnitCountry::FLAG_RECRUITED_INFANTRY));
             EXPECT_EQ(w.blue->GetLivingArmies(1), 1);
         }},
        {"from an empty reinforcement list: level 1, free", kNoSetUp, {BattleCommand::RECRUIT, 8, 8, 1, 0, 1}, true,
         [](CommandWorld& w) {
             // An empty list still delivers an army, at level 1, and nothing is paid for it.
             ASSERT_NE(w.BlueCity().GetArmy(), nullptr);
             EXPECT_EQ(w.BlueCity().GetArmy()->GetLevel(), 1);
             EXPECT_EQ(w.blue->GetMaterial(), 1000);
         }},
        {"from a list into the enemy's city", kNoSetUp, {BattleCommand::RECRUIT, 12, 12, 1, 0, 2}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.RedCity().GetArmy(), nullptr); }},
        {"an unknown recruit source", kNoSetUp, {BattleCommand::RECRUIT, 8, 8, 1, 0, 7}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.BlueCity().GetArmy(), nullptr); }},
        {"too poor", [](CommandWorld& w) { w.blue->SetMaterial(10); }, {BattleCommand::RECRUIT, 8, 8, 1, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.BlueCity().GetArmy(), nullptr); }},
    });
}

// The two area fields are the city that plays the card and the target, with -1 for no target. Held
// cards are counted under other numbers than the card ids: card 12 comes out of count 2, card 13
// out of count 3. A last field of 2 means a reinforcement card.
TEST(BattleCommands, CardsTakeTheHeldCardAndMarkTheirTarget)
{
    RunCommands({
        {"on an enemy army", [](CommandWorld& w) { w.blue->AddCard(2, 1), w.AddArmy(3, 2, 1, w.red); },
         {BattleCommand::USE_CARD, 8, 17, 12, 0, 0}, true,
         [](CommandWorld& w) {
             // Besides spending the card, the play leaves a mark on the army, and CanUseCard()
             // refuses a marked army as target.
             EXPECT_EQ(w.blue->GetNumCards(2), 0);
             EXPECT_EQ(w.blue->GetCardsPlayed(), 1);
             EXPECT_TRUE(w.Area(3, 2).GetArmy()->IsCardMarked());
             EXPECT_TRUE(w.blue->HasFlag(CUnitCountry::FLAG_CARD_PLAYED));
         }},
        {"a friendly card remembers its area", [](CommandWorld& w) { w.blue->AddCard(3, 1); },
         {BattleCommand::USE_CARD, 8, 17, 13, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_EQ(w.blue->GetCardTargetAreas().count(17), 1u); }},
        {"on no area touches nothing", [](CommandWorld& w) { w.blue->AddCard(3, 1), w.blue->AddCard(2, 1); },
         {BattleCommand::USE_CARD, 8, -1, 13, 0, 0}, true,
         [](CommandWorld& w) {
             // Without a target the card is spent all the same: count 3 falls from 1 to 0, but no
             // area is remembered.
             EXPECT_TRUE(w.blue->GetCardTargetAreas().empty());
             EXPECT_EQ(w.blue->GetNumCards(3), 0);
         }},
        {"a card not held fails and finishes", kNoSetUp, {BattleCommand::USE_CARD, 8, 17, 12, 0, 0}, true,
         [](CommandWorld& w) { EXPECT_FALSE(w.blue->HasFlag(CUnitCountry::FLAG_CARD_PLAYED)); }},
        {"a reinforcement card from a city without academy fails and finishes", kNoSetUp,
         {BattleCommand::USE_CARD, 12, 17, 12, 0, 2}, true,
         [](CommandWorld& w) { EXPECT_FALSE(w.blue->HasFlag(CUnitCountry::FLAG_CARD_PLAYED)); }},
        {"a reinforcement card is not taken from the held ones", [](CommandWorld& w) { w.blue->AddCard(2, 1); },
         {BattleCommand::USE_CARD, 8, -1, 12, 0, 2}, true,
         [](CommandWorld& w) {
             // The held card stays because the reinforcement supplies this one, yet the play sets
             // the same flag.
             EXPECT_EQ(w.blue->GetNumCards(2), 1);
             EXPECT_TRUE(w.blue->HasFlag(CUnitCountry::FLAG_CARD_PLAYED));
         }},
    });
}

// The results differ, true for the end of the turn and false for an undo without a record or an
// unknown number, but RunCommands() demands the finish event from each row.
TEST(BattleCommands, CommandsThatAreNotCarriedOutStillFinish)
{
    RunCommands({
        {"end of turn: the flow's own", kNoSetUp, {BattleCommand::END_TURN, 0, 0, 0, 0, 0}, true, kNoSetUp},
        {"undo without a record", [](CommandWorld& w) { BlueArmy(w, 3, 2, 1); }, {BattleCommand::UNDO_MOVE, 17, 17, 0, 0, 0},
         false, kNoSetUp},
        {"an unknown type", kNoSetUp, {77, 1, 1, 0, 0, 0}, false, kNoSetUp},
        {"the peer's give-up value", kNoSetUp, {22, 0, 0, 0, 0, 0}, false, kNoSetUp},
    });
}

TEST(BattleCommands, GeneralsPrincessesAndItems)
{
    CommandWorld w;
    CCorps corps;
    // The item bank belongs to the corps, so the world needs a corps before an item command can
    // run.
    corps.Init(&w.context, false);
    w.context.corps = &corps;
    CUnitArmy& army = BlueArmy(w, 3, 2, 1);
    // An unhurt army would not use the item, as the loop further down shows.
    army.Damage(100);
    corps.GetItemBank()->AddItem(701, 2);
    ASSERT_TRUE(w.Run({BattleCommand::USE_ITEM, 17, 17, 701, 0, 0}));
    EXPECT_EQ(army.GetHP(), army.GetMaxHP());
    EXPECT_EQ(corps.GetItemBank()->GetSlotByItemId(701)->count, 1);
    // The army is unhurt now; then an unknown item: each finishes and uses nothing.
    for (const int item : {701, 999}) {
        EXPECT_TRUE(w.Run({BattleCommand::USE_ITEM, 17, 17, item, 0, 0}));
        EXPECT_TRUE(w.blue->IsCommandDone());
        EXPECT_EQ(corps.GetItemBank()->GetSlotByItemId(701)->count, 1);
    }

    // Generals lead only the country's own armies.
    w.AddArmy(4, 2, 1, w.red);
    // Area 18 holds red's army. The return value is left open; what matters is that no general is
    // assigned and the country is free again.
    w.Run({BattleCommand::ASSIGN_GENERAL, 18, 18, 1, 0, 0});
    EXPECT_EQ(w.blue->GetAssignedGeneralCount(), 0);
    EXPECT_TRUE(w.blue->IsCommandDone());
    // Declared after w, corps is destroyed before it, so the world has to let go of the pointer
    // first.
    w.context.corps = nullptr;
}

// NONE and an unknown type both return false, but NONE must not raise a finish event.
TEST(BattleCommands, NoCommandIsNothingToFinish)
{
    CommandWorld w;
    LogCapture log;
    EXPECT_FALSE(w.Run({BattleCommand::NONE, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(w.blue->IsCommandDone());
    EXPECT_EQ(w.CountEvents("ActionFinish"), 0);
}

// No update runs between the two commands, so the fight of five frames is still open when the
// second arrives. That one must be turned away without replacing the first, or the end of the
// fight would close the wrong command.
TEST(BattleCommands, OneCommandAtATime)
{
    CommandWorld w;
    FakeFight fight;
    fight.frames = 5;
    w.map.SetHooks({&fight});
    BlueArmy(w, 3, 2, 1);
    w.AddArmy(4, 2, 1, w.red);
    ASSERT_TRUE(w.Run({BattleCommand::ATTACK, 17, 18, 0, 0, 0}));
    LogCapture log;
    EXPECT_FALSE(w.Run({BattleCommand::STAY, 17, 17, 0, 0, 0}));
    EXPECT_EQ(w.blue->GetCurrentCommand().type, BattleCommand::ATTACK) << "the running command stays";
}

// A peer that hears the commands.
class RecordingPeer : public ICommandPeer {
public:
    // Keeps a copy of each command, so content and order can be compared after the run.
    void SendCommand(const BattleCommand& command) override { sent.push_back(command); }
    std::vector<BattleCommand> sent;
};

// Three commands run and two are heard. The turn start is left out, while type 77 is sent although
// it is refused, so sending does not depend on the command being valid.
TEST(BattleCommands, TheLocalPlayerSendsEveryCommandButTheTurnStartBeforeCarryingItOut)
{
    CommandWorld w;
    RecordingPeer peer;
    w.blue->SetPeer(&peer);
    BlueArmy(w, 3, 2, 1);
    const BattleCommand stay{BattleCommand::STAY, 17, 17, 0, 0, 0};
    w.Run({BattleCommand::BEGIN_TURN, 8, 8, 0, 0, 0});
    w.Run(stay);
    w.Run({77, 0, 0, 0, 0, 0});
    EXPECT_EQ(peer.sent, (std::vector<BattleCommand>{stay, {77, 0, 0, 0, 0, 0}}));
}

// At 60 updates a second, 12 frames are a wait of 0.2 seconds in round 1 and 60 frames a full
// second in round 2. A silent start is done without an update.
TEST(BattleCommands, TheTurnStartWaitsForTheCameraThenLonger)
{
    const struct {
        int round = 0;
        bool silent = false;
        int frames = 0;
    } cases[] = {{1, false, 2 + 12}, {2, false, 2 + 60}, {3, true, 0}};
    for (const auto& c : cases) {
        CommandWorld w;
        FakeCamera camera;
        camera.travelFrames = 2;
        // Hooks go by position, the fight first and the camera third, so the places before the
        // camera need nullptr.
        w.map.SetHooks({nullptr, nullptr, &camera});
        w.context.ints["GameRound"] = c.round;
        ASSERT_TRUE(w.Run({BattleCommand::BEGIN_TURN, 8, 8, 0, 0, 0}, c.silent));
        int frames = 0;
        // The limit turns a command that does not finish into a failed check instead of an endless
        // loop.
        while (!w.blue->IsCommandDone() && frames < 1000) {
            w.blue->UpdateCommand(1.0f / 60);
            ++frames;
        }
        // The wait runs while the camera travels; a frame more or less is the float sum's.
        EXPECT_NEAR(frames, c.silent ? 0 : (c.round <= 1 ? 12 : 60), 1) << "round " << c.round;
        // A silent start must leave the camera alone; a visible one moves it once.
        EXPECT_EQ(camera.focused.size(), c.silent ? 0u : 1u);
    }
}

// Execute() starts the walk and returns with the army still under way; Update() then carries it
// forward until IsDone() reports the end. The country is passed to each call.
TEST(BattleCommands, AnAnimatedMoveWalksToTheEndThroughTheBattleFlowsUpdates)
{
    CommandWorld w;
    FakeCamera camera;
    camera.travelFrames = 3;
    w.map.SetHooks({nullptr, nullptr, &camera});
    w.blue->SetAIControlled(true);
    // Movement 3 is just enough for the three columns from area 14 to 17, so 0 is left on arrival.
    BlueArmy(w, 0, 2, 1, 3);
    CCountryCommands commands;
    commands.Execute(*w.blue, {BattleCommand::MOVE, 14, 17, 0, 0, 0}, false);
    EXPECT_TRUE(w.blue->IsMoving());
    EXPECT_FALSE(commands.IsDone(*w.blue));
    int frames = 0;
    while (!commands.IsDone(*w.blue) && frames < 1000) {
        commands.Update(*w.blue, 1.0f / 60);
        ++frames;
    }
    ASSERT_NE(w.Area(3, 2).GetArmy(), nullptr);
    EXPECT_EQ(w.Area(3, 2).GetArmy()->GetMovement(), 0);
    EXPECT_EQ(w.Area(0, 2).GetArmy(), nullptr);
    // Three steps of 0.2 seconds after the camera's three frames.
    EXPECT_NEAR(frames, 3 + 36, 4);
    // The camera is asked once for start and target together, not once per step.
    EXPECT_EQ(camera.focused, (std::vector<std::pair<int, int>>{{14, 17}}));
}

} // namespace
