/*
 * Checks the domination map's store: which campaigns, cities, stages and generals it lists, how
 * missions are drawn and paid, and that its records stay in place across loads and resets. The
 * fixture runs a kernel with the progress entity, through which the stage and domination stores
 * are reached. Stages are won in the stage store, and RefreshState then brings the domination
 * store up to date. Time comes from the context's serverTime or is passed in, so tests move the
 * clock by hand.
 */
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityDomination.h"
#include "framework/progress/EntityProgress.h"
#include "framework/progress/EntityStage.h"

#include "framework/kernel/Kernel.h"
#include "framework/kernel/KernelRegistration.h"
#include "framework/kernel/TimerSystem.h"
#include "framework/progress/Corps.h"
#include "framework/progress/GeneralBank.h"
#include "protobuf/Game.pb.h"
#include "tests/framework/fixture/TestGameContext.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

// Campaigns 1 and 2 are open from the start; campaign 1 shows city 11, campaign 2 no city, and
// campaign 3 (opened by winning stage 1) city 12. Cities 13 to 17 are mission cities shown from the
// start. City 11 holds a general stage (general 2 at 70 percent of the price) and a challenge stage,
// city 12 one general stage (general 3). Campaign 3 allows two missions.
FixtureTables DominationTables()
{
    // Five files of the standard tables are replaced; the others, such as those for items and
    // generals, stay in use.
    FixtureTables tables = StandardTables();
    // ParentId names a campaign for stages of type 1 and a city for types 2 and 3.
    tables["json/StageSettings.json"] = R"([
        {"Id": 1, "Type": 1, "UnlockCampaign": [3], "ParentId": 1}, {"Id": 5, "Type": 1, "ParentId": 2},
        {"Id": 6, "Type": 1, "ParentId": 3}, {"Id": 7, "Type": 1, "ParentId": 3},
        {"Id": 40, "Type": 2, "ParentId": 11, "UnlockedGeneralId": 2, "SellOff": 70},
        {"Id": 41, "Type": 3, "ParentId": 11},
        {"Id": 42, "Type": 2, "ParentId": 12, "UnlockedGeneralId": 3, "SellOff": 100}])";
    tables["json/CampaignSettings.json"] = R"([
        {"Id": 1, "StageId": [1], "UnlockTaskNum": 1, "UnlockCityId": 11, "RandomTask": [1], "Chance": [1]},
        {"Id": 2, "StageId": [5], "UnlockTaskNum": 1, "RandomTask": [1], "Chance": [1]},
        {"Id": 3, "StageId": [6, 7], "UnlockTaskNum": 2, "UnlockCityId": 12, "RandomTask": [1], "Chance": [1]}])";
    // A city's stages follow the stages' ParentId, not the StageId given here: city 12 names stage
    // 40, but the tests expect 40 under city 11 and 42 under city 12.
    tables["json/CitySettings.json"] = R"([{"Id": 11, "FunctionType": 151, "StageId": 41},
        {"Id": 12, "FunctionType": 152, "StageId": 40}, {"Id": 13, "Visible": true, "FunctionType": 130},
        {"Id": 14, "Visible": true, "FunctionType": 130}, {"Id": 15, "Visible": true, "FunctionType": 130},
        {"Id": 16, "Visible": true, "FunctionType": 130}, {"Id": 17, "Visible": true, "FunctionType": 130}])";
    // The ranges have equal ends, so the seats, levels and skill asked for are the same in each
    // draw and tests can expect exact numbers.
    tables["json/MissionLevelSettings.json"] = R"([{"Id": 1, "Time": 30, "Seat": [2, 2],
        "ExtendBattleAbility": [10, 10], "GeneralLv": [1, 1], "SkillLv": [30, 30], "PrizeGold": 100,
        "PrizeMedals": 5, "PrizeArmyExp": 40, "PrizeItemNum": [301, 1]}])";
    tables["json/MissionTypeSettings.json"] = R"([{"Id": 1, "SkillType": [1]}])";
    return tables;
}

