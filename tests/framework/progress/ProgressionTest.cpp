/*
 * Checks how stages, campaigns, achievements, purchases and domination work together under one
 * progression, using small tables in which a single won stage sets off a whole chain. Winning
 * stage 1 unlocks a stage and a campaign, advances an achievement and, after a state refresh,
 * shows a city that can hold missions. Prizes are checked both in the returned structures and in
 * the shared corps. Time comes from context.serverTime or from an argument, so tests move the
 * clock by hand. The later tests save, reset and load the progression, or feed it handmade
 * records.
 */
#include "framework/progress/EntityAchievement.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityPurchase.h"
#include "framework/progress/EntityStage.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/ItemBank.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Game::ProtoBuf::ProgressArgs;

// 2026-03-10 23:59:00 UTC.
constexpr int64_t kEveningUtc = 1773187140;

// Stage 1 leads to stage 2 and opens campaign 3, whose city 101 joins the domination map beside
// four cities shown from the start; campaign 3 allows two missions at a time.
FixtureTables ProgressionTables()
{
    FixtureTables tables = StandardTables();
    tables["json/StageSettings.json"] = R"([
        {"Id": 1, "Type": 1, "FollowId": 2, "UnlockCampaign": [3], "AchievementType": 3, "PrizeGold": 105,
         "PrizeMedals": 10, "PrizeItemId": [301, 2]},
        {"Id": 2, "Type": 1}, {"Id": 7, "Type": 1}, {"Id": 9, "Type": 1},
        {"Id": 30, "Type": 1, "ParentId": 101, "UnlockedGeneralId": 3, "SellOff": 80}])";
    tables["json/CampaignSettings.json"] = R"([{"Id": 1, "StageId": [1]}, {"Id": 2, "StageId": [7]},
        {"Id": 3, "StageId": [9], "UnlockTaskNum": 2, "UnlockCityId": 101, "RandomTask": [1], "Chance": [1]}])";
    tables["json/CitySettings.json"] = R"([{"Id": 101, "FunctionType": 130},
        {"Id": 102, "Visible": true, "FunctionType": 130}, {"Id": 103, "Visible": true, "FunctionType": 130},
        {"Id": 104, "Visible": true, "FunctionType": 130}, {"Id": 105, "Visible": true, "FunctionType": 130}])";
    // Achievement 2 has the same type as achievement 1, a lower target and no initial visibility,
    // so it can finish while still hidden and come up already finished when achievement 1 is
    // closed.
    tables["json/AchievementSettings.json"] = R"([
        {"Id": 1, "Type": 3, "Num": 3, "InitVisible": true, "UnlockId": 2, "PrizeGold": 50},
        {"Id": 2, "Type": 3, "Num": 1}])";
    // Level 1 has two seats, so a mission needs two generals, and a Time of 60 makes it last 3600
    // seconds on the server clock.
    tables["json/MissionLevelSettings.json"] = R"([{"Id": 1, "Time": 60, "Seat": [2, 2],
        "ExtendBattleAbility": [10, 10], "GeneralLv": [1, 1], "SkillLv": [1, 1], "PrizeGold": 100,
        "PrizeMedals": 5, "PrizeArmyExp": 40, "PrizeItemNum": [301, 1]}])";
    tables["json/MissionTypeSettings.json"] = R"([{"Id": 1, "SkillType": [1]}])";
    tables["json/PaySettings.json"] = R"([{"Id": 1, "Medals": 60}, {"Id": 15},
        {"Id": 16, "Medals": 100, "DailyMedals": 20, "PrizeGeneralId": 3}])";
    return tables;
}

class ProgressionTest : public ::testing::Test {
protected:
    ProgressionTest()
    {
        context.corps = &corps;
        corps.Init(&context, true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(context));
    }
    // Entities are released here, while the context and the corps they work on are still alive.
    ~ProgressionTest() override { kernel.ReleaseAllEntities(); }

