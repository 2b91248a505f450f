#pragma once

#include "framework/data/LevelVector.h"
#include "framework/data/MilitaryRecords.h"
#include "framework/data/RecordTable.h"

#include <rapidjson/document.h>

#include <array>
#include <map>
#include <set>
#include <vector>

class CCountrySettings;
class CSettingsReport;
class CSettingsRow;

// The tables of what fights: buffs, army features, armies, army levels, the damage-percent matrix
// and fortifications. Each loader takes the parsed root of its JSON table.
class CMilitarySettings {
public:
    void LoadBuffSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadFortificationSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadDamagePercentSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadArmyFeatureSettings(const rapidjson::Value& rows, CSettingsReport& report);
    // Also tells each country technology which army it unlocks.
    void LoadArmySettings(const rapidjson::Value& rows, CCountrySettings& countries, CSettingsReport& report);
    void LoadArmyLevelSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void Release();

    const BuffSetting* GetBuffSetting(int id) const { return m_buffs.Find(id); }
    // The buffs of a list key of the row, in order; an id that names no buff is reported and left out.
    std::vector<const BuffSetting*> ResolveBuffList(CSettingsRow& row, const char* key) const;

    const ArmyFeatureSetting* GetArmyFeatureSetting(int id) const { return m_features.Find(id); }
    const ArmySetting* GetArmySetting(int id) const { return m_armies.Find(id); }
    // The setting of an army number for a country: one that lists the country, else the last
    // setting for any country (for countries 37 and 38 only one of a stationary type).
    const ArmySetting* GetArmySettingByCountry(int army, int country) const;
    // Appends the army numbers of an army type 1..5 and returns the list's size; 0 for another type.
    int GetArmyIdsOfType(int armyType, std::vector<int>& list) const;
    const ArmyLevelSetting* GetArmyLevelSettingById(int id) const { return m_armyLevels.Find(id); }
    const ArmyLevelSetting* GetArmyLevelSetting(int armyType, int level) const;
    int GetArmyMaxLevel(int armyType) const;
    // Percent of damage for a pair of modes; 100 when the table does not list the pair (modes lie in
    // 0..1023).
    int GetDamagePercent(int attackMode, int defenseMode) const;
    // The attack modes, or the defence modes, that the damage table names, in ascending order.
    std::set<int> GetDamageModes(bool attack) const;
    const FortificationSetting* GetFortificationSetting(int id) const { return m_fortifications.Find(id); }

    // Whole tables, for the data check and the rules that walk them.
    const CRecordTable<BuffSetting>::Index& GetBuffSettings() const { return m_buffs.ById(); }
    const CRecordTable<ArmyFeatureSetting>::Index& GetArmyFeatureSettings() const { return m_features.ById(); }
    const CRecordTable<ArmySetting>::Index& GetArmySettings() const { return m_armies.ById(); }
    const std::vector<const ArmySetting*>& GetArmySettingsOfArmy(int army) const;
    const CRecordTable<ArmyLevelSetting>::Index& GetArmyLevelSettings() const { return m_armyLevels.ById(); }
    // Exactly FORTIFICATION_NUMS fortifications with ids 1 to FORTIFICATION_NUMS, or none when the
    // table broke that rule (which loading reports).
    const CRecordTable<FortificationSetting, true>::Index& GetFortificationSettings() const
    {
        return m_fortifications.ById();
    }
    const std::map<int, int>& GetDamagePercents() const { return m_damagePercent; }

private:
    CRecordTable<BuffSetting> m_buffs;
    CRecordTable<ArmyFeatureSetting> m_features;
    CRecordTable<ArmySetting> m_armies;
    std::array<std::vector<const ArmySetting*>, ARMY_LAST - ARMY_FIRST + 1> m_armySettingVec;
    CRecordTable<ArmyLevelSetting> m_armyLevels;
    std::array<CLevelVector<ArmyLevelSetting>, ARMY_TYPE_LAST - ARMY_TYPE_FIRST + 1> m_armyLevelSettingVec;
    // Attack mode x 1024 + defence mode -> percent.
    std::map<int, int> m_damagePercent;
    CRecordTable<FortificationSetting, true> m_fortifications;
};
