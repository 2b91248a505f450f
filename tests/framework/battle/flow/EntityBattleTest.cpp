// Loading battles from the sample battle files, saving them and loading the saves back.
#include "framework/battle/file/BattleSaveFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace RecordBytes;

// Both bodies, block by block and record by record, so that a difference names its place.
void ExpectSameState(const CBattleBody& a, const CBattleBody& b, const std::string& what)
{
    EXPECT_EQ(a.header, b.header) << what;
    // The counts are asserted before the loop because it indexes b with a's count; a shorter b
    // would be read past its end. A failed assert leaves this function but not the calling test.
    ASSERT_EQ(a.countries.size(), b.countries.size()) << what;
    for (size_t i = 0; i < a.countries.size(); ++i)
        EXPECT_EQ(a.countries[i], b.countries[i]) << what << ": country " << i;
    // The flat blocks are compared whole, so a difference here names the block but not the entry.
    EXPECT_EQ(a.links, b.links) << what;
    EXPECT_EQ(a.owners, b.owners) << what;
    EXPECT_EQ(a.areaStates, b.areaStates) << what;
    ASSERT_EQ(a.buildings.size(), b.buildings.size()) << what;
    for (size_t i = 0; i < a.buildings.size(); ++i)
        EXPECT_EQ(a.buildings[i], b.buildings[i]) << what << ": building " << i;
    ASSERT_EQ(a.armies.size(), b.armies.size()) << what;
    for (size_t i = 0; i < a.armies.size(); ++i)
        EXPECT_EQ(a.armies[i], b.armies[i]) << what << ": army " << i;
    EXPECT_EQ(a.armyAI, b.armyAI) << what;
    EXPECT_EQ(a.weather, b.weather) << what;
    EXPECT_EQ(a.triggerEvents, b.triggerEvents) << what;
    EXPECT_EQ(a.reinforcements, b.reinforcements) << what;
    EXPECT_EQ(a.reinforcementEntries, b.reinforcementEntries) << what;
    EXPECT_EQ(a.table1, b.table1) << what;
    EXPECT_EQ(a.table2, b.table2) << what;
    EXPECT_EQ(a.markedAreas, b.markedAreas) << what;
    EXPECT_EQ(a.placedPrincesses, b.placedPrincesses) << what;
    EXPECT_EQ(a.strategyOverrides, b.strategyOverrides) << what;
    EXPECT_EQ(a.strategySchedule, b.strategySchedule) << what;
    EXPECT_EQ(a.cardTargets, b.cardTargets) << what;
}

// The save goes from one SampleBattle to another, so nothing still held in the first one's memory
// can make the states match.
TEST(EntityBattle, ASampleBattleSavesAndLoadsBackTheSameState)
{
    const struct {
        int mode = 0;
        int id = 0;
        const char* save = nullptr;
    } battles[] = {{1, 1, "campaign.sav"}, {1, 2, "campaign.sav"}, {1, 3, "campaign.sav"}, {1, 4, "campaign.sav"},
                   {2, 1, "conquest1.sav"}};
    for (const auto& b : battles) {
        const std::string what = "mode " + std::to_string(b.mode) + " battle " + std::to_string(b.id);
        SampleBattle first;
        // The player's country is put into the context before New, so it is already there while
        // the battle is being set up.
        first.context.ints["PlayerCountryID"] = 1;
        ASSERT_TRUE(first.New(b.mode, b.id)) << what;
        // The start takes the battle from round 0 to round 1. A stage still at round 0 would not
        // be written by SaveGame, and the file's existence is asserted below.
        first.host.Start();
        // One action is noted so that a restored report, with a count of 1, can be told from an
        // empty one.
        first.warReport.AddAction(1, WarReportAction::CITY_TAKEN, 1, 10);
        // Taken after the start and before the save, this is the state that the second battle has
        // to reproduce.
        const CBattleBody before = first.battle.SerializeBattleData();
        ASSERT_TRUE(first.battle.SaveGame(b.save)) << what;
        ASSERT_TRUE(std::filesystem::exists(first.folders.Document(b.save))) << what;

        // A second game reads the first one's save.
        SampleBattle second;
        // copy_file without options fails when the target exists, so the second game's folder must
        // not hold a save of that name yet.
        std::filesystem::copy_file(first.folders.Document(b.save), second.folders.Document(b.save));
        // Loading takes two steps in this order: LoadGame accepts the save's header, then
        // InitBattle sets up the battle from its body.
        ASSERT_TRUE(second.battle.LoadGame(b.save)) << what;
        ASSERT_TRUE(second.battle.InitBattle()) << what;
        EXPECT_FALSE(second.battle.IsNewBattle());
        EXPECT_EQ(second.battle.GetMode(), b.mode);
        EXPECT_EQ(second.battle.GetBattleId(), b.id);
        EXPECT_EQ(second.context.QueryInt("GameRound"), 1) << what;
        ExpectSameState(before, second.battle.SerializeBattleData(), what);
        // The count is 1 for the conquest (mode 2). For the four stages (mode 1) it is 0, although
        // the first game noted an action there too.
        EXPECT_EQ(second.warReport.GetLog().GetActionCount(), b.mode == 2 ? 1 : 0)
            << what << ": the running war report travels with a conquest's save";
    }
}

