/*
 * Keeps the state of a map whose cities offer missions and challenges. Init builds a record per
 * setting, Load lays saved city rows over them, and InitIfNeeded fills in visibility and
 * challenges once until the next Init. Stars, unlocks and general offers are not saved:
 * RefreshState works them out from the "Campaign" and "Stage" entities and has to run after Init
 * or Load. A mission is drawn by RefreshMissions, occupies generals from StartMission on, and is
 * paid and cleared by FinishMission. The maps are ordered by id, and several methods rely on that
 * order.
 */
#include "framework/progress/EntityDomination.h"

#include "framework/battle/objects/General.h"
#include "framework/data/SettingsTables.h"
#include "framework/kernel/Kernel.h"
#include "framework/progress/Corps.h"
#include "framework/progress/EntityCampaign.h"
#include "framework/progress/EntityStage.h"
#include "framework/progress/GeneralBank.h"
#include "framework/progress/IProgressContext.h"
#include "framework/progress/ItemBank.h"
#include "protobuf/Game.pb.h"
#include "utility/Log.h"
#include "utility/Utility.h"

#include <algorithm>
#include <set>

namespace {

// Added to a stage's type to get the city's challenge function: type 1 gives 150, type 2 gives
// 151.
constexpr int kChallengeBase = 149;
// A city setting from 151 to 154 only says that the city has a challenge; the function stored in
// the record is worked out from the city's stage.
constexpr int kFirstChallengeSetting = 151;
constexpr int kLastChallengeSetting = 154;
// The city whose challenge opens with its campaign.
constexpr int kCampaignChallengeCity = 106;

// Two or more entries are the bounds of a random draw, one entry is a fixed value, and an empty
// list gives 0.
int RangeDraw(const std::vector<int>& range)
{
    return range.size() >= 2 ? RandRange(range[0], range[1]) : (range.empty() ? 0 : range[0]);
}

// Moves the fresh records over the held ones id by id. Screens keep references to records (a city's
// mark on the map), so a reload or a reset must change records where they are, not free them.
template <typename Record> void ReplaceInPlace(std::map<int, Record>& held, std::map<int, Record>&& fresh)
{
    std::erase_if(held, [&fresh](const auto& entry) { return !fresh.contains(entry.first); });
    // Assigning to an id already held overwrites the value in its map node, so its address stays;
    // a new id gets a new node.
    for (auto& [id, record] : fresh)
        held[id] = std::move(record);
}

} // namespace

// Builds all four maps aside and moves them in at the end. Whatever play has changed goes back to
// its default: no missions, no stars, nothing unlocked. The setting pointers are borrowed from the
// settings tables.
bool CEntityDomination::Init(CKernel*)
{
    const CSettingsTables& settings = m_context.GetSettings();
    m_isInited = false;
    std::map<int, CDominationCity> cities;
    for (const CitySetting* city : settings.GetCityList()) {
        CDominationCity& record = cities[city->id];
        record.id = city->id;
        record.setting = city;
        record.visible = city->visible != 0;
    }
    std::map<int, CDominationCampaign> campaigns;
    const std::vector<const CampaignSetting*>& campaignSettings = settings.GetCampaignList();
    for (size_t index = 0; index < campaignSettings.size(); ++index)
        campaigns[campaignSettings[index]->id] = {campaignSettings[index]->id, int(index), 0, false,
                                                  campaignSettings[index]};
    std::map<int, CDominationStage> stages;
    std::map<int, CDominationGeneral> generals;
    for (const auto& [id, stage] : settings.GetStageSettings()) {
        stages[id] = {id, 0, false, stage};
        // Several stages may offer one general; the first one met gives it its city.
        // RefreshGeneral later replaces the discount but not the city.
        if (stage->unlockedGeneralId > 0 && !generals.contains(stage->unlockedGeneralId))
            generals[stage->unlockedGeneralId] = {stage->unlockedGeneralId, stage->sellOff, 0, stage->parentId,
                                                  settings.GetGeneralSetting(stage->unlockedGeneralId)};
    }
    ReplaceInPlace(m_cities, std::move(cities));
    ReplaceInPlace(m_campaigns, std::move(campaigns));
    ReplaceInPlace(m_stages, std::move(stages));
    ReplaceInPlace(m_generals, std::move(generals));
    return true;
}