    static CKernelRegistration Timers()
    {
        CKernelRegistration registration;
        registration.AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); });
        return registration;
    }
    // The name and the type must match and the entity must be in the kernel, because the cast
    // result is dereferenced unchecked.
    template <typename Store> Store& store(const char* name) { return *dynamic_cast<Store*>(kernel.GetEntity(name)); }
    CEntityProgress& progress() { return store<CEntityProgress>("Progress"); }
    CEntityStage& stages() { return store<CEntityStage>("Stage"); }
    CEntityCampaign& campaigns() { return store<CEntityCampaign>("Campaign"); }
    CEntityAchievement& achievements() { return store<CEntityAchievement>("Achievement"); }
    CEntityPurchase& purchases() { return store<CEntityPurchase>("Purchase"); }
    CEntityDomination& domination() { return store<CEntityDomination>("Domination"); }
    // Returns bytes rather than a message so that two saves can be compared exactly, including the
    // order of rows.
    std::string Saved()
    {
        ProgressArgs record;
        progress().Save(record);
        return record.SerializeAsString();
    }
    // A fatal assertion leaves only the function it stands in. If parsing fails here, the load is
    // skipped but the calling test carries on, already marked as failed.
    void Reload(const std::string& bytes)
    {
        ProgressArgs record;
        ASSERT_TRUE(record.ParseFromString(bytes));
        progress().Load(record);
    }

    // Keep kernel last: members are destroyed in reverse order, so it goes before the corps and
    // the context.
    CTestGameContext context{ProgressionTables()};
    CCorps corps;
    CKernel kernel{Timers()};
};

TEST_F(ProgressionTest, AWonStagePaysTheDifferenceUnlocksWhatFollowsAndAdvancesAchievements)
{
    EXPECT_TRUE(campaigns().IsCampaignUnlocked(1));
    EXPECT_TRUE(campaigns().IsCampaignUnlocked(2));
    // Campaign 3 is the one that stage 1 lists under UnlockCampaign, so it has to stay closed
    // until that stage is won.
    EXPECT_FALSE(campaigns().IsCampaignUnlocked(3));
    ASSERT_TRUE(stages().IsStageUnlocked(1)) << "a first campaign opens with its first stage";

    const int gold = corps.GetGold();
    const int medals = corps.GetMedal();
    // The same prize object is passed to all three calls. Each call must overwrite it: the 10
    // medals of the second win read 0 again after the third.
    BattlePrize prize;
    stages().CompleteStage(1, 1, prize);
    EXPECT_EQ(prize.gold, 105);
    // One star pays gold only. The medals and items wait for the second star, which the next win
    // reaches.
    EXPECT_EQ(prize.medals, 0);
    EXPECT_TRUE(prize.items.empty());
    EXPECT_TRUE(stages().IsStageUnlocked(2)) << "the follow-up stage";
    EXPECT_TRUE(campaigns().IsCampaignUnlocked(3));
    EXPECT_TRUE(stages().IsStageUnlocked(9)) << "the new campaign's first stage";
    EXPECT_EQ(achievements().GetAchievement(1)->step, 1);

    stages().CompleteStage(1, 3, prize);
    // A tenth of 105 in whole numbers is 10, so the two wins together bring 115 gold.
    EXPECT_EQ(prize.gold, 10) << "a repeat pays a tenth";
    EXPECT_EQ(prize.medals, 10) << "two stars reached for the first time";
    ASSERT_EQ(prize.items.size(), 1u);
    EXPECT_EQ(prize.items[0], std::make_pair(301, 2));
    EXPECT_EQ(corps.GetGold(), gold + 115);
    EXPECT_EQ(corps.GetMedal(), medals + 10);
    EXPECT_EQ(stages().GetStage(1)->stars, 3);
    // The target of 3 is met after only two wins, with one and three stars, so the step does not
    // simply count wins.
    EXPECT_EQ(achievements().GetAchievement(1)->status, CEntityAchievement::STATUS_FINISHED);
    // Achievement 2 needs only 1 and is finished too, but it is hidden and therefore not counted
    // yet.
    EXPECT_EQ(context.QueryInt("FinishedAchievements"), 1);

    stages().CompleteStage(1, 2, prize);
    EXPECT_EQ(prize.gold, 10);
    EXPECT_EQ(prize.medals, 0);
    EXPECT_EQ(stages().GetStage(1)->stars, 3) << "stars never go down";

    context.serverTime = int64_t(1) << 33;
    // Closing returns the id of the successor it reveals, or 0 if there was nothing to close. The
    // time is set to 2^33 first, which would not fit in 32 bits.
    EXPECT_EQ(achievements().CloseAchievement(1), 2);
    EXPECT_EQ(achievements().GetAchievement(1)->closeTime, int64_t(1) << 33) << "a close time after 2038";
    EXPECT_EQ(context.QueryInt("FinishedAchievements"), 1) << "the successor had finished unseen";
    EXPECT_TRUE(achievements().GetAchievement(2)->visible);
    EXPECT_FALSE(achievements().GetAchievement(1)->visible);
    EXPECT_EQ(achievements().CloseAchievement(1), 0) << "closed already: nothing paid again";
    // The total is 105 for the first win, 10 for each of the two repeats and 50 for the
    // achievement, paid once although it was closed twice.
    EXPECT_EQ(corps.GetGold(), gold + 105 + 10 + 10 + 50);
}