// The battle is loaded but not started, so the round is still 0. Countries are reached by index
// here: country 0 is the one whose id, 1, ends up as PlayerCountryID.
TEST(EntityBattle, TheTestBattleLoadsItsCountriesAreasAndArmies)
{
    SampleBattle sample;
    ASSERT_TRUE(sample.New(CEntityBattle::MODE_TEST, 0));
    const CBattleWorld& world = sample.battle.GetWorld();
    ASSERT_EQ(world.countries.GetCountryCount(), 2);
    const CUnitCountry* player = world.countries.GetCountry(0);
    EXPECT_FALSE(player->IsAIControlled());
    EXPECT_EQ(player->GetMaterial(), 300);
    EXPECT_EQ(sample.context.QueryInt("PlayerCountryID"), 1);
    EXPECT_EQ(sample.context.QueryInt("GameRound"), 0);
    const CUnitArea* city = world.map.GetAreaByCell(9, 6);
    // Asserted, since the lines below dereference the area.
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetOwner(), world.countries.GetCountry(1));
    EXPECT_NE(city->GetBuilding(), nullptr);
    EXPECT_NE(city->GetCityGarrison(), nullptr);
    EXPECT_EQ(world.map.GetAreaByCell(4, 3)->GetArmy()->GetOwner(), player);
    EXPECT_EQ(world.map.GetAreaByCell(4, 3)->GetOwner(), player) << "an army's area belongs to its owner";
    EXPECT_EQ(sample.battle.GetHeader().victoryType, 1);
    EXPECT_EQ(sample.battle.GetBattleKind(), 7);
}

// The test battle's file, damaged by the function; the battle must refuse it and keep the battle it
// had.
class DamagedBattleTest : public ::testing::Test {
protected:
    // The battle file is read twice: New loads it as the running battle, and the test parses its
    // bytes into a body it can damage. A failed assert in here keeps the test body from running.
    void SetUp() override
    {
        const std::string path = std::string(HEXMARCH_BUNDLE_DIR) + "/stage/fortest.btl";
        const std::string bytes = ReadWholeFile(path);
        m_good.assign(bytes.begin(), bytes.end());
        ASSERT_TRUE(m_sample.New(CEntityBattle::MODE_TEST, 0));
        std::optional<CBattleBody> body =
            CBattleBody::Parse(m_good.data(), m_good.size(), CBattleBody::Form::File, "fortest");
        ASSERT_TRUE(body);
        m_body = *body;
    }

    // The running battle that a refused load must leave untouched.
    SampleBattle m_sample;
    std::vector<uint8_t> m_good;
    // The undamaged body; the tests copy it and damage the copy.
    CBattleBody m_body;
};