bool CEntityDomination::Exit(CKernel*)
{
    m_cities.clear();
    m_campaigns.clear();
    m_stages.clear();
    m_generals.clear();
    m_isInited = false;
    return true;
}

void CEntityDomination::Load(const Game::ProtoBuf::ProgressArgs& record)
{
    // Starting from the settings gives cities without a saved row a proper record, and gives each
    // city its setting pointer, which the rows do not hold.
    Init(GetKernel());
    const Game::ProtoBuf::DominationArgs& saved = record.domination();
    m_isInited = saved.isinited();
    for (const Game::ProtoBuf::DominationCityArgs& row : saved.cities()) {
        const auto found = m_cities.find(row.id());
        if (found == m_cities.end())
            continue;
        CDominationCity& city = found->second;
        city.visible = row.visible();
        city.functionType = row.functiontype();
        city.lastRefreshedTime = row.lastrefreshedtime();
        city.isBusy = row.isbusy();
        city.missionLevelId = row.missionlevelid();
        city.missionTypeId = row.missiontypeid();
        city.missionSeat = row.missionseat();
        city.missionAbility = row.missionability();
        city.missionSkillType = row.missionskilltype();
        city.missionSkillNum = row.missionskillnum();
        city.missionGeneralLv = row.missiongenerallv();
        city.missionHandledTime = row.missionhandledtime();
        city.missionGeneralIds.assign(row.missiongeneralids().begin(), row.missiongeneralids().end());
        // Without its level the mission would have no length and no prize. Clearing it also frees
        // the generals listed on it; the city's visibility and refresh time stay as loaded.
        if (city.missionLevelId != 0 && !m_context.GetSettings().GetMissionLevelSetting(city.missionLevelId)) {
            LogWarning("Domination: city %d's mission level %d has no setting; the mission is dropped", city.id,
                       city.missionLevelId);
            ClearCityMission(city);
        }
    }
}

// Only the cities and the init flag are written; campaigns, stages and generals are worked out
// again by RefreshState.
void CEntityDomination::Save(Game::ProtoBuf::ProgressArgs& record) const
{
    Game::ProtoBuf::DominationArgs* saved = record.mutable_domination();
    saved->set_isinited(m_isInited);
    saved->clear_cities();
    for (const auto& [id, city] : m_cities) {
        Game::ProtoBuf::DominationCityArgs* row = saved->add_cities();
        row->set_id(id);
        row->set_visible(city.visible);
        row->set_functiontype(city.functionType);
        row->set_lastrefreshedtime(city.lastRefreshedTime);
        row->set_isbusy(city.isBusy);
        row->set_missionlevelid(city.missionLevelId);
        row->set_missiontypeid(city.missionTypeId);
        row->set_missionseat(city.missionSeat);
        row->set_missionability(city.missionAbility);
        row->set_missionskilltype(city.missionSkillType);
        row->set_missionskillnum(city.missionSkillNum);
        row->set_missiongenerallv(city.missionGeneralLv);
        row->set_missionhandledtime(city.missionHandledTime);
        for (int generalId : city.missionGeneralIds)
            row->add_missiongeneralids(generalId);
    }
}

int CEntityDomination::ChallengeFunction(const CitySetting& setting) const
{
    const StageSetting* stage = m_context.GetSettings().GetStageSetting(setting.stageId);
    return stage ? kChallengeBase + stage->type : 0;
}

// Load restores the flag along with the cities, so a save that has been through here keeps its own
// visibility and challenges. Mission cities are not handled here; RefreshMissions gives them their
// function.
void CEntityDomination::InitIfNeeded()
{
    if (m_isInited)
        return;
    for (auto& [id, city] : m_cities) {
        city.visible = city.setting->visible != 0;
        const int function = city.setting->functionType;
        if (function >= kFirstChallengeSetting && function <= kLastChallengeSetting) {
            if (const int challenge = ChallengeFunction(*city.setting))
                city.functionType = challenge;
        } else if (function == RESCUE_FUNCTION) {
            city.functionType = RESCUE_FUNCTION;
        }
    }
    m_isInited = true;
}

