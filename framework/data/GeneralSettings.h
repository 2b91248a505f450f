#pragma once

#include "framework/data/GeneralRecords.h"
#include "framework/data/LevelVector.h"
#include "framework/data/RecordTable.h"

#include <rapidjson/document.h>

#include <array>
#include <vector>

class CMilitarySettings;
class CSettingsReport;

// The tables of the corps' people and goods: military and nobility ranks, skills, generals,
// princesses, equipment and items.
class CGeneralSettings {
public:
    void LoadEquipmentSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                               CSettingsReport& report);
    void LoadItemSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadMilitaryRankSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadNobilityRankSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadSkillSettings(const rapidjson::Value& rows, const CMilitarySettings& military, CSettingsReport& report);
    void LoadGeneralSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void LoadPrincessSettings(const rapidjson::Value& rows, CSettingsReport& report);
    void Release();

    // Called by the in-app product loader for a general that a product gives.
    void SetGeneralWithoutSeat(int generalId);

    const MilitaryRankSetting* GetMilitaryRankSetting(int level) const { return m_militaryRankSettingVec.Get(level); }
    // The highest rank; -1 when the table is empty.
    int GetMaxMilitaryRank() const { return m_militaryRankSettingVec.Size() - 1; }
    const NobilityRankSetting* GetNobilityRankSetting(int level) const { return m_nobilityRankSettingVec.Get(level); }
    int GetMaxNobilityRank() const { return m_nobilityRankSettingVec.Size() - 1; }
    // The level of the first nobility rank with that title; 0 when none has it.
    int GetNobilityLevelByTitle(int title) const;
    // The title of the first nobility rank that may learn skills of that level; 0 when none may.
    int GetNobilityTitleForSkillLevel(int skillLevel) const;
    const SkillSetting* GetSkillSetting(int id) const { return m_skills.Find(id); }
    const SkillSetting* GetSkillSettingByLevel(int type, int level) const;
    // The highest level of a skill type; -1 when the type has none.
    int GetMaxSkillLevel(int type) const;
    const GeneralSetting* GetGeneralSetting(int id) const { return m_generals.Find(id); }
    const PrincessSetting* GetPrincessSetting(int id) const { return m_princesses.Find(id); }
    // Every princess setting of level 1, in file order.
    std::vector<const PrincessSetting*> GetFirstLevelPrincessSettings() const;
    const EquipmentSetting* GetEquipmentSetting(int id) const { return m_equipment.Find(id); }
    const ItemSetting* GetItemSetting(int id) const { return m_items.Find(id); }

    // Lists in file order, walked by the stores and screens; and the id indexes for the data check.
    const std::vector<const GeneralSetting*>& GetGeneralList() const { return m_generalList; }
    const std::vector<const PrincessSetting*>& GetPrincessList() const { return m_princessList; }
    const std::vector<const EquipmentSetting*>& GetEquipmentList() const { return m_equipmentList; }
    const std::vector<const ItemSetting*>& GetBankItemList() const { return m_bankItemList; }
    const CRecordTable<SkillSetting>::Index& GetSkillSettings() const { return m_skills.ById(); }
    const CRecordTable<ItemSetting>::Index& GetItemSettings() const { return m_items.ById(); }
    const std::vector<const MilitaryRankSetting*>& GetMilitaryRankSettings() const
    {
        return m_militaryRankSettingVec.Entries();
    }
    const std::vector<const NobilityRankSetting*>& GetNobilityRankSettings() const
    {
        return m_nobilityRankSettingVec.Entries();
    }

private:
    CRecordTable<MilitaryRankSetting> m_militaryRanks;
    CLevelVector<MilitaryRankSetting> m_militaryRankSettingVec;
    CRecordTable<NobilityRankSetting> m_nobilityRanks;
    CLevelVector<NobilityRankSetting> m_nobilityRankSettingVec;
    CRecordTable<SkillSetting> m_skills;
    std::array<CLevelVector<SkillSetting>, SKILL_TYPE_NUMS> m_skillSettingVec;
    CRecordTable<GeneralSetting> m_generals;
    std::vector<const GeneralSetting*> m_generalList;
    CRecordTable<PrincessSetting> m_princesses;
    std::vector<const PrincessSetting*> m_princessList;
    CRecordTable<EquipmentSetting> m_equipment;
    std::vector<const EquipmentSetting*> m_equipmentList;
    CRecordTable<ItemSetting> m_items;
    std::vector<const ItemSetting*> m_bankItemList;
};
