#pragma once

#include "framework/data/CampaignRecords.h"
#include "framework/data/RecordTable.h"

#include <rapidjson/document.h>

#include <map>
#include <vector>

class CGeneralSettings;
class CXmlDocument;
class CXmlNode;
class CSettingsReport;

// The tables of the ways into battle and of what the player earns: stages, campaigns, cities,
// conquests with their countries, grades, scores and events, in-app products, achievements,
// missions and the share campaigns.
class CCampaignSettings {
public:
    void LoadStageSettings(const rapidjson::Value& rows, CSettingsReport& report);
    // Also tells each listed stage its campaign.
    void LoadCampaignSettings(const rapidjson::Value& rows, CSettingsReport& report);
    // Also tells each city's stage its city.
    void LoadCitySettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadConquerSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadConquerCountrySettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadConquerPrizeSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadConquerScoreSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadConquerEventSettings(const rapidjson::Value& rows, CSettingsReport& report);
    // Also marks the generals that products give as taking no seat.
    void LoadPaySettings(const rapidjson::Value& rows, CGeneralSettings& generals, CSettingsReport& report);
    void LoadAchievementSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadMissionLevelSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadMissionTypeSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadShareAppCampaigns(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void Release();

    const StageSetting* GetStageSetting(int id) const { return m_stages.Find(id); }
    const CampaignSetting* GetCampaignSetting(int id) const { return m_campaigns.Find(id); }
    const CampaignSetting* GetCampaignSettingByIndex(int index) const;
    int GetCampaignCount() const { return static_cast<int>(m_campaignList.size()); }
    const CitySetting* GetCitySetting(int id) const { return m_cities.Find(id); }
    const ConquerSetting* GetConquerSetting(int id) const { return m_conquests.Find(id); }
    const ConquerSetting* GetConquerSettingByIndex(int index) const;
    // The list position of the conquest with this Id (ids need not follow the list); -1 for none.
    int GetConquerIndex(int id) const;
    const ConquerCountrySetting* GetConquerCountrySetting(int conquestId, int countryId) const;
    // The first grade whose range holds the score, else the last grade; null for an empty table.
    const ConquerPrizeSetting* GetConquerPrizeSetting(int score) const;
    const ConquerScoreSetting* GetConquerScoreSetting(int stars) const;
    const ConquerEventSetting* GetConquerEventSetting(int conquestId, int countryId, int round) const;
    const ConquerEventSetting* GetConquerEventSettingById(int id) const { return m_conquerEvents.Find(id); }
    const PaySetting* GetPaySetting(int id) const;
    const PaySetting* GetPaySettingBySeat(int seat) const;
    const PaySetting* GetPaySettingByPrizeGeneral(int generalId) const;
    const AchievementSetting* GetAchievementSetting(int id) const { return m_achievements.Find(id); }
    // Every achievement in ascending id.
    std::vector<const AchievementSetting*> GetAchievementSettings() const;
    const MissionLevelSetting* GetMissionLevelSetting(int id) const { return m_missionLevels.Find(id); }
    const MissionTypeSetting* GetMissionTypeSetting(int id) const { return m_missionTypes.Find(id); }
    // A mission type drawn with the standard-library generator; null for an empty table.
    const MissionTypeSetting* GetRandomMissionType() const;
    const ShareAppCampaign* GetShareAppCampaign(int id) const;

    // Whole tables, walked by the stores, the screens and the data check.
    const CRecordTable<StageSetting>::Index& GetStageSettings() const { return m_stages.ById(); }
    const std::vector<const StageSetting*>& GetExpeditionStages() const { return m_expeditionStages; }
    const std::vector<const StageSetting*>& GetTwoPlayerStages() const { return m_twoPlayerStages; }
    const std::vector<const CampaignSetting*>& GetCampaignList() const { return m_campaignList; }
    const std::vector<const CitySetting*>& GetCityList() const { return m_cityList; }
    const std::vector<const ConquerSetting*>& GetConquerList() const { return m_conquerList; }
    const std::vector<const ConquerPrizeSetting*>& GetConquerPrizeList() const { return m_conquerPrizeList; }
    const std::vector<const ConquerScoreSetting*>& GetConquerScoreList() const { return m_conquerScoreList; }
    const CRecordTable<ConquerEventSetting>::Index& GetConquerEventSettings() const { return m_conquerEvents.ById(); }
    const std::vector<const PaySetting*>& GetPayList() const { return m_payList; }
    const CRecordTable<MissionLevelSetting, true>::Index& GetMissionLevelSettings() const
    {
        return m_missionLevels.ById();
    }
    const std::vector<const MissionTypeSetting*>& GetMissionTypeList() const { return m_missionTypeList; }
    const std::map<int, ShareAppCampaign>& GetShareAppCampaigns() const { return m_shareAppCampaigns; }

private:
    CRecordTable<StageSetting> m_stages;
    std::vector<const StageSetting*> m_expeditionStages;
    std::vector<const StageSetting*> m_twoPlayerStages;
    CRecordTable<CampaignSetting> m_campaigns;
    std::vector<const CampaignSetting*> m_campaignList;
    CRecordTable<CitySetting> m_cities;
    std::vector<const CitySetting*> m_cityList;
    CRecordTable<ConquerSetting, true> m_conquests;
    std::vector<const ConquerSetting*> m_conquerList;
    CRecordTable<ConquerCountrySetting> m_conquerCountries;
    CRecordTable<ConquerPrizeSetting> m_conquerPrizes;
    std::vector<const ConquerPrizeSetting*> m_conquerPrizeList;
    CRecordTable<ConquerScoreSetting> m_conquerScores;
    std::vector<const ConquerScoreSetting*> m_conquerScoreList;
    CRecordTable<ConquerEventSetting> m_conquerEvents;
    CRecordTable<PaySetting> m_pays;
    std::vector<const PaySetting*> m_payList;
    CRecordTable<AchievementSetting, true> m_achievements;
    CRecordTable<MissionLevelSetting, true> m_missionLevels;
    CRecordTable<MissionTypeSetting, true> m_missionTypes;
    std::vector<const MissionTypeSetting*> m_missionTypeList;
    std::map<int, ShareAppCampaign> m_shareAppCampaigns;
};
