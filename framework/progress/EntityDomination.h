#pragma once

#include "framework/progress/IStore.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class IProgressContext;
struct CampaignSetting;
struct CitySetting;
struct GeneralSetting;
struct StageSetting;

// A city of the domination map and the mission it offers.
struct CDominationCity {
    int id = 0;
    const CitySetting* setting = nullptr;
    bool visible = false;
    // 130 + mission type: a mission; 140..149 a rescue-general challenge; 150..159 a challenge;
    // 0 nothing.
    int functionType = 0;
    // Seconds since the epoch, server time.
    int64_t lastRefreshedTime = 0;
    bool isBusy = false;
    int missionLevelId = 0;
    int missionTypeId = 0;
    int missionSeat = 0;
    int missionAbility = 0;
    int missionSkillType = 0;
    int missionSkillNum = 0;
    int missionGeneralLv = 0;
    int64_t missionHandledTime = 0;
    std::vector<int> missionGeneralIds;
};

struct CDominationCampaign {
    int id = 0;
    int index = 0;
    int stars = 0;
    bool unlocked = false;
    const CampaignSetting* setting = nullptr;
};

struct CDominationStage {
    int id = 0;
    int stars = 0;
    bool unlocked = false;
    const StageSetting* setting = nullptr;
};

struct CDominationGeneral {
    int id = 0;
    // Percent of the price; 100 none.
    int discount = 100;
    // 0 locked, 1 available, 2 owned.
    int status = 0;
    int cityId = 0;
    const GeneralSetting* setting = nullptr;
};

// What a finished mission pays.
struct CRewardInfo {
    int gold = 0;
    int medals = 0;
    int generalExp = 0;
    std::vector<std::pair<int, int>> items; // (item id, count)
    void AddItem(int itemId, int count)
    {
        if (count >= 1)
            items.emplace_back(itemId, count);
    }
};

// The store "Domination": the cities of the domination map with their missions, the domination
// view of the campaigns and stages, and the generals that stages offer at a discount. Missions are
// drawn for the visible cities at most once every REFRESH_SECONDS per city; generals sent on one
// come back with its reward when its time is up.
class CEntityDomination : public CStoreEntity {
public:
    static constexpr int64_t REFRESH_SECONDS = 43200;
    static constexpr int MISSION_FUNCTION = 130;
    static constexpr int RESCUE_FUNCTION = 140;

    explicit CEntityDomination(IProgressContext& context) : m_context(context) {}

    // A fresh state from the settings. Records stay where they are (only their values change), so a
    // screen's reference to one survives Init, Load and Restart.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // Rows of unknown cities are dropped; a mission whose level has no setting is dropped (logged).
    void Load(const Game::ProtoBuf::ProgressArgs& record) override;
    void Save(Game::ProtoBuf::ProgressArgs& record) const override;

    // The cities' visibility and challenge types from the settings, once.
    void InitIfNeeded();
    void Restart();
    bool IsInited() const { return m_isInited; }
    // Follows the campaign and stage stores: unlocked campaigns show their cities, visible cities
    // unlock their first stage, and the generals' offers are brought up to date.
    void RefreshState();
    // Draws new missions for the visible mission cities last refreshed REFRESH_SECONDS or more
    // before now, as many as the highest campaign allows; the others of those are cleared.
    void RefreshMissions(int64_t now);
    int GetMissionCountForRefresh() const;
    void ClearCityMission(CDominationCity& city);

    // Sends the generals on the city's mission: each must be the corps', listed once and on no
    // other mission, and they must fill the mission's seats.
    [[nodiscard]] bool StartMission(CDominationCity& city, const std::vector<int>& generalIds);
    // Pays a mission whose time is up and clears the city.
    [[nodiscard]] bool FinishMission(CDominationCity& city, CRewardInfo& reward);
    // The reward the generals would earn on the city's mission; nothing for an unknown level.
    void GetMissionReward(const CDominationCity& city, const std::vector<int>& generalIds, CRewardInfo& reward) const;
    void GiveReward(const CRewardInfo& reward);
    // Seconds; 0 for an unknown level.
    int64_t GetMissionWorkTime(const CDominationCity& city) const;
    int64_t GetMissionLeftTime(const CDominationCity& city) const;
    int GetGeneralsOnMission(std::vector<int>& ids) const;

    CDominationCity* GetCity(int id);
    const CDominationCampaign* GetCampaign(int id) const;
    const CDominationStage* GetDominationStage(int id) const;
    // Refreshed first.
    const CDominationGeneral* GetDominationGeneral(int id);
    // As last refreshed.
    const CDominationGeneral* FindDominationGeneral(int id) const;
    // The general the stage offers; null when it offers none.
    const CDominationGeneral* GetGeneralOfStage(const CDominationStage& stage) const;
    // The unlocked campaign with the highest id; null before any.
    const CDominationCampaign* GetLastUnlockedCampaign() const;

    // The lists below append in id order and return how many they appended.
    int GetCities(std::vector<CDominationCity*>& cities);
    // The visible cities; without a list only counted.
    int GetMissionCities(std::vector<CDominationCity*>* cities);
    int GetUnlockedCampaigns(std::vector<const CDominationCampaign*>& campaigns) const;
    int GetStagesOfCity(int cityId, std::vector<const CDominationStage*>& stages) const;
    int GetStagesOfCampaign(const CDominationCampaign& campaign, std::vector<const CDominationStage*>& stages) const;
    // Each general is refreshed first; onlyAvailable leaves out those still locked.
    int GetDominationGenerals(std::vector<const CDominationGeneral*>& generals, bool onlyAvailable);
    // Every stage of the campaign has at least one star (true without stages).
    bool IsCampaignCleared(const CDominationCampaign& campaign) const;

private:
    void RefreshCityForMission(CDominationCity& city);
    void RefreshGeneral(CDominationGeneral& general) const;
    const CampaignSetting* HighestCampaignSetting() const;
    int ChallengeFunction(const CitySetting& setting) const;
    int GetStagesOfParent(int parentId, std::vector<const CDominationStage*>& stages) const;

    IProgressContext& m_context;
    bool m_isInited = false;
    std::map<int, CDominationCity> m_cities;
    std::map<int, CDominationCampaign> m_campaigns;
    std::map<int, CDominationStage> m_stages;
    std::map<int, CDominationGeneral> m_generals;
};
