// The trigger events and reinforcements of the sample stage 4 through the battle: the battle's
// start, the rounds, an army's death, a city's occupation, a defeat, and a save taken while a
// dialogue is shown.
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitCountry.h"
#include "tests/framework/battle/SampleBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int kStage = 4;

struct Cell {
    int column = 0;
    int row = 0;
};
// Stage 4: the player (country 1) holds its capital with an infantry army and a cavalry army
// beside it; the computer (country 2) holds the town nearest to it (whose occupation is trigger 5)
// and its own capital, with an army whose death is trigger 6 and one under a general; trigger 3
// brings two armies to one cell by the computer's capital.
constexpr Cell kCapital{2, 5};
constexpr Cell kCavalry{3, 6};
constexpr Cell kNearTown{4, 9};
constexpr Cell kDoomedArmy{7, 5};
constexpr Cell kGeneralsArmy{14, 5};
constexpr Cell kArrivals{14, 6};
class StageTriggersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.context.ints["PlayerCountryID"] = 1;
        ASSERT_TRUE(m.New(CEntityBattle::MODE_STAGE, kStage));
    }

    CBattleWorld& World() { return m.battle.GetWorld(); }
    CUnitArea& Area(Cell cell) { return *World().map.GetAreaByCell(cell.column, cell.row); }
    CUnitCountry& Player() { return *World().countries.FindCountry(1); }
    CUnitCountry& Enemy() { return *World().countries.FindCountry(2); }
    bool Fired(int id) { return World().triggerEvents.FindTrigger(id)->IsFired(); }
    int Round() const { return m.context.QueryInt("GameRound"); }
    bool Noticed(const std::string& notice) const
    {
        const std::vector<std::string>& notices = m.host.GetNotices();
        return std::find(notices.begin(), notices.end(), notice) != notices.end();
    }
    // Ends the player's turns until the player's turn of the round.
    void RunToRound(int round)
    {
        while (Round() < round)
            ASSERT_TRUE(m.host.EndPlayerTurn());
    }
    std::vector<const CUnitArmy*> EnemyArmies()
    {
        std::vector<const CUnitArmy*> armies;
        for (const CUnitArea* area : Enemy().GetAreas()) {
            if (area->GetArmy())
                armies.push_back(area->GetArmy());
        }
        return armies;
    }

    SampleBattle m;
};

TEST_F(StageTriggersTest, TheBattleStartsWithABriefingAndTheRoundsBringTheirEvents)
{
    ASSERT_TRUE(m.host.Start());
    EXPECT_TRUE(Noticed("dialogue 7"));
    EXPECT_TRUE(Fired(1));
    EXPECT_TRUE(Fired(2)) << "the briefing's supplies follow once it is read";
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    const int city = World().map.GetGrid().GetAreaID(kCapital.column, kCapital.row);
    const CEntityReinforcement& lists = World().reinforcements;

    RunToRound(3);
    EXPECT_EQ(lists.FindAreaList(city)->GetRecord(0)->round, 3) << "the city's recruits wait while not called";
    EXPECT_FALSE(Fired(3));
    EXPECT_EQ(EnemyArmies().size(), 2u);
    RunToRound(4);
    EXPECT_TRUE(Noticed("dialogue 8")) << "at the enemy's turn of round 3";
    EXPECT_TRUE(Fired(4));
    ASSERT_NE(Area(kArrivals).GetArmy(), nullptr);
    EXPECT_EQ(Area(kArrivals).GetOwner(), &Enemy());
    const std::vector<const CUnitArmy*> armies = EnemyArmies();
    EXPECT_EQ(armies.size(), 4u) << "two arrive, one beside the other";
    for (const CUnitArmy* army : armies)
        EXPECT_EQ(army->GetAIMode(), 3);

    // The player calls up the city's recruits, which wait for round 4 now.
    ASSERT_TRUE(Player().ExecuteCommand({BattleCommand::RECRUIT, city, city, 1, 0, BattleCommand::RECRUIT_AREA_LIST},
                                        true, false));
    ASSERT_NE(Area(kCapital).GetArmy(), nullptr);
    EXPECT_EQ(Area(kCapital).GetArmy()->GetLevel(), 2);
    EXPECT_EQ(lists.FindAreaList(city)->GetCount(), 0);

    EXPECT_FALSE(Fired(8));
    RunToRound(5);
    EXPECT_TRUE(Fired(8)) << "the capital held to round 5";
}

TEST_F(StageTriggersTest, DeathOccupationAndDefeatFireFromTheMoves)
{
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());

    EXPECT_TRUE(Area(kDoomedArmy).DamageArmy(100000, &Player()));
    EXPECT_TRUE(Noticed("dialogue 10"));
    EXPECT_EQ(Area(kGeneralsArmy).GetArmy()->GetMorale(), -3) << "the fallen army's country loses heart";
    EXPECT_EQ(World().triggerEvents.GetPendingTriggerId(), 9);
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    EXPECT_TRUE(Fired(9));
    EXPECT_GE(Area(kDoomedArmy).GetFireLevel(), 1) << "the dialogue closed and the chain went on";

    std::unique_ptr<CUnitArmy> cavalry = Area(kCavalry).ClearArmy();
    CUnitArmy& taker = *cavalry;
    Area(kNearTown).ArriveArmy(std::move(cavalry), true);
    EXPECT_EQ(Area(kNearTown).GetOwner(), &Player());
    EXPECT_TRUE(Noticed("dialogue 9"));
    EXPECT_EQ(taker.GetMorale(), 1);
    EXPECT_EQ(Area(kNearTown).GetOccupationTrigger(), 0);

    const int knowledge = Player().GetKnowledge();
    Enemy().SetDefeated(&Player(), true);
    EXPECT_TRUE(Fired(7));
    EXPECT_EQ(Player().GetKnowledge(), knowledge + 50);
}

TEST_F(StageTriggersTest, ASaveTakenWhileADialogueIsShownGoesOnWithItsTrigger)
{
    ASSERT_TRUE(m.host.Start());
    ASSERT_TRUE(m.host.RunToPlayerTurn());
    ASSERT_TRUE(Area(kDoomedArmy).DamageArmy(100000, &Player()));
    ASSERT_EQ(World().triggerEvents.GetPendingTriggerId(), 9);
    EXPECT_EQ(m.battle.SerializeBattleData().header.pendingTriggerId, 9);
    ASSERT_TRUE(m.battle.SaveGame("campaign.sav"));

    SampleBattle second;
    std::filesystem::copy_file(m.folders.Document("campaign.sav"), second.folders.Document("campaign.sav"));
    ASSERT_TRUE(second.battle.LoadGame("campaign.sav"));
    ASSERT_TRUE(second.battle.InitBattle());
    const CBattleWorld& loaded = second.battle.GetWorld();
    EXPECT_TRUE(loaded.triggerEvents.FindTrigger(9)->IsFired());
    EXPECT_EQ(loaded.triggerEvents.GetPendingTriggerId(), 0);
    EXPECT_GE(loaded.map.GetAreaByCell(kDoomedArmy.column, kDoomedArmy.row)->GetFireLevel(), 1);
    EXPECT_EQ(second.battle.SerializeBattleData().header.pendingTriggerId, 0);
}

} // namespace