// Record is deduced with its const, so lists of const and of changeable records both fit. The
// order is kept, so comparing the ids checks the order too.
template <typename Record> std::vector<int> IdsOf(const std::vector<Record*>& records)
{
    std::vector<int> ids;
    for (const Record* record : records)
        ids.push_back(record->id);
    return ids;
}

class DominationStoreTest : public ::testing::Test {
protected:
    DominationStoreTest()
    {
        // The corps has to be ready before the progress entity is made from the context, and the
        // domination store is set up last. InitIfNeeded does not unlock campaigns; that waits for
        // the first RefreshState.
        context.corps = &corps;
        corps.Init(&context, true);
        kernel.AddEntity("Progress", std::make_unique<CEntityProgress>(context));
        domination().InitIfNeeded();
    }
    // Entities are released while the context and the corps, which they work with, still exist.
    // The members themselves are destroyed only after this body has run.
    ~DominationStoreTest() override { kernel.ReleaseAllEntities(); }

    static CKernelRegistration Timers()
    {
        CKernelRegistration registration;
        registration.AddSystem("TimerSystem", [] { return std::make_unique<CTimerSystem>(); });
        return registration;
    }
    // dynamic_cast yields null unless the entity under that name is of the type asked for, so name
    // and type have to be passed as a matching pair.
    template <typename Store> Store& store(const char* name) { return *dynamic_cast<Store*>(kernel.GetEntity(name)); }
    CEntityStage& stages() { return store<CEntityStage>("Stage"); }
    CEntityDomination& domination() { return store<CEntityDomination>("Domination"); }
    // Completing a stage changes the stage store; the domination store's lists and stars follow
    // with the refresh. The prize is not looked at.
    void Win(int stageId, int stars)
    {
        BattlePrize prize;
        stages().CompleteStage(stageId, stars, prize);
        domination().RefreshState();
    }
    // The pointers lead to the store's own records, so a test that writes through them changes the
    // store's state.
    std::vector<CDominationCity*> MissionCities()
    {
        std::vector<CDominationCity*> cities;
        domination().GetMissionCities(&cities);
        return cities;
    }

    CTestGameContext context{DominationTables()};
    CCorps corps;
    CKernel kernel{Timers()};
};