// Init lowers the flag, which is what lets InitIfNeeded do its work again.
void CEntityDomination::Restart()
{
    Init(GetKernel());
    InitIfNeeded();
}

// The steps build on each other: campaigns make cities visible, visible cities unlock stages, the
// stage records then copy the result, and the generals' offers are judged by those stars.
void CEntityDomination::RefreshState()
{
    CKernel* kernel = GetKernel();
    const auto* campaigns = dynamic_cast<const CEntityCampaign*>(kernel ? kernel->GetEntity("Campaign") : nullptr);
    auto* stages = dynamic_cast<CEntityStage*>(kernel ? kernel->GetEntity("Stage") : nullptr);
    for (auto& [id, campaign] : m_campaigns) {
        // A campaign with no city to open (unlockCityId below 1) is not marked unlocked here. An
        // unlocked one also proves that the store pointer used on the next line is not null.
        campaign.unlocked = campaigns && campaigns->IsCampaignUnlocked(id) && campaign.setting->unlockCityId >= 1;
        campaign.stars = campaign.unlocked ? campaigns->GetCampaignStars(id) : 0;
        if (!campaign.unlocked)
            continue;
        CDominationCity* city = GetCity(campaign.setting->unlockCityId);
        if (!city)
            continue;
        city->visible = true;
        if (city->id == kCampaignChallengeCity && city->functionType == 0)
            city->functionType = ChallengeFunction(*city->setting);
    }
    // Stages are walked by rising id and insert succeeds once per city, so a visible city unlocks
    // just its lowest stage: of stages 12, 13 and 14, only 12.
    std::set<int> cityFirstStageSeen;
    for (const auto& [id, stage] : m_stages) {
        const CDominationCity* city = GetCity(stage.setting->parentId);
        if (city && city->visible && cityFirstStageSeen.insert(city->id).second && stages)
            stages->UnlockStage(id);
    }
    for (auto& [id, stage] : m_stages) {
        const CEntityStage::StageRecord* held = stages ? stages->GetStage(id) : nullptr;
        stage.unlocked = held != nullptr;
        stage.stars = held ? held->stars : 0;
    }
    for (auto& [id, general] : m_generals)
        RefreshGeneral(general);
}

// Owned outranks available, which needs a star on some stage of the general's city. The passed
// stage with the highest id sets the discount: if stages 5 and 7 are passed with sellOff 90 and
// 80, it is 80.
void CEntityDomination::RefreshGeneral(CDominationGeneral& general) const
{
    const CDominationStage* passed = nullptr;
    for (const auto& [id, stage] : m_stages) {
        if (stage.setting->parentId == general.cityId && stage.stars >= 1)
            passed = &stage;
    }
    const CCorps* corps = m_context.GetCorps();
    const bool owned = corps && corps->GetGeneralBank() && corps->GetGeneralBank()->GetGeneral(general.id);
    general.status = owned ? 2 : (passed ? 1 : 0);
    general.discount = passed ? passed->setting->sellOff : 100;
}

const CampaignSetting* CEntityDomination::HighestCampaignSetting() const
{
    CKernel* kernel = GetKernel();
    const auto* campaigns = dynamic_cast<const CEntityCampaign*>(kernel ? kernel->GetEntity("Campaign") : nullptr);
    return campaigns ? m_context.GetSettings().GetCampaignSetting(campaigns->GetHighest()) : nullptr;
}

int CEntityDomination::GetMissionCountForRefresh() const
{
    const CampaignSetting* campaign = HighestCampaignSetting();
    return campaign ? campaign->unlockTaskNum : 0;
}

