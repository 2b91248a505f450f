// The headquarters in a real window, by clicks: roses given to a princess, a piece of equipment sold
// from the stores and another bought in the equipment shop, and the new-item pop-up of a stage won
// for the first time. Each step is waited for in the headquarters' save the game writes after it,
// and the restarted game finds what was spent gone once and what was bought or given kept.
#include "framework/battle/objects/UnitCountry.h"
#include "framework/data/DataSystem.h"
#include "framework/game/Game.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/EquipmentBank.h"
#include "framework/progress/EquipmentShop.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "framework/progress/PrincessBank.h"
#include "framework/progress/RecordFile.h"
#include "protobuf/Game.pb.h"
#include "tests/platform/linux/HeadlessStage.h"
// Last: it brings Xlib's macros.
#include "tests/platform/linux/DesignClick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace window_test;

// Design points (1440 x 900 in the 1280 x 800 window), from the layouts: the menu's campaign
// banner; the world map's princess and stores buttons; the first princess card's gift button; the
// stores' sell button and the equipment shop's button under it; the message box's confirm button;
// the equipment shop's buy button; the new-item pop-up's OK button.
constexpr DesignSpot kCampaignBanner{1150, 352};
constexpr DesignSpot kPrincessesButton{175, 834};
constexpr DesignSpot kStoresButton{400, 834};
constexpr DesignSpot kFirstPrincessGift{212, 582};
constexpr DesignSpot kSellButton{1230, 780};
constexpr DesignSpot kEquipmentShopButton{1230, 854};
constexpr DesignSpot kMessageBoxConfirm{825, 548};
constexpr DesignSpot kBuyButton{1006, 691};
constexpr DesignSpot kNewItemOk{720, 638};
// Parchment under a message box's text, open map without one.
constexpr DesignSpot kMessageBoxPaper{720, 495};

constexpr int kRose = 201;
constexpr int kRosesPerGift = 5;
// The corps' stock before the walk: the first princess held with the experience of six roses, so
// that five more raise her a level; roses; the stores' first slot a piece that sells for gold; the
// shop's first ware a piece sold for medals.
constexpr int kRosesAdded = 11;
constexpr int kRosesGivenBefore = 6;
constexpr int kPieceSold = 1;
constexpr int kPieceBought = 3;
constexpr int kOtherWare = 601;

// What the walk reads back from the headquarters' save while the game runs.
struct SavedCorps {
    bool read = false;
    int roses = 0;
    std::vector<int> equipment;
};

SavedCorps ReadSavedCorps(const std::string& documents)
{
    Game::ProtoBuf::HeadquarterArgs record;
    SavedCorps saved;
    if (RecordFile::Read(documents + "/headquarter.sav", record) != RecordFile::ReadResult::Ok)
        return saved;
    const Game::ProtoBuf::CorpsArgs& corps = record.corps();
    saved.read = true;
    for (const Game::ProtoBuf::ItemArgs& item : corps.items())
        saved.roses += item.id() == kRose ? item.count() : 0;
    saved.equipment.assign(corps.equipments().begin(), corps.equipments().end());
    return saved;
}

bool Holds(const std::vector<int>& pieces, int id)
{
    return std::find(pieces.begin(), pieces.end(), id) != pieces.end();
}

// What the stocked corps held, and the prices of the walk, from the settings.
struct Stock {
    int gold = 0;
    int medals = 0;
    int roses = 0;
    // A copy: the settings go with the kernel that stocked the corps.
    PrincessSetting princess;
    int experiencePerRose = 0;
    int soldFor = 0;
    int boughtFor = 0;
};