TEST_F(DominationStoreTest, ListsFollowTheCampaignsAndStagesWon)
{
    struct Step {
        const char* what = nullptr;
        int stageWon = 0;
        std::vector<int> campaigns;
        int lastCampaign = 0;
        std::vector<int> visibleCities;
        std::vector<int> availableGenerals;
    };
    // The steps build on each other, with no reset between them. Winning stage 1 opens campaign 3,
    // which brings city 12 into view; winning stage 40 then puts general 2 on offer. Campaign 2,
    // which has no UnlockCityId, is in none of the expected lists.
    const Step steps[] = {
        {"a new player", 0, {1}, 1, {11, 13, 14, 15, 16, 17}, {}},
        {"the first campaign's stage opens the third", 1, {1, 3}, 3, {11, 12, 13, 14, 15, 16, 17}, {}},
        {"a city's general stage won offers its general", 40, {1, 3}, 3, {11, 12, 13, 14, 15, 16, 17}, {2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.stageWon != 0)
            Win(step.stageWon, 1);
        else
            domination().RefreshState();
        std::vector<const CDominationCampaign*> campaigns;
        EXPECT_EQ(domination().GetUnlockedCampaigns(campaigns), int(step.campaigns.size()));
        EXPECT_EQ(IdsOf(campaigns), step.campaigns);
        // Stops the test here if there is no campaign, since the next line reads through the
        // pointer.
        ASSERT_NE(domination().GetLastUnlockedCampaign(), nullptr);
        EXPECT_EQ(domination().GetLastUnlockedCampaign()->id, step.lastCampaign);
        EXPECT_EQ(IdsOf(MissionCities()), step.visibleCities);
        std::vector<const CDominationGeneral*> generals;
        // With true the list holds the generals on offer now; with false, as further down, it also
        // holds those whose stage has not been won.
        domination().GetDominationGenerals(generals, true);
        EXPECT_EQ(IdsOf(generals), step.availableGenerals);
    }

    std::vector<CDominationCity*> all;
    EXPECT_EQ(domination().GetCities(all), 7);
    std::vector<const CDominationGeneral*> generals;
    EXPECT_EQ(domination().GetDominationGenerals(generals, false), 2) << "every general a stage offers";
    EXPECT_EQ(domination().GetDominationGeneral(2)->discount, 70);
    EXPECT_EQ(domination().GetDominationGeneral(3)->discount, 100) << "no stage of its city passed";
}

TEST_F(DominationStoreTest, StagesBelongToTheirCityOrCampaignAndNameTheirGeneral)
{
    domination().RefreshState();
    struct {
        // A city without stages (13) and an unknown one (99) both give 0 and an empty list.
        int parent = 0;
        std::vector<int> stages;
    } const cities[] = {{11, {40, 41}}, {12, {42}}, {13, {}}, {99, {}}};
    for (const auto& c : cities) {
        std::vector<const CDominationStage*> found;
        EXPECT_EQ(domination().GetStagesOfCity(c.parent, found), int(c.stages.size())) << "city " << c.parent;
        EXPECT_EQ(IdsOf(found), c.stages) << "city " << c.parent;
    }
    std::vector<const CDominationStage*> ofCampaign;
    domination().GetStagesOfCampaign(*domination().GetCampaign(3), ofCampaign);
    EXPECT_EQ(IdsOf(ofCampaign), (std::vector<int>{6, 7}));

    EXPECT_EQ(domination().GetGeneralOfStage(*domination().GetDominationStage(40))->id, 2);
    EXPECT_EQ(domination().GetGeneralOfStage(*domination().GetDominationStage(41)), nullptr);
    EXPECT_EQ(domination().FindDominationGeneral(7), nullptr);
    ASSERT_NE(domination().GetGeneralOfStage(*domination().GetDominationStage(40))->setting, nullptr)
        << "the general's own setting travels with the offer";

    // Campaign 1 shows city 11 from the start. City 12 stays hidden until stage 1 is won, which
    // has not happened here.
    EXPECT_TRUE(stages().IsStageUnlocked(40)) << "a visible city opens its first stage";
    EXPECT_FALSE(stages().IsStageUnlocked(42)) << "a hidden city's stages wait";
    Win(40, 2);
    EXPECT_EQ(domination().GetDominationStage(40)->stars, 2);

    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
    // FindDominationGeneral returns the record as it stands, while GetDominationGeneral brings it
    // up to date first. The order of these two checks matters: the other way round, status 1 would
    // already have become 2.
    EXPECT_EQ(domination().FindDominationGeneral(2)->status, 1) << "found as last refreshed: on offer";
    EXPECT_EQ(domination().GetDominationGeneral(2)->status, 2) << "owned once refreshed";
}

TEST_F(DominationStoreTest, NoCampaignUnlockedHasNoLastCampaign)
{
    // The fixture has set the store up but not refreshed it, so the list is empty and there is no
    // last campaign to return.
    std::vector<const CDominationCampaign*> campaigns;
    EXPECT_EQ(domination().GetUnlockedCampaigns(campaigns), 0) << "before the first refresh";
    EXPECT_EQ(domination().GetLastUnlockedCampaign(), nullptr);
}

TEST_F(DominationStoreTest, MissionsAreDrawnEveryTwelveHoursPerCityAndAsManyAsTheCampaignAllows)
{
    // Opens campaign 3, whose UnlockTaskNum of 2 then sets the number of missions; campaign 1
    // alone would allow one.
    Win(1, 1);
    // 2 to the power of 32 does not fit in 32 bits: a time cut down to them would read 0 and fail
    // the comparisons below.
    const int64_t now = int64_t(1) << 32;
    context.serverTime = now;
    domination().RefreshMissions(now);
    int drawn = 0;
    for (const CDominationCity* city : MissionCities()) {
        // Adds 1 for a city with a mission. The refresh time, by contrast, is stamped on the
        // visible cities whether or not they drew one.
        drawn += city->missionLevelId != 0;
        EXPECT_EQ(city->lastRefreshedTime, now) << "city " << city->id;
    }
    EXPECT_EQ(drawn, 2) << "campaign 3 allows two";

    for (const CDominationCity* city : MissionCities()) {
        if (city->missionLevelId != 0) {
            EXPECT_EQ(city->missionSkillNum, 2 * context.GetSettings().GetMaxSkillLevel(1))
                << "drawn as 30, capped at two seats of the skill's highest level";
            // The added 1 matches the id of the one mission type in the tables.
            EXPECT_EQ(city->functionType, CEntityDomination::MISSION_FUNCTION + 1);
        }
    }

    // The order counts: one second short of the interval must leave the old times standing, and
    // only then may the full interval, which is itself enough, replace them.
    struct {
        int64_t after = 0;
        bool redrawn = false;
    } const waits[] = {{CEntityDomination::REFRESH_SECONDS - 1, false}, {CEntityDomination::REFRESH_SECONDS, true}};
    for (const auto& wait : waits) {
        domination().RefreshMissions(now + wait.after);
        for (const CDominationCity* city : MissionCities())
            EXPECT_EQ(city->lastRefreshedTime, wait.redrawn ? now + wait.after : now) << "after " << wait.after;
    }
}

TEST_F(DominationStoreTest, AMissionPaysByTheTargetsReachedOnceItsTimeIsUp)
{
    Win(1, 1);
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(1), nullptr);
    ASSERT_NE(corps.GetGeneralBank()->UnlockGeneral(2), nullptr);
    // Ability, skill and nobility are the targets to beat: 0 is reached by anyone, INT_MAX stands
    // for out of reach. Each target reached adds half of the base prize, 50 to the 100 gold and 20
    // to the 40 exp. Skill and nobility together thus give 200 and 80, and all three 250 and 100.
    struct {
        const char* what = nullptr;
        int ability = 0;
        int skill = 0;
        int nobility = 0;
        int gold = 0;
        int exp = 0;
    } const cases[] = {
        {"every target reached", 0, 0, 0, 250, 100},
        {"none reached", INT_MAX, INT_MAX, INT_MAX, 100, 40},
        {"only the ability", 0, INT_MAX, INT_MAX, 150, 60},
        {"skill and nobility", INT_MAX, 0, 0, 200, 80},
    };
    int64_t now = int64_t(1) << 32;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A finished mission is cleared until the next draw, so each case moves on by a full
        // interval to get a new one.
        now += CEntityDomination::REFRESH_SECONDS;
        domination().RefreshMissions(now);
        CDominationCity* city = nullptr;
        for (CDominationCity* candidate : MissionCities()) {
            if (candidate->missionLevelId != 0 && !city)
                city = candidate;
        }
        ASSERT_NE(city, nullptr);
        // Replaces the drawn targets in the store's own record, so the outcome depends on the case
        // and not on the generals' abilities.
        city->missionAbility = c.ability;
        city->missionSkillNum = c.skill;
        city->missionGeneralLv = c.nobility;
        // The mission's time runs from the server time at its start, so the clock is set before
        // StartMission. The table's Time of 30 is in minutes, hence 30 * 60 = 1800 seconds left.
        context.serverTime = now;
        ASSERT_TRUE(domination().StartMission(*city, {1, 2}));
        EXPECT_EQ(domination().GetMissionLeftTime(*city), 30 * 60);

        CRewardInfo reward;
        context.serverTime = now + 30 * 60 - 1;
        EXPECT_FALSE(domination().FinishMission(*city, reward)) << "one second early";
        EXPECT_EQ(domination().GetMissionLeftTime(*city), 1);
        // Read anew for each case, because the corps keeps what the earlier missions paid.
        const int gold = corps.GetGold();
        const int medals = corps.GetMedal();
        context.serverTime = now + 30 * 60;
        ASSERT_TRUE(domination().FinishMission(*city, reward));
        EXPECT_EQ(reward.gold, c.gold);
        EXPECT_EQ(reward.generalExp, c.exp);
        EXPECT_EQ(reward.medals, 5);
        EXPECT_EQ(reward.items, (std::vector<std::pair<int, int>>{{301, 1}}));
        EXPECT_EQ(corps.GetGold(), gold + c.gold);
        EXPECT_EQ(corps.GetMedal(), medals + 5);
        EXPECT_EQ(city->functionType, 0) << "cleared until the next draw";

        CRewardInfo again;
        // Refused because the first finish cleared the mission; the gold stays at the amount paid
        // once.
        EXPECT_FALSE(domination().FinishMission(*city, again)) << "paid once";
        EXPECT_EQ(corps.GetGold(), gold + c.gold);
        std::vector<int> onMission;
        // Generals 1 and 2 have to be free again, or the next case could not send them.
        EXPECT_EQ(domination().GetGeneralsOnMission(onMission), 0) << "the generals are back";
    }
}