TEST_F(ProgressionTest, TheDailyRewardPaysOnceALocalDayToTheOwnerWhateverTheZoneDoes)
{
    const char* zone = std::getenv("TZ");
    // The value is copied because the setenv calls below may invalidate the string getenv
    // returned. Afterwards the pointer only tells whether TZ was set at all.
    const std::string oldZone = zone ? zone : "";
    int medals = 0;
    EXPECT_FALSE(purchases().RefreshDailyReward(kEveningUtc, medals)) << "the pack was never bought";
    purchases().AddProductCount(CEntityPurchase::DAILY_REWARD_PRODUCT);
    // Read after the pack is added, so the later comparison covers nothing but the daily payments.
    const int start = corps.GetMedal();
    // The cases run in order and build on each other: a day is paid only if its local date is
    // later than the last one paid. In POSIX zone strings the sign counts westward, so PST8 is
    // eight hours behind UTC and JST-9 nine ahead. One hour after the start it is 00:59 on the
    // 11th in UTC but 16:59 on the 10th in PST8, hence no payment.
    struct {
        const char* zone = nullptr;
        int64_t time = 0;
        bool paid = false;
    } const cases[] = {
        {"UTC0", kEveningUtc, true},                // 23:59 on the 10th
        {"UTC0", kEveningUtc + 30, false},          // the same evening
        {"UTC0", kEveningUtc + 61, true},           // one second past local midnight
        {"PST8", kEveningUtc + 3600, false},        // a zone moved back: the 10th again, already paid
        {"JST-9", kEveningUtc + 7200, false},       // the 11th there too
        {"JST-9", kEveningUtc + 15 * 3600 + 61, true}, // past midnight in Tokyo: the 12th
        {"UTC0", kEveningUtc + 15 * 3600 + 120, false}, // still the 11th here
        {"UTC0", kEveningUtc - 86400 * 3, false},   // a clock set back
    };
    int paid = 0;
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        // The C library takes over the changed TZ with this call; without it local dates could
        // still follow the previous zone.
        tzset();
        EXPECT_EQ(purchases().RefreshDailyReward(c.time, medals), c.paid) << c.zone << " " << c.time;
        // Three of the eight cases pay 20 medals each, 60 in all.
        paid += c.paid ? 20 : 0;
    }
    EXPECT_EQ(corps.GetMedal(), start + paid);
    purchases().AddProductCount(CEntityPurchase::DAILY_REWARD_PRODUCT);
    EXPECT_TRUE(purchases().HasDailyRewardProduct()) << "a second delivery does not switch the reward off";
    // One second past midnight on the 13th in UTC, the zone of the last case. The last day paid
    // was the 12th, in Tokyo, so a new reward is due.
    context.serverTime = kEveningUtc + 2 * 86400 + 61;
    EXPECT_TRUE(purchases().CanGetDailyReward()) << "a new day waits";
    EXPECT_TRUE(purchases().RefreshDailyReward(context.serverTime, medals));
    EXPECT_FALSE(purchases().CanGetDailyReward()) << "taken";
    // The zone belongs to the whole process, so it is put back for the tests that follow. A
    // variable that was unset is removed rather than set to an empty string.
    if (zone)
        setenv("TZ", oldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ProgressionTest, GiftsAreDeliveredOnceAndTheOlderLayoutReadsWithOrWithoutAGeneral)
{
    std::vector<int> delivered;
    const auto deliver = [&delivered](int id) { delivered.push_back(id); };
    // Bit n stands for product n + 1: bits 14 and 15 are products 15 and 16, and bit 0 is product
    // 1.
    const int giftBits = (1 << 14) | (1 << 15) | 1;
    purchases().ApplyGifts(giftBits, deliver);
    // The same bits arrive a second time and must deliver nothing, because the products are
    // already counted.
    purchases().ApplyGifts(giftBits, deliver);
    EXPECT_EQ(delivered, (std::vector<int>{15, 16})) << "product 1 gives medals: never a gift; none twice";
    EXPECT_EQ(purchases().GetProductCount(16), 1);

    // The older layout keeps purchases among the conquest save codes: rows 15 and 16 hold product
    // counts, and row 101 holds the year of the last rewarded day.
    ProgressArgs older;
    for (const auto& [id, value] : {std::pair{15, 1}, {16, 1}, {101, 124}, {102, 5}, {103, 20}}) {
        Game::ProtoBuf::ConquestSaveCode* row = older.add_conquestsavecodes();
        row->set_id(id);
        row->set_savecode(value);
    }
    progress().Load(older);
    EXPECT_EQ(purchases().GetProductCount(16), 1);
    EXPECT_EQ(purchases().GetRewardedDay().year, 124);
    EXPECT_NE(corps.GetGeneralBank()->GetGeneral(3), nullptr) << "the pack's general joins";

    // This table lists product 16 without a PrizeGeneralId. The store is built directly, outside
    // the kernel, and its context is declared first so that it outlives the store.
    CTestGameContext noGeneral{[] {
        FixtureTables tables = ProgressionTables();
        tables["json/PaySettings.json"] = R"([{"Id": 16, "DailyMedals": 20}])";
        return tables;
    }()};
    CEntityPurchase purchase(noGeneral);
    purchase.Load(older);
    EXPECT_EQ(purchase.GetProductCount(16), 1) << "a pack without a general reads without stopping";
}