// The count is a budget for this call; missions still running do not use it up. With a count of 2
// and five idle mission cities due, the first two in shuffled order get a mission and three are
// cleared.
void CEntityDomination::RefreshMissions(int64_t now)
{
    std::vector<CDominationCity*> cities;
    GetMissionCities(&cities);
    // Fisher-Yates over the standard generator: every order equally likely.
    for (size_t i = cities.size(); i > 1; --i)
        std::swap(cities[i - 1], cities[size_t(Rand(int(i)))]);
    int left = GetMissionCountForRefresh();
    for (CDominationCity* city : cities) {
        // A city that has never been refreshed has time 0 and so is due at once; one refreshed
        // exactly 43200 seconds ago is due too.
        if (now - city->lastRefreshedTime < REFRESH_SECONDS)
            continue;
        // The setting is tested, not the record, because clearing a mission sets the record's
        // function to 0 and the city would then never be drawn again.
        if (city->setting->functionType == MISSION_FUNCTION && !city->isBusy) {
            if (left < 1) {
                ClearCityMission(*city);
            } else {
                RefreshCityForMission(*city);
                --left;
            }
        }
        // Busy cities are stamped as well. A mission finished soon after leaves its city empty
        // until the next period, since clearing does not touch this time.
        city->lastRefreshedTime = now;
    }
}

// Picks a level by the highest campaign's weights and a random type, then draws the demands from
// the level's ranges. A failed draw leaves the city empty, not with its former mission.
void CEntityDomination::RefreshCityForMission(CDominationCity& city)
{
    const CSettingsTables& settings = m_context.GetSettings();
    const CampaignSetting* campaign = HighestCampaignSetting();
    const int pick = campaign ? RandWeighted(campaign->chance) : -1;
    const MissionLevelSetting* level = pick >= 0 && size_t(pick) < campaign->randomTask.size()
                                           ? settings.GetMissionLevelSetting(campaign->randomTask[size_t(pick)])
                                           : nullptr;
    const MissionTypeSetting* type = settings.GetRandomMissionType();
    ClearCityMission(city);
    if (!level || !type) {
        LogError("Domination: no mission level or type to draw for city %d", city.id);
        return;
    }
    city.functionType = MISSION_FUNCTION + type->id;
    city.missionLevelId = level->id;
    city.missionTypeId = type->id;
    city.missionSeat = RangeDraw(level->seat);
    city.missionAbility = RangeDraw(level->extendBattleAbility);
    city.missionSkillType = RandElement(type->skillType);
    city.missionSkillNum = RangeDraw(level->skillLv);
    city.missionGeneralLv = RangeDraw(level->generalLv);
    // Skill and rank are compared with sums over all generals sent, so the caps keep them
    // reachable: with 2 seats and a highest skill level of 5, a drawn 14 becomes 10. Seats and
    // skill type must be set before this.
    city.missionSkillNum = std::min(city.missionSkillNum, city.missionSeat * settings.GetMaxSkillLevel(city.missionSkillType));
    city.missionGeneralLv = std::min(city.missionGeneralLv, city.missionSeat * settings.GetMaxNobilityRank());
}

void CEntityDomination::ClearCityMission(CDominationCity& city)
{
    city.functionType = 0;
    city.isBusy = false;
    city.missionLevelId = city.missionTypeId = city.missionSeat = city.missionAbility = 0;
    city.missionSkillType = city.missionSkillNum = city.missionGeneralLv = 0;
    city.missionHandledTime = 0;
    city.missionGeneralIds.clear();
}

// All checks come before the first change, so a false return leaves the city as it was.
bool CEntityDomination::StartMission(CDominationCity& city, const std::vector<int>& generalIds)
{
    if (city.isBusy || city.missionLevelId == 0 || int(generalIds.size()) != city.missionSeat)
        return false;
    std::vector<int> busy;
    GetGeneralsOnMission(busy);
    std::set<int> listed;
    const CCorps* corps = m_context.GetCorps();
    const CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr;
    for (int id : generalIds) {
        if (!listed.insert(id).second || std::find(busy.begin(), busy.end(), id) != busy.end() || !bank ||
            !bank->GetGeneral(id))
            return false;
    }
    city.missionHandledTime = m_context.GetServerTime();
    city.missionGeneralIds.insert(city.missionGeneralIds.end(), generalIds.begin(), generalIds.end());
    city.isBusy = true;
    return true;
}