// Stocks the corps of the documents folder through the game's own banks and saves it: the first
// princess of the list with some experience, roses, a piece to sell, and a rotation of the shop
// whose first ware is a piece priced in medals.
void StockTheHeadquarters(const std::string& documents, Stock& stock)
{
    CHeadlessGame game(documents);
    CCorps* corps = CGame(game.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    const CDataSystem& data = *CDataSystem::FromKernel(game.Kernel());
    const std::vector<const PrincessSetting*> princesses = data.GetFirstLevelPrincessSettings();
    ASSERT_FALSE(princesses.empty());
    stock.princess = *princesses.front();
    ASSERT_EQ(corps->GetGeneralBank()->GetGeneral(stock.princess.generalId), nullptr)
        << "a princess whose general the corps owns takes no roses";
    ASSERT_TRUE(corps->GetPrincessBank()->AddPrincess(stock.princess.id));
    const int held = corps->GetPrincessBank()->GetPrincessIndexByGroup(stock.princess.type);
    ASSERT_GE(held, 0);
    ASSERT_FALSE(corps->GetPrincessBank()->GiveRoseToPrincess(held, kRosesGivenBefore))
        << "the roses given before keep her at her first level";
    ASSERT_GE(corps->GetItemBank()->AddItem(kRose, kRosesAdded), 0);
    stock.roses = corps->GetItemBank()->GetItemCount(kRose);

    ASSERT_EQ(corps->GetEquipmentBank()->GetNumEquipments(), 0) << "the piece sold fills the stores' first slot";
    ASSERT_GE(corps->GetEquipmentBank()->AddEquipment(kPieceSold), 0);
    const EquipmentSetting* sold = data.GetEquipmentSetting(kPieceSold);
    const EquipmentSetting* bought = data.GetEquipmentSetting(kPieceBought);
    ASSERT_TRUE(sold && bought);
    ASSERT_GT(sold->buyBackGold, 0);
    ASSERT_TRUE(bought->inShop && bought->costMedals > 0 && bought->recharge == 0);
    stock.soldFor = sold->buyBackGold;
    stock.boughtFor = bought->costMedals;
    const ItemSetting* rose = data.GetItemSetting(kRose);
    ASSERT_NE(rose, nullptr);
    stock.experiencePerRose = rose->princessExperience;

    // A rotation drawn ahead of the clock is kept as it is when the shop opens (the shop takes it
    // for a clock set back), so the wares stay these however long the machine takes to get there.
    Game::ProtoBuf::CorpsArgs rotation;
    rotation.mutable_equipmentshop()->set_refreshtime(int64_t(std::time(nullptr)) + 3600);
    rotation.mutable_equipmentshop()->add_ids(kPieceBought);
    rotation.mutable_equipmentshop()->add_ids(kOtherWare);
    corps->GetEquipmentShop()->Load(rotation);
    if (corps->GetMedal() < stock.boughtFor)
        corps->AddMedal(stock.boughtFor, 0);
    stock.gold = corps->GetGold();
    stock.medals = corps->GetMedal();
    SaveAll(game.Kernel());
}

// The first campaign's stage that brings a general on its first win, saved at the player's first
// turn with every computer country already beaten, so that ending the turn wins it.
void PrepareAStageAboutToBeWon(const std::string& documents)
{
    {
        CHeadlessGame game(documents);
        auto* stages = dynamic_cast<CEntityStage*>(game.Kernel().GetEntity("Stage"));
        ASSERT_NE(stages, nullptr);
        ASSERT_TRUE(stages->UnlockStage(kPlainStage));
        SaveAll(game.Kernel());
    }
    CStage stage(documents, kPlainStage);
    ASSERT_TRUE(stage.New());
    CEntityCountry& countries = stage.Battle().GetWorld().countries;
    for (int i = 0; i < countries.GetCountryCount(); ++i) {
        CUnitCountry* country = countries.GetCountry(i);
        if (country->IsAIControlled()) {
            country->SetDefeated(&stage.Player(), false);
            country->SetAnnouncedDefeated(true);
        }
    }
    // A battle is saved from its first round on.
    stage.Kernel().SetInt("GameRound", 1);
    ASSERT_TRUE(stage.Battle().SaveGame("campaign.sav"));
    ASSERT_TRUE(std::filesystem::is_regular_file(documents + "/campaign.sav"));
}

class HeadquartersWindow : public WindowSmoke {
protected:
    void Press(DesignSpot spot) { ClickDesign(m_display, m_window, spot); }
    // Waits until the headquarters' save the game wrote says the step was taken.
    void WaitForSave(const char* step, const std::function<bool(const SavedCorps&)>& taken)
    {
        ASSERT_TRUE(WaitFor(std::chrono::seconds(60), [&] {
            const SavedCorps saved = ReadSavedCorps(Documents());
            return saved.read && taken(saved);
        })) << step << "\n" << GameReport();
    }
    // From the menu to the world map, where the headquarters' buttons are: the one place the walks
    // go through the strategic map's opening.
    void OpenTheWorldMap()
    {
        ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
        // The banners slide in before they take clicks.
        Shown(90, "hq_menu");
        Press(kCampaignBanner);
        ASSERT_NO_FATAL_FAILURE(CloseVersionRewardClaim());
        Shown(120, "hq_world_map");
    }
};

TEST_F(HeadquartersWindow, GivesRosesSellsAndBuysFromTheWorldMapAndTheRestartedGameKeepsEachOnce)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    Stock stock;
    ASSERT_NO_FATAL_FAILURE(StockTheHeadquarters(Documents(), stock));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(OpenTheWorldMap());

    // Five roses to the first princess.
    Press(kPrincessesButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("princess screen: "));
    Shown(60, "hq_princesses");
    Press(kFirstPrincessGift);
    ASSERT_NO_FATAL_FAILURE(WaitForSave("the gift", [&](const SavedCorps& saved) {
        return saved.roses == stock.roses - kRosesPerGift;
    }));
    Shown(60, "hq_princess_given_roses");
    PressEscape();
    Shown(40, "hq_world_map_after_princesses");

    // The stores' first slot, selected as they open, sold after the box's confirmation.
    Press(kStoresButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("item bank: "));
    Shown(60, "hq_stores");
    Press(kSellButton);
    const Frame box = Shown(30, "hq_stores_sell_box");
    EXPECT_TRUE(IsPaperAt(box, int(kMessageBoxPaper.x / kDesignPerPoint), int(kMessageBoxPaper.y / kDesignPerPoint)))
        << "the sale asks first";
    Press(kMessageBoxConfirm);
    ASSERT_NO_FATAL_FAILURE(WaitForSave("the sale", [](const SavedCorps& saved) {
        return !Holds(saved.equipment, kPieceSold);
    }));
    Shown(40, "hq_stores_sold");

    // The shop's first ware, selected as it opens, bought for medals.
    Press(kEquipmentShopButton);
    ASSERT_NO_FATAL_FAILURE(WaitForLog("equipment shop: "));
    Shown(60, "hq_equipment_shop");
    Press(kBuyButton);
    ASSERT_NO_FATAL_FAILURE(WaitForSave("the purchase", [](const SavedCorps& saved) {
        return Holds(saved.equipment, kPieceBought);
    }));
    Shown(40, "hq_equipment_shop_bought");
    // The back key closes the shop, over the stores that now show the piece, then the stores.
    PressEscape();
    Shown(40, "hq_stores_with_the_piece_bought");
    PressEscape();
    Shown(40, "hq_world_map_again");
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    // After a restart: each change once.
    CHeadlessGame restarted(Documents());
    const CCorps* corps = CGame(restarted.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    EXPECT_EQ(corps->GetItemBank()->GetItemCount(kRose), stock.roses - kRosesPerGift);
    const PrincessSlot* princess = corps->GetPrincessBank()->FindPrincessByGroup(stock.princess.type);
    ASSERT_NE(princess, nullptr);
    ASSERT_NE(princess->setting, nullptr);
    // Six roses then five pass the first level's experience once.
    const int experience = (kRosesGivenBefore + kRosesPerGift) * stock.experiencePerRose;
    ASSERT_GE(experience, stock.princess.exp) << "the gift was meant to raise her a level";
    EXPECT_EQ(princess->setting->id, stock.princess.upgradeId);
    EXPECT_EQ(princess->exp, experience - stock.princess.exp);
    EXPECT_EQ(corps->GetGold(), stock.gold + stock.soldFor);
    EXPECT_EQ(corps->GetMedal(), stock.medals - stock.boughtFor);
    const CEquipmentBank& equipment = *corps->GetEquipmentBank();
    ASSERT_EQ(equipment.GetNumEquipments(), 1);
    EXPECT_EQ(equipment.GetEquipmentId(0), kPieceBought);
    const CEquipmentShop& shop = *corps->GetEquipmentShop();
    EXPECT_EQ(shop.GetPurchasedCount(kPieceBought), 1);
    ASSERT_EQ(shop.GetCommodityCount(), 1) << "the piece bought leaves the rotation";
    EXPECT_EQ(shop.GetCommodityId(0), kOtherWare);
}

TEST_F(HeadquartersWindow, AStageWonForTheFirstTimeAnnouncesItsGeneralWhoIsThereAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(FinishFirstTutorial());
    ASSERT_NO_FATAL_FAILURE(PrepareAStageAboutToBeWon(Documents()));
    int general = 0;
    int prizeGold = 0;
    int goldBefore = 0;
    {
        CHeadlessGame game(Documents());
        const StageSetting* stage = CDataSystem::FromKernel(game.Kernel())->GetStageSetting(kPlainStage);
        ASSERT_NE(stage, nullptr);
        general = stage->prizeGeneralId;
        prizeGold = stage->prizeGold;
        ASSERT_GT(general, 0) << "the stage brings a general";
        const CCorps* corps = CGame(game.Kernel()).GetPlayerCorps();
        ASSERT_NE(corps, nullptr);
        ASSERT_EQ(corps->GetGeneralBank()->GetGeneral(general), nullptr);
        goldBefore = corps->GetGold();
    }
    ASSERT_NO_FATAL_FAILURE(StartGame({"--save", "campaign.sav"}));
    ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
    // The saved battle opens over the menu, in the player's turn; its map never rests, so the
    // frames are counted. The end-turn button asks first while an army could still act; a click
    // the loading screen took is made again.
    ASSERT_NO_FATAL_FAILURE(WaitForLog("the saved battle 3 resumes in round 1"));
    for (int attempt = 1; attempt <= 3 && !OutputHas(Err(), "the battle is "); ++attempt) {
        Shown(30, "hq_stage_beaten_enemies");
        MoveTo(m_display, m_window, kEndTurnButton.first, kEndTurnButton.second);
        Click(m_display, Button1);
        XFlush(m_display);
        const Frame asked = Shown(20, "hq_stage_end_turn");
        if (IsPaperAt(asked, int(kMessageBoxPaper.x / kDesignPerPoint), int(kMessageBoxPaper.y / kDesignPerPoint)))
            Press(kMessageBoxConfirm);
        WaitFor(std::chrono::seconds(30), [&] { return OutputHas(Err(), "the battle is "); });
    }
    ASSERT_NO_FATAL_FAILURE(WaitForLog("the battle is won"));
    const std::string announced = "new-item pop-up: kind 0, id " + std::to_string(general) + "\n";
    ASSERT_NO_FATAL_FAILURE(WaitForLog(announced.c_str()));
    // At rest once its flourish has ended, when it may be closed.
    const Frame popup = Shown(120, "hq_new_general");
    Press(kNewItemOk);
    const Frame victory = Shown(40, "hq_victory_after_the_new_general");
    EXPECT_GE(ChangedInTheMiddle(popup, victory), 500) << "OK closed the pop-up";
    EXPECT_EQ(Mentions(Err(), "new-item pop-up: kind"), 1) << "one pop-up for the one new general";
    AskToClose(m_display, m_window);
    ExpectCleanExit();

    CHeadlessGame restarted(Documents());
    const CCorps* corps = CGame(restarted.Kernel()).GetPlayerCorps();
    ASSERT_NE(corps, nullptr);
    EXPECT_NE(corps->GetGeneralBank()->GetGeneral(general), nullptr) << "the general announced joined the corps";
    EXPECT_EQ(corps->GetGold(), goldBefore + prizeGold) << "the first win's gold, paid once";
    const auto* stages = dynamic_cast<CEntityStage*>(restarted.Kernel().GetEntity("Stage"));
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(stages->IsStagePassed(kPlainStage));
}

} // namespace