TEST_F(ProgressionTest, DominationCitiesOpenWithCampaignsAndMissionsRunOnTheClock)
{
    BattlePrize prize;
    stages().CompleteStage(1, 1, prize);
    // Opening the campaign does not show the city by itself; RefreshState carries the campaign and
    // stage results over to the domination map.
    domination().RefreshState();
    ASSERT_TRUE(domination().GetCity(101)->visible) << "campaign 3 shows its city";
    EXPECT_TRUE(stages().IsStageUnlocked(30)) << "a visible city opens its first stage";
    EXPECT_EQ(domination().GetDominationGeneral(3)->status, 0) << "offered once the city's stage is won";
    stages().CompleteStage(30, 1, prize);
    domination().RefreshState();
    EXPECT_EQ(domination().GetDominationGeneral(3)->status, 1);
    EXPECT_EQ(domination().GetDominationGeneral(3)->discount, 80);
    // The general's status goes from 0 to 1 when stage 30 is won and the state refreshed, and to 2
    // as soon as the corps holds the general, with no refresh in between.
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(3), nullptr);
    EXPECT_EQ(domination().GetDominationGeneral(3)->status, 2) << "the corps holds the general";

    const int64_t now = int64_t(1) << 32;
    domination().RefreshMissions(now);
    std::vector<CDominationCity*> cities;
    ASSERT_EQ(domination().GetMissionCities(&cities), 5);
    int drawn = 0;
    for (const CDominationCity* city : cities) {
        // A drawn city is recognized by a functionType one above MISSION_FUNCTION. The comparison
        // adds 0 or 1, and all five cities get the refresh time whether drawn or not.
        drawn += city->functionType == CEntityDomination::MISSION_FUNCTION + 1;
        EXPECT_EQ(city->lastRefreshedTime, now);
    }
    EXPECT_EQ(drawn, 2) << "as many as the highest campaign allows";
    // One second short of the interval nothing may be drawn again, so the times stay at now.
    domination().RefreshMissions(now + CEntityDomination::REFRESH_SECONDS - 1);
    for (const CDominationCity* city : cities)
        EXPECT_EQ(city->lastRefreshedTime, now) << "not twelve hours yet";

    CDominationCity* first = nullptr;
    CDominationCity* second = nullptr;
    for (CDominationCity* city : cities) {
        // The conditional picks the variable to assign: the first city with a mission goes to
        // first, the next to second. This relies on exactly two cities having been drawn.
        if (city->missionLevelId != 0)
            (first ? second : first) = city;
    }
    ASSERT_TRUE(first && second);
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(1), nullptr);
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
    // Generals 1 and 2 are owned and the level has two seats, so each list breaks one rule. The
    // valid start below shows that a refusal leaves the city free.
    struct {
        const char* what = nullptr;
        std::vector<int> generals;
    } const refused[] = {{"a seat left empty", {1}}, {"one general twice", {1, 1}}, {"a general not owned", {1, 4}}};
    for (const auto& c : refused)
        EXPECT_FALSE(domination().StartMission(*first, c.generals)) << c.what;
    context.serverTime = now;
    ASSERT_TRUE(domination().StartMission(*first, {1, 2}));
    EXPECT_FALSE(domination().StartMission(*second, {1, 2})) << "on a mission already";

    CRewardInfo reward;
    // The mission began at now. At 3599 seconds it must be refused and at 3600 accepted, so the
    // limit itself counts as finished.
    context.serverTime = now + 3599;
    EXPECT_FALSE(domination().FinishMission(*first, reward));
    const int gold = corps.GetGold();
    context.serverTime = now + 3600;
    ASSERT_TRUE(domination().FinishMission(*first, reward));
    // The gold is checked as a range, from the table's 100 up to 250, and the corps must receive
    // exactly the amount reported.
    EXPECT_GE(reward.gold, 100);
    EXPECT_LE(reward.gold, 250);
    EXPECT_EQ(corps.GetGold(), gold + reward.gold);
    EXPECT_EQ(reward.medals, 5);
    EXPECT_EQ(first->functionType, 0);
    EXPECT_FALSE(first->isBusy);
}