// Each general sent gets the full generalExp, not a share of it; one no longer in the bank is
// passed over.
bool CEntityDomination::FinishMission(CDominationCity& city, CRewardInfo& reward)
{
    // An idle city also has 0 seconds left, so the busy flag must be tested as well.
    if (!city.isBusy || GetMissionLeftTime(city) >= 1)
        return false;
    GetMissionReward(city, city.missionGeneralIds, reward);
    GiveReward(reward);
    const CCorps* corps = m_context.GetCorps();
    if (const CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr) {
        for (int id : city.missionGeneralIds) {
            if (CGeneral* general = bank->GetGeneral(id))
                general->AddExp(reward.generalExp);
        }
    }
    // Comes last, because the reward and the experience both read the list of generals that this
    // empties.
    ClearCityMission(city);
    return true;
}

void CEntityDomination::GetMissionReward(const CDominationCity& city, const std::vector<int>& generalIds,
                                         CRewardInfo& reward) const
{
    const MissionLevelSetting* level = m_context.GetSettings().GetMissionLevelSetting(city.missionLevelId);
    if (!level)
        return;
    int ability = 0;
    int skill = 0;
    int nobility = 0;
    const CCorps* corps = m_context.GetCorps();
    const CGeneralBank* bank = corps ? corps->GetGeneralBank() : nullptr;
    for (int id : generalIds) {
        const CGeneral* general = bank ? bank->GetGeneral(id) : nullptr;
        if (!general)
            continue;
        if (general->GetSetting() && general->GetSetting()->armyType == city.missionTypeId)
            ability += general->GetExtendBattleAbility();
        skill += general->GetSkillLevel(city.missionSkillType, true);
        nobility += general->GetNobilityRank() ? general->GetNobilityRank()->level : 0;
    }
    // Each demand met adds 0.5 to a base of 1, so all three give 2.5 and a prize of 100 gold pays
    // 250. Fractions are cut off: 33 gold at 1.5 pays 49. Medals and items do not grow with the
    // factor.
    float factor = ability >= city.missionAbility ? 1.5f : 1.0f;
    if (skill >= city.missionSkillNum)
        factor += 0.5f;
    if (nobility >= city.missionGeneralLv)
        factor += 0.5f;
    reward.gold = int(factor * float(level->prizeGold));
    reward.medals = level->prizeMedals;
    reward.generalExp = int(factor * float(level->prizeArmyExp));
    reward.AddItem(level->prizeItem, level->prizeCount);
}

void CEntityDomination::GiveReward(const CRewardInfo& reward)
{
    CCorps* corps = m_context.GetCorps();
    if (!corps)
        return;
    corps->AddGold(reward.gold);
    corps->AddMedal(reward.medals, 1);
    if (corps->GetItemBank()) {
        for (const auto& [itemId, count] : reward.items)
            corps->GetItemBank()->AddItem(itemId, count);
    }
}

int64_t CEntityDomination::GetMissionWorkTime(const CDominationCity& city) const
{
    const MissionLevelSetting* level = m_context.GetSettings().GetMissionLevelSetting(city.missionLevelId);
    // The level's time is in minutes: 30 gives 1800 seconds. It is widened before the
    // multiplication so that a long time cannot overflow an int.
    return level ? int64_t(level->time) * 60 : 0;
}

int64_t CEntityDomination::GetMissionLeftTime(const CDominationCity& city) const
{
    // Started at 1000 with 600 seconds of work, a mission has 100 left at 1500 and 0 from 1600 on.
    return std::max<int64_t>(0, city.missionHandledTime + GetMissionWorkTime(city) - m_context.GetServerTime());
}

// Adds to the caller's list and counts only what it added. The busy flag is not tested; clearing a
// mission empties its list.
int CEntityDomination::GetGeneralsOnMission(std::vector<int>& ids) const
{
    const size_t before = ids.size();
    for (const auto& [id, city] : m_cities)
        ids.insert(ids.end(), city.missionGeneralIds.begin(), city.missionGeneralIds.end());
    return int(ids.size() - before);
}

