// What a battle works out once its battle file or save is read, which neither of them stores: the
// outer buildings of its cities, the marks of structures still being built, the armies that are
// flanked or surrounded; and the player's country of an expedition.
#include "framework/battle/file/BattleSaveFile.h"
#include "framework/battle/file/RecordBytes.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace RecordBytes;

// Blue's city at (3, 2) with, on cells linked to it, a stable, a wonder still being built (its
// construction army has two rounds left) and a defence tower. Red's army at (7, 3) is ringed by
// blue's; red's army at (9, 8) has blue's above and below it.
constexpr const char* kPosition = R"({"map": 1, "mapSource": "riverbend", "victory": 1, "roundLimit": 30,
  "countries": [{"id": 1, "setting": 1, "ai": false, "side": 1, "defeatRule": 1},
                {"id": 2, "setting": 2, "ai": true, "side": 2, "defeatRule": 1}],
  "buildings": [{"cell": [3, 2], "building": 1, "owner": 1},
                {"cell": [4, 2], "building": 11, "owner": 1},
                {"cell": [2, 2], "building": 41, "wonder": 1, "owner": 1}],
  "armies": [{"cell": [2, 2], "kind": 42, "owner": 1, "level": 1, "constructionRounds": 2},
             {"cell": [3, 3], "kind": 38, "owner": 1, "level": 1},
             {"cell": [7, 3], "kind": 1, "owner": 2, "level": 1},
             {"cell": [7, 2], "kind": 1, "owner": 1, "level": 1},
             {"cell": [8, 3], "kind": 1, "owner": 1, "level": 1},
             {"cell": [8, 4], "kind": 1, "owner": 1, "level": 1},
             {"cell": [7, 4], "kind": 1, "owner": 1, "level": 1},
             {"cell": [6, 4], "kind": 1, "owner": 1, "level": 1},
             {"cell": [6, 3], "kind": 1, "owner": 1, "level": 1},
             {"cell": [9, 8], "kind": 1, "owner": 2, "level": 1},
             {"cell": [9, 7], "kind": 1, "owner": 1, "level": 1},
             {"cell": [9, 9], "kind": 1, "owner": 1, "level": 1}]})";

// The position as a new battle, or as a battle continued from a save of it (written by one game
// and read by another).
class BattleSetUpTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        m_new = std::make_unique<SampleBattle>();
        ASSERT_TRUE(m_new->FromDescription(kPosition));
        if (!GetParam())
            return;
        CBattleSaveFile save;
        save.header.version = kBattleSaveVersion;
        save.header.battleMode = CEntityBattle::MODE_STAGE;
        save.header.battleId = 1;
        save.header.gameRound = 1;
        save.body = m_new->battle.SerializeBattleData();
        ASSERT_TRUE(save.Save("campaign.sav"));
        const std::filesystem::path written = m_new->folders.Document("campaign.sav");
        m_loaded = std::make_unique<SampleBattle>();
        std::filesystem::copy_file(written, m_loaded->folders.Document("campaign.sav"));
        ASSERT_TRUE(m_loaded->battle.LoadGame("campaign.sav"));
        ASSERT_TRUE(m_loaded->battle.InitBattle());
    }

    CEntityBattle& Battle() const { return (m_loaded ? *m_loaded : *m_new).battle; }
    CUnitArea& Area(int column, int row) const { return *Battle().GetWorld().map.GetAreaByCell(column, row); }
    CUnitCountry& Blue() const { return *Battle().GetWorld().countries.GetCountry(0); }

private:
    std::unique_ptr<SampleBattle> m_new;
    std::unique_ptr<SampleBattle> m_loaded;
};

TEST_P(BattleSetUpTest, ACityCountsTheStructuresAroundIt)
{
    const CUnitBuilding* city = Area(3, 2).GetBuilding();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->GetOuterBuildingCount(), 3) << "the stable, the wonder and the tower";
    EXPECT_EQ(city->CountOuterBuildingsOfType(CUnitBuilding::TYPE_WONDER), 1);
}

TEST_P(BattleSetUpTest, AWonderStillBeingBuiltCannotBeUsed)
{
    const CUnitBuilding* wonder = Area(2, 2).GetBuilding();
    ASSERT_NE(wonder, nullptr);
    ASSERT_EQ(wonder->GetWonderID(), 1);
    EXPECT_TRUE(wonder->IsUnderConstruction());
    EXPECT_FALSE(Blue().CanUseWonder(1));
}

TEST_P(BattleSetUpTest, FlankedAndSurroundedArmiesFightWithTheirMoralePenalty)
{
    EXPECT_EQ(Area(7, 3).GetArmy()->GetMoralePenalty(), 2) << "surrounded";
    EXPECT_EQ(Area(9, 8).GetArmy()->GetMoralePenalty(), 1) << "flanked";
    EXPECT_EQ(Area(9, 7).GetArmy()->GetMoralePenalty(), 0);
}

INSTANTIATE_TEST_SUITE_P(NewAndContinued, BattleSetUpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FromItsSave" : "FromItsBattleFile";
                         });

TEST(BattleSetUp, AnExpeditionsPlayerCountryComesFromTheExpeditionRecord)
{
    // Kestria (3) with its first tier of country technology done (the second option) and the
    // roads being researched for two more rounds.
    SampleBattle sample;
    CBattleBody::CountryRecord& expedition = sample.battle.GetExpeditionCountryRecord();
    PutI32(expedition.data(), 4, 3);
    PutI32(expedition.data(), 44, 1);
    PutI32(expedition.data(), 48, 5104);
    PutI32(expedition.data(), 52, 2);
    PutU16(expedition.data(), 56, 2);
    sample.battle.NewBattle(CEntityBattle::MODE_EXPEDITION, 1);
    ASSERT_TRUE(sample.battle.InitBattle());

    CEntityCountry& countries = sample.battle.GetWorld().countries;
    const CUnitCountry* player = countries.GetPlayerCountry();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetSettingId(), 3);
    EXPECT_EQ(player->GetCountryTech().GetTiersCompleted(), 1);
    EXPECT_EQ(player->GetCountryTech().GetTierChoice(1), 2);
    EXPECT_EQ(player->GetCountryTech().GetResearchId(), 5104);
    EXPECT_EQ(player->GetCountryTech().GetRoundsLeft(), 2);
    EXPECT_EQ(player->GetMaterial(), 400) << "the rest of the record is the battle file's";
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        if (countries.GetCountry(i) != player) {
            EXPECT_NE(countries.GetCountry(i)->GetSettingId(), 3) << "only the player's country changes";
        }
    }
}

} // namespace