TEST_F(ProgressionTest, AFullRecordRoundTripsByteForByte)
{
    // A time beyond 32 bits, so that a field stored too narrowly would show up as a difference
    // after loading.
    context.serverTime = (int64_t(1) << 33) + 7;
    BattlePrize prize;
    stages().CompleteStage(1, 3, prize);
    achievements().CloseAchievement(1);
    stages().SetStageAreaResFinished(2, 17);
    stages().NewSaveCode(CEntityStage::MODE_CONQUEST, 3);
    purchases().AddProductCount(16);
    int medals = 0;
    purchases().RefreshDailyReward(context.serverTime, medals);
    domination().RefreshState();
    domination().RefreshMissions(context.serverTime);
    // Which cities get a mission is up to the draw, so the loop looks for one and starts only the
    // first it finds. Generals 1 and 2 are then away, which the last check counts after the
    // reload.
    for (int id : {102, 103, 104, 105, 101}) {
        if (domination().GetCity(id)->missionLevelId != 0) {
            ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(1), nullptr);
            ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
            ASSERT_TRUE(domination().StartMission(*domination().GetCity(id), {1, 2}));
            break;
        }
    }

    const std::string bytes = Saved();
    // The reset comes before loading, so that matching bytes can only come from the record and not
    // from state left in the stores.
    progress().Reset();
    Reload(bytes);
    EXPECT_EQ(Saved(), bytes);
    EXPECT_TRUE(stages().IsStageAreaResFinished(2, 17)) << "a taken resource stays taken";
    EXPECT_EQ(achievements().GetAchievement(1)->closeTime, context.serverTime);
    // The exact second of the reward has to survive the save, not just its day.
    EXPECT_EQ(purchases().GetRewardedTime(), context.serverTime);
    std::vector<int> onMission;
    EXPECT_EQ(domination().GetGeneralsOnMission(onMission), 2);
}