CDominationCity* CEntityDomination::GetCity(int id)
{
    const auto found = m_cities.find(id);
    return found == m_cities.end() ? nullptr : &found->second;
}

const CDominationCampaign* CEntityDomination::GetCampaign(int id) const
{
    const auto found = m_campaigns.find(id);
    return found == m_campaigns.end() ? nullptr : &found->second;
}

const CDominationStage* CEntityDomination::GetDominationStage(int id) const
{
    const auto found = m_stages.find(id);
    return found == m_stages.end() ? nullptr : &found->second;
}

const CDominationGeneral* CEntityDomination::GetDominationGeneral(int id)
{
    const auto found = m_generals.find(id);
    if (found == m_generals.end())
        return nullptr;
    RefreshGeneral(found->second);
    return &found->second;
}

const CDominationGeneral* CEntityDomination::FindDominationGeneral(int id) const
{
    const auto found = m_generals.find(id);
    return found == m_generals.end() ? nullptr : &found->second;
}

const CDominationGeneral* CEntityDomination::GetGeneralOfStage(const CDominationStage& stage) const
{
    return FindDominationGeneral(stage.setting->unlockedGeneralId);
}

const CDominationCampaign* CEntityDomination::GetLastUnlockedCampaign() const
{
    const CDominationCampaign* last = nullptr;
    for (const auto& [id, campaign] : m_campaigns) {
        if (campaign.unlocked)
            last = &campaign;
    }
    return last;
}

int CEntityDomination::GetCities(std::vector<CDominationCity*>& cities)
{
    for (auto& [id, city] : m_cities)
        cities.push_back(&city);
    return int(m_cities.size());
}

int CEntityDomination::GetUnlockedCampaigns(std::vector<const CDominationCampaign*>& campaigns) const
{
    int count = 0;
    for (const auto& [id, campaign] : m_campaigns) {
        if (campaign.unlocked) {
            campaigns.push_back(&campaign);
            ++count;
        }
    }
    return count;
}

// City ids and campaign ids share the parentId field, so one search serves both; a city and a
// campaign with equal ids would get each other's stages.
int CEntityDomination::GetStagesOfParent(int parentId, std::vector<const CDominationStage*>& stages) const
{
    int count = 0;
    for (const auto& [id, stage] : m_stages) {
        if (stage.setting->parentId == parentId) {
            stages.push_back(&stage);
            ++count;
        }
    }
    return count;
}

int CEntityDomination::GetStagesOfCity(int cityId, std::vector<const CDominationStage*>& stages) const
{
    return GetStagesOfParent(cityId, stages);
}

int CEntityDomination::GetStagesOfCampaign(const CDominationCampaign& campaign,
                                           std::vector<const CDominationStage*>& stages) const
{
    return GetStagesOfParent(campaign.id, stages);
}

int CEntityDomination::GetDominationGenerals(std::vector<const CDominationGeneral*>& generals, bool onlyAvailable)
{
    int count = 0;
    for (auto& [id, general] : m_generals) {
        RefreshGeneral(general);
        if (onlyAvailable && general.status == 0)
            continue;
        generals.push_back(&general);
        ++count;
    }
    return count;
}

int CEntityDomination::GetMissionCities(std::vector<CDominationCity*>* cities)
{
    int count = 0;
    for (auto& [id, city] : m_cities) {
        if (!city.visible)
            continue;
        ++count;
        if (cities)
            cities->push_back(&city);
    }
    return count;
}

// Judged by the stars copied in the last RefreshState, so right after Init or Load a campaign with
// stages does not count as cleared.
bool CEntityDomination::IsCampaignCleared(const CDominationCampaign& campaign) const
{
    return std::all_of(m_stages.begin(), m_stages.end(), [&campaign](const auto& entry) {
        return entry.second.setting->parentId != campaign.id || entry.second.stars >= 1;
    });
}