// A case makes one kind of damage, writes the body out in the file form and offers it to the
// running battle. Three things must hold: the load is refused, the log gives the reason, and the
// battle's state stays as it was.
TEST_F(DamagedBattleTest, RefusesBodiesThatNameWhatIsNotThere)
{
    using Damage = std::function<void(CBattleBody&)>;
    // The grid is 12 by 10, so area ids run from 0 to 119. The cases below use 120, the first id
    // past the end, and 123.
    const int areas = 12 * 10;
    const struct {
        const char* what = nullptr;
        Damage damage;
        // A piece of the expected log message. It shows that the load was refused for this damage
        // and not by some other check.
        const char* reason = nullptr;
    } cases[] = {
        {"an unknown map", [](CBattleBody& b) { b.header.mapId = 77; }, "map id 77"},
        {"a region off the grid", [](CBattleBody& b) { b.header.startRow = 5; }, "off the"},
        {"an unknown country setting", [](CBattleBody& b) { PutI32(b.countries[1].data(), 4, 90); },
         "country setting 90"},
        {"a link to no area", [=](CBattleBody& b) { b.links[7] = int16_t(areas); }, "links to area"},
        {"an area state of no area", [=](CBattleBody& b) { b.areaStates[0].areaId = uint16_t(areas + 3); },
         "area state of area"},
        {"a building on no area", [](CBattleBody& b) { PutU16(b.buildings[0].data(), 0, 0x8000); }, "none"},
        {"an unknown building", [](CBattleBody& b) { b.buildings[0][4] = 250; }, "is refused"},
        {"two buildings on one area", [](CBattleBody& b) { b.buildings.push_back(b.buildings[0]); },
         "second building"},
        {"an army on no area", [](CBattleBody& b) { PutU16(b.armies[2].data(), 0, uint16_t(-5)); }, "none"},
        {"an army on an area without owner", [](CBattleBody& b) { PutU16(b.armies[2].data(), 0, 55); },
         "no owner"},
        {"an army of an unknown kind", [](CBattleBody& b) { b.armies[2][2] = 36; }, "refused"},
        {"a second army on one area", [](CBattleBody& b) { b.armies.push_back(b.armies[2]); }, "second army"},
        {"a garrison record where there is no garrison",
         [](CBattleBody& b) {
             // Byte 2 is the army's kind, which the unknown-kind case changes as well. 41 is the
             // garrison's kind, as the message of a later case shows, put here on an army whose
             // area has none.
             b.armies[3][2] = 41;
         },
         "no garrison"},
        {"a marked area that is none", [](CBattleBody& b) { b.markedAreas.push_back(-4); }, "marked area"},
        // A battle starts with every army standing: 0 < hp <= max hp.
        {"an army without strength",
         [](CBattleBody& b) {
             // Offset 12 holds the hit points and offset 14 their maximum. With both at 0 the hit
             // points are not above the maximum, so it must be the lower bound that refuses the
             // army.
             PutU16(b.armies[2].data(), 12, 0);
             PutU16(b.armies[2].data(), 14, 0);
         },
         "hit points 0 of 0"},
        {"a garrison without strength", [](CBattleBody& b) { PutU16(b.armies[0].data(), 12, 0); },
         "kind 41 on area 27 starts with hit points 0 of"},
        {"an army above its maximum", [](CBattleBody& b) { PutU16(b.armies[3].data(), 12, 30000); },
         "hit points 30000 of"},
    };
    for (const auto& c : cases) {
        // A fresh copy for this case, so that damages do not add up and hide which one was
        // noticed.
        CBattleBody body = m_body;
        c.damage(body);
        const std::vector<uint8_t> bytes = body.Serialize(CBattleBody::Form::File);
        const CBattleBody kept = m_sample.battle.SerializeBattleData();
        // The capture begins after the state was written out, so its lines come from the load that
        // follows.
        LogCapture log;
        EXPECT_FALSE(m_sample.battle.ParseBattleData(bytes.data(), bytes.size(), true, false)) << c.what;
        // back() on an empty vector is undefined, so the failure message checks for lines first.
        EXPECT_TRUE(log.Reported(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back());
        ExpectSameState(kept, m_sample.battle.SerializeBattleData(), std::string("kept after ") + c.what);
    }
}

// The save is put together by hand, because SaveGame would fill in the header from the battle and
// could not give it wrong values. The body comes from the running test battle, while the header
// names stage 1 in round 3.
TEST_F(DamagedBattleTest, RefusesDamagedSavesAndKeepsTheBattle)
{
    m_sample.host.Start();
    CBattleSaveFile save;
    save.header.version = kBattleSaveVersion;
    save.header.battleMode = CEntityBattle::MODE_STAGE;
    save.header.battleId = 1;
    save.header.gameRound = 3;
    save.body = m_sample.battle.SerializeBattleData();
    // The battle has two countries with the indices 0 and 1, so a turn cursor of 2 and an owner
    // index of 2 are both the first value past the end.
    const struct {
        const char* what = nullptr;
        std::function<void(CBattleSaveFile&)> damage;
        const char* reason = nullptr;
    } cases[] = {
        {"a turn cursor beyond the countries", [](CBattleSaveFile& s) { s.header.turnCursor = 2; }, "turn of country"},
        {"a negative round", [](CBattleSaveFile& s) { s.header.gameRound = -1; }, "round -1"},
        {"a card target of no area",
         [](CBattleSaveFile& s) {
             // The two changes belong together: the country's record gets a 1 at offset 400 and
             // the list gets one entry, 5000, far beyond the 120 areas.
             PutI32(s.body.countries[0].data(), 400, 1);
             s.body.cardTargets = {5000};
         },
         "card target 5000"},
        {"an owner index past the countries", [](CBattleSaveFile& s) { s.body.owners[3] = 2; }, "country index 2"},
    };
    for (const auto& c : cases) {
        CBattleSaveFile damaged = save;
        c.damage(damaged);
        // Asserted so that the refusal below comes from the save's content and not from a file
        // that could not be written.
        ASSERT_TRUE(damaged.Save("campaign.sav"));
        const CBattleBody kept = m_sample.battle.SerializeBattleData();
        LogCapture log;
        EXPECT_FALSE(m_sample.battle.LoadSave("campaign.sav")) << c.what;
        EXPECT_TRUE(log.Reported(c.reason)) << c.what << ": " << (log.Lines().empty() ? "" : log.Lines().back());
        ExpectSameState(kept, m_sample.battle.SerializeBattleData(), std::string("kept after ") + c.what);
    }
}

// NewBattle merely names the battle, and the missing file shows when InitBattle tries to read it.
// A missing save is noticed one step earlier, by LoadGame itself.
TEST(EntityBattle, AMissingBattleFileOrSaveFailsTheSetUp)
{
    SampleBattle sample;
    LogCapture log;
    sample.battle.NewBattle(CEntityBattle::MODE_STAGE, 404);
    EXPECT_FALSE(sample.battle.InitBattle());
    EXPECT_TRUE(log.Reported("stage/stage404.btl"));
    EXPECT_FALSE(sample.battle.LoadGame("campaign.sav"));
}

// SaveGame returns true in the unwritten cases too: a battle that keeps no save is no failure.
// Whether it was saved can therefore be told from the file alone.
TEST(EntityBattle, OnlyBattlesThatKeepASaveAreSaved)
{
    const struct {
        const char* what = nullptr;
        int mode = 0;
        int id = 0;
        int round = 0;
        int tutorial = 0;
        bool written = false;
    } cases[] = {
        {"a campaign stage in round 1", 1, 1, 1, 0, true},
        {"a campaign stage before the first round", 1, 1, 0, 0, false},
        {"a campaign stage under a tutorial", 1, 1, 2, 1, false},
        {"a stage of another kind", 1, 201, 1, 0, false},
        {"the test battle", 5, 0, 1, 0, false},
        {"a conquest", 2, 1, 3, 0, true},
    };
    for (const auto& c : cases) {
        SampleBattle sample;
        sample.battle.NewBattle(c.mode, c.id);
        // Stage 201 has no battle file; its kind alone keeps it from being saved.
        if (c.id != 201) {
            ASSERT_TRUE(sample.battle.InitBattle()) << c.what;
        }
        // Set after InitBattle, so that setting up the battle cannot replace the values of the
        // case.
        sample.context.ints["GameRound"] = c.round;
        sample.context.ints["Tutorial"] = c.tutorial;
        EXPECT_TRUE(sample.battle.SaveGame("battle.sav")) << c.what;
        EXPECT_EQ(std::filesystem::exists(sample.folders.Document("battle.sav")), c.written) << c.what;
    }
}

// A save whose header holds but whose battle does not load leaves no battle: saving then writes
// nothing, so the save that failed is never replaced by an empty battle (past its round limit of 0).
TEST(EntityBattle, ABattleThatFailedToLoadIsNeverSaved)
{
    SampleBattle sample;
    ASSERT_TRUE(sample.New(CEntityBattle::MODE_STAGE, 2));
    sample.host.Start();
    ASSERT_TRUE(sample.battle.SaveGame("campaign.sav"));
    std::string bytes = ReadWholeFile(sample.folders.Document("campaign.sav"));
    // Half the file still holds the whole header but cuts the body short, so LoadGame succeeds and
    // InitBattle fails.
    bytes.resize(bytes.size() / 2);

    SampleBattle again;
    again.folders.WriteDocument("campaign.sav", bytes);
    ASSERT_TRUE(again.battle.LoadGame("campaign.sav")) << "the header holds";
    EXPECT_FALSE(again.battle.InitBattle());
    // A stage in round 4 would normally be written, so what holds the save back here is the failed
    // load and not the round.
    again.context.ints["GameRound"] = 4;
    EXPECT_TRUE(again.battle.SaveGame("campaign.sav"));
    // The cut bytes must still be there unchanged, although SaveGame reported success.
    EXPECT_EQ(ReadWholeFile(again.folders.Document("campaign.sav")), bytes);
}

TEST(EntityBattle, TheSaveHeaderNamesTheBattleAndItsCode)
{
    SampleBattle sample;
    ASSERT_TRUE(sample.New(CEntityBattle::MODE_STAGE, 2));
    sample.host.Start();
    ASSERT_TRUE(sample.battle.SaveGame("campaign.sav"));
    BattleSaveHeader header;
    ASSERT_TRUE(ReadBattleSaveHeader("campaign.sav", &header));
    EXPECT_EQ(header.battleMode, 1);
    EXPECT_EQ(header.battleId, 2);
    EXPECT_EQ(header.playerCountry, 1);
    EXPECT_EQ(header.gameRound, 1);
    EXPECT_EQ(header.gameOver, 0);
    // The year depends on when the test runs, so there is just a lower bound.
    EXPECT_GE(header.year, 2020);
    EXPECT_TRUE(sample.stage.CheckSaveCode(header.saveCode, 1, 2)) << "written under the battle's current code";
}

// Computer players that decide nothing; the maker notes the worlds it was given.
class IdlePlayers : public IBattleActions {
public:
    // Returning false means that there is no action to carry out, so the action is left unfilled.
    bool Think(int, int, BattleAction&) override { return false; }
    void Reset() override {}
};

TEST(EntityBattle, TheComputerPlayersAreMadeOverEveryWorldThatLoadsWhole)
{
    SampleBattle sample;
    std::vector<const CBattleWorld*> worlds;
    // The maker notes the world's address and returns new players, so the length of the list tells
    // how often it was called.
    sample.battle.SetComputerPlayers([&](CBattleWorld& world) -> std::unique_ptr<IBattleActions> {
        worlds.push_back(&world);
        return std::make_unique<IdlePlayers>();
    });
    ASSERT_EQ(worlds.size(), 1u) << "made at once over the running world";
    EXPECT_EQ(worlds.back(), &sample.battle.GetWorld());

    ASSERT_TRUE(sample.New(CEntityBattle::MODE_TEST, 0));
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds.back(), &sample.battle.GetWorld());
    // Kept to compare identity later: after the failed load it must be the very same object, not
    // an equal new one.
    const IBattleActions* players = sample.battle.GetComputerPlayers();
    EXPECT_NE(players, nullptr);

    LogCapture log;
    // Three bytes are far too few for a body, so parsing fails before a new world could take over.
    const uint8_t damaged[] = {1, 2, 3};
    EXPECT_FALSE(sample.battle.ParseBattleData(damaged, sizeof(damaged), true, false));
    EXPECT_EQ(worlds.size(), 2u) << "a body that fails keeps the running world and its players";
    EXPECT_EQ(sample.battle.GetComputerPlayers(), players);

    // An empty maker takes the present players away as well, instead of leaving them in place
    // until the next load.
    sample.battle.SetComputerPlayers(nullptr);
    EXPECT_EQ(sample.battle.GetComputerPlayers(), nullptr);
}

} // namespace