TEST_F(ProgressionTest, SaveCodesNeverRepeatAcrossRuns)
{
    // The clock stands still for the whole test, so codes can differ only if the store also takes
    // account of those it has already given out.
    context.serverTime = CEntityStage::CODE_EPOCH + 500;
    stages().NewSaveCode(CEntityStage::MODE_CONQUEST, 1);
    const int first = stages().GetSaveCode(CEntityStage::MODE_CONQUEST, 1);
    stages().NewSaveCode(CEntityStage::MODE_CONQUEST, 1);
    const int second = stages().GetSaveCode(CEntityStage::MODE_CONQUEST, 1);
    EXPECT_NE(first, second) << "two battles in one second";
    // Only the newest code of a mode and id is valid; drawing the second one retires the first.
    EXPECT_FALSE(stages().CheckSaveCode(first, CEntityStage::MODE_CONQUEST, 1));

    // The next run starts within the same second, from the saved progress.
    const std::string bytes = Saved();
    progress().Reset();
    Reload(bytes);
    stages().NewSaveCode(CEntityStage::MODE_EXPEDITION, 0);
    // The new code must exceed the last one even in another mode, so the sequence has to be
    // recovered from the saved progress and not from the clock alone.
    EXPECT_GT(stages().GetSaveCode(CEntityStage::MODE_EXPEDITION, 0), second);
    // No stage has the id 1030, so no campaign code may be made.
    stages().NewSaveCode(CEntityStage::MODE_CAMPAIGN, 30 + 1000);
    EXPECT_EQ(stages().GetSaveCode(CEntityStage::MODE_CAMPAIGN, 0), 0) << "no stage, no campaign code";
}

TEST_F(ProgressionTest, ARecordsUnknownRowsAreDroppedAndImpliedCampaignsRepaired)
{
    // Ids 555 and 999 and mission level 77 appear in no table, while stage 1 and city 102 do.
    // Loading must skip the unknown rows without losing the valid ones beside them.
    ProgressArgs record;
    Game::ProtoBuf::StageArgs* won = record.add_stages();
    won->set_id(1);
    won->set_star(2);
    record.add_stages()->set_id(555);
    Game::ProtoBuf::DominationCityArgs* city = record.mutable_domination()->add_cities();
    city->set_id(102);
    city->set_functiontype(131);
    city->set_missionlevelid(77);
    city->set_isbusy(true);
    city->add_missiongeneralids(1);
    record.mutable_domination()->add_cities()->set_id(999);
    // This row shares its field with the purchase rows of the older layout, but id 9 is read as a
    // conquest save code.
    Game::ProtoBuf::ConquestSaveCode* code = record.add_conquestsavecodes();
    code->set_id(9);
    code->set_savecode(40);
    progress().Load(record);

    EXPECT_EQ(stages().GetStage(555), nullptr);
    // The record lists no campaigns. Campaign 3 follows from the won stage 1, and its first stage
    // 9 opens with it.
    EXPECT_TRUE(campaigns().IsCampaignUnlocked(3)) << "implied by the won stage";
    EXPECT_TRUE(stages().IsStageUnlocked(9));
    EXPECT_EQ(stages().GetSaveCode(CEntityStage::MODE_CONQUEST, 9), 40);
    // The city itself is kept; only its mission is cleared, and with it the busy mark, which would
    // otherwise hold the city for a mission that no longer exists.
    EXPECT_EQ(domination().GetCity(102)->missionLevelId, 0) << "a mission level without settings is dropped";
    EXPECT_FALSE(domination().GetCity(102)->isBusy);
    EXPECT_EQ(domination().GetCity(999), nullptr);
}

} // namespace
