#pragma once

#include "framework/data/CountryRecords.h"
#include "framework/data/LevelVector.h"
#include "framework/data/RecordTable.h"

#include <rapidjson/document.h>

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

class CGeneralSettings;
class CMilitarySettings;
class CSettingsReport;

// The tables of the countries and what they build, research and play: countries, buildings, city
// facilities, headquarters technologies, cards, country technologies, wonders and population tax.
class CCountrySettings {
public:
    void LoadCountrySettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadBuildingSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadFacilitySettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadTechSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadCardSettings(const rapidjson::Value& rows, const CMilitarySettings& military, CSettingsReport& report);
    void LoadCountryTechSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                                 CSettingsReport& report);
    void LoadPopulationTaxSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadWonderSettings(const rapidjson::Value& rows, const CGeneralSettings& generals, CSettingsReport& report);
    void Release();

    // Called by the army loader: the country technology records the army setting it unlocks.
    void SetUnlockedArmy(int countryTechId, int armySettingId);

    const CountrySetting* GetCountrySetting(int id) const { return m_countries.Find(id); }
    const BuildingSetting* GetBuildingSetting(int id) const { return m_buildings.Find(id); }
    // The first building in id order of that type and level.
    const BuildingSetting* GetBuildingSettingByType(int type, int level) const;
    const FacilitySetting* GetFacilitySettingById(int id) const { return m_facilities.Find(id); }
    const FacilitySetting* GetFacilitySetting(int type, int level) const;
    int GetFacilityMaxLevel(int type) const;
    const TechSetting* GetTechSetting(int id) const { return m_techs.Find(id); }
    const TechSetting* GetTechSettingByLevel(int type, int level) const;
    const TechSetting* GetFirstLevelTechSetting(int type) const;
    const CardSetting* GetCardSetting(int id) const { return m_cards.Find(id); }
    // The card of that type with the smallest id.
    const CardSetting* GetCardSettingByType(int type) const;
    const CountryTechSetting* GetCountryTechSetting(int id) const { return m_countryTechs.Find(id); }
    // The group of the country, or else the default group of country 0.
    const CountryTechGroup* GetCountryTechGroup(int country) const;
    const WonderSetting* GetWonderSetting(int id) const { return m_wonders.Find(id); }
    const WonderSetting* GetWonderSettingByCountry(int country) const;
    // Production lost, as a fraction, at a population use in percent of the limit.
    float GetPopulationTaxRate(int populationUse, bool computer) const;

    // Whole tables, for the data check and the rules that walk them.
    const CRecordTable<CountrySetting, true>::Index& GetCountrySettings() const { return m_countries.ById(); }
    const CRecordTable<BuildingSetting, true>::Index& GetBuildingSettings() const { return m_buildings.ById(); }
    const CRecordTable<FacilitySetting>::Index& GetFacilitySettings() const { return m_facilities.ById(); }
    const CRecordTable<TechSetting>::Index& GetTechSettings() const { return m_techs.ById(); }
    const CRecordTable<CardSetting, true>::Index& GetCardSettings() const { return m_cards.ById(); }
    const CRecordTable<CountryTechSetting>::Index& GetCountryTechSettings() const { return m_countryTechs.ById(); }
    const std::unordered_map<int, CountryTechGroup>& GetCountryTechGroups() const { return m_countryTechGroups; }
    const CRecordTable<WonderSetting, true>::Index& GetWonderSettings() const { return m_wonders.ById(); }
    const std::vector<const PopulationTaxSetting*>& GetPopulationTaxSettings() const { return m_populationTaxList; }

private:
    CRecordTable<CountrySetting, true> m_countries;
    CRecordTable<BuildingSetting, true> m_buildings;
    CRecordTable<FacilitySetting> m_facilities;
    std::array<CLevelVector<FacilitySetting>, FACILITY_NUMS> m_facilitySettingVec;
    CRecordTable<TechSetting> m_techs;
    std::array<CLevelVector<TechSetting>, TECH_TYPE_NUM> m_techSettingVec;
    CRecordTable<CardSetting, true> m_cards;
    CRecordTable<CountryTechSetting> m_countryTechs;
    std::unordered_map<int, CountryTechGroup> m_countryTechGroups;
    CRecordTable<WonderSetting, true> m_wonders;
    std::map<int, const WonderSetting*> m_wondersByCountry;
    CRecordTable<PopulationTaxSetting> m_populationTax;
    std::vector<const PopulationTaxSetting*> m_populationTaxList;
};