TEST_F(DominationStoreTest, ARecordHeldAcrossAReloadOrAResetIsTheSameRecordWithTheNewState)
{
    // The domination map's marks hold their cities; neither a loaded save nor a reset may free them.
    Game::ProtoBuf::ProgressArgs saved;
    // The saved record has a single city row and no stages or generals, so loading it sets city
    // 14's time to 777 and leaves the rest in its initial state.
    Game::ProtoBuf::DominationCityArgs* row = saved.mutable_domination()->add_cities();
    row->set_id(14);
    row->set_visible(true);
    row->set_lastrefreshedtime(777);
    struct {
        const char* what = nullptr;
        std::function<void(CEntityDomination&)> change;
        int64_t refreshed = 0;
    } const cases[] = {
        {"a saved record loaded", [&saved](CEntityDomination& store) { store.Load(saved); }, 777},
        {"a reset", [](CEntityDomination& store) { store.Restart(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, since the change under test wipes the stars and the offer.
        Win(1, 1);
        Win(40, 2);
        CDominationCity* city = domination().GetCity(14);
        const CDominationCampaign* campaign = domination().GetCampaign(1);
        const CDominationStage* stage = domination().GetDominationStage(40);
        const CDominationGeneral* general = domination().GetDominationGeneral(2);
        ASSERT_TRUE(city && campaign && stage && general);
        ASSERT_EQ(general->status, 1) << "its city's stage won";
        ASSERT_EQ(stage->stars, 2);
        // 555 differs from both expected results, 777 and 0, so a change that left the record
        // alone would be noticed.
        city->lastRefreshedTime = 555;

        c.change(domination());
        // Compares addresses, not contents: the store has to refill its records in place, or
        // pointers held elsewhere would lead to freed memory.
        EXPECT_EQ(domination().GetCity(14), city);
        EXPECT_EQ(city->lastRefreshedTime, c.refreshed);
        EXPECT_EQ(domination().GetCampaign(1), campaign);
        EXPECT_EQ(domination().GetDominationStage(40), stage);
        EXPECT_EQ(stage->stars, 0);
        // Looked up with Find because Get would refresh the record first, and the status is meant
        // to be read as the change left it.
        EXPECT_EQ(domination().FindDominationGeneral(2), general);
        EXPECT_EQ(general->status, 0) << "until the stores are asked again";
    }
}

} // namespace
