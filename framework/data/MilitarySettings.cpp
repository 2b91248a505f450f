/*
 * Loads the tables of buffs, fortifications, damage percentages, army features, armies and army
 * levels, and answers the lookups on them. Ids are resolved to plain pointers while loading, so
 * the order counts: buffs come before fortifications and features, and features before armies.
 * Record tables own the settings, while the lists by army number and the vectors by army type only
 * point into them. A bad reference is reported and skipped, whereas a number that would index
 * outside a list costs the whole row. Pointers handed out must not be used after Release.
 */
#include "framework/data/MilitarySettings.h"

#include "framework/data/CountrySettings.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsRow.h"
#include "utility/Assert.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The countries for which only a stationary setting may stand in for a missing country variant.
constexpr int COUNTRY_STATIONARY_ONLY_A = 37;
constexpr int COUNTRY_STATIONARY_ONLY_B = 38;
// Compared with >=, so types above 5 count as stationary too.
constexpr int ARMY_TYPE_DEFENSE = 5;

// Both ends belong to the range.
struct ArmyTypeRange {
    int first = 0;
    int last = 0;
};
// Army numbers by army type 1..5; the sea transport and armies 41 and 42 belong to none.
constexpr ArmyTypeRange kArmyTypeRanges[] = {{1, 12}, {13, 23}, {24, 30}, {31, 36}, {38, 40}};

// The damage table's key is attack mode x 1024 + defence mode.
constexpr int kDamageModeCount = 1024;

// The limit keeps keys unique and small: the largest is 1023 x 1024 + 1023 = 1048575, which fits
// an int.
bool DamageModeInRange(int mode)
{
    return mode >= 0 && mode < kDamageModeCount;
}

} // namespace

// Keeps the order of the ids and any repeats. An id without a buff is reported and left out, so
// the result can be shorter than the list in the row but holds no nulls.
std::vector<const BuffSetting*> CMilitarySettings::ResolveBuffList(CSettingsRow& row, const char* key) const
{
    std::vector<const BuffSetting*> buffs;
    for (const int id : row.IntList(key)) {
        if (const BuffSetting* buff = m_buffs.Find(id)) {
            buffs.push_back(buff);
        } else {
            row.Report().Add(row.Table(), row.Label(), "%s %d names no buff", key, id);
        }
    }
    return buffs;
}

void CMilitarySettings::LoadBuffSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "BuffSettings", report, [&](CSettingsRow& row) {
        auto buff = std::make_unique<BuffSetting>();
        buff->id = row.Int("Id");
        buff->upgradeId = row.Int("UpgradeId");
        buff->type = row.Int("Type");
        buff->level = row.Int("Lv");
        buff->count = row.Int("Count");
        buff->chance = row.Int("Chance");
        buff->damageType = row.Int("DamageType");
        buff->damageNum = row.Int("DamageNum");
        buff->attackNum = row.Int("AttackNum");
        buff->range = row.Int("Range");
        buff->round = row.Int("Round");
        buff->friendly = row.Int("Friend");
        // Copied beforehand because the order in which arguments are evaluated is unspecified:
        // inside the call below, std::move might already have emptied buff when its id is read.
        const int id = buff->id;
        m_buffs.File(id, m_buffs.Adopt(std::move(buff)));
        return true;
    });
}

void CMilitarySettings::LoadFortificationSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "FortificationSettings", report, [&](CSettingsRow& row) {
        auto fortification = std::make_unique<FortificationSetting>();
        fortification->id = row.Int("Id");
        fortification->name = row.Text("Name");
        const int buffId = row.Int("Buffid");
        fortification->buff = m_buffs.Find(buffId);
        // A Buffid of 0 means that the fortification has no buff, so it is not reported.
        if (buffId != 0 && !fortification->buff) {
            report.Add(row.Table(), row.Label(), "Buffid %d names no buff", buffId);
        }
        fortification->stageCostMaterial = row.Int("StageCostMaterial");
        fortification->stageCostIndustry = row.Int("StageCostIndustry");
        fortification->conquerCostMaterial = row.Int("ConquerCostMaterial");
        fortification->conquerCostIndustry = row.Int("ConquerCostIndustry");
        const int id = fortification->id;
        m_fortifications.File(id, m_fortifications.Adopt(std::move(fortification)));
        return true;
    });
    // The computer players choose a fortification by its id as one of four kinds, each against one
    // enemy army type; any other table would make them pick a kind that does not exist.
    const auto& byId = m_fortifications.ById();
    // Relies on the index holding unique ids in ascending order: four of them starting at 1 and
    // ending at 4 can only be 1, 2, 3, 4. Ids 1, 2, 3, 5 fail on the last one. The size is tested
    // first because begin() and rbegin() may not be dereferenced on an empty index.
    const bool fourKinds = byId.size() == static_cast<size_t>(FORTIFICATION_NUMS) && byId.begin()->first == 1 &&
                           byId.rbegin()->first == FORTIFICATION_NUMS;
    if (!fourKinds) {
        report.Add("FortificationSettings", 0,
                   "holds %zu fortifications; the computer players need exactly %d, with ids 1 to %d: the table is "
                   "left empty and no fortification can be built",
                   byId.size(), FORTIFICATION_NUMS, FORTIFICATION_NUMS);
        // Comes after the report, which still reads the number of rows through byId.
        m_fortifications.Clear();
    }
}

void CMilitarySettings::LoadDamagePercentSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "DamagePercentSettings", report, [&](CSettingsRow& row) {
        const int attackMode = row.Int("AttackMode");
        const int defenseMode = row.Int("DefenseMode");
        const int percent = row.Int("DamagePercent");
        // Outside this range two pairs would share a key, or the key would overflow.
        if (!DamageModeInRange(attackMode) || !DamageModeInRange(defenseMode)) {
            report.Add(row.Table(), row.Label(),
                       "AttackMode %d or DefenseMode %d lies outside 0..%d; the row is left out", attackMode,
                       defenseMode, kDamageModeCount - 1);
            return true;
        }
        // Modes 2 and 3 give key 2 x 1024 + 3 = 2051. A later row for the same pair overwrites the
        // percentage.
        m_damagePercent[attackMode * kDamageModeCount + defenseMode] = percent;
        return true;
    });
}

void CMilitarySettings::LoadArmyFeatureSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ArmyFeatureSettings", report, [&](CSettingsRow& row) {
        auto feature = std::make_unique<ArmyFeatureSetting>();
        feature->id = row.Int("Id");
        feature->buffSettingVec = ResolveBuffList(row, "BuffId");
        const int id = feature->id;
        m_features.File(id, m_features.Adopt(std::move(feature)));
        return true;
    });
}

void CMilitarySettings::LoadArmySettings(const rapidjson::Value& rows, CCountrySettings& countries,
                                         CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ArmySettings", report, [&](CSettingsRow& row) {
        auto army = std::make_unique<ArmySetting>();
        army->id = row.Int("Id");
        army->name = row.Text("Name");
        army->modelName = army->name;
        army->quality = row.Int("Quality");
        for (const int country : row.IntList("Country")) {
            army->countries.insert(country);
        }
        army->army = row.Int("Army");
        army->model = row.Int("Model");
        army->type = row.Int("Type");
        army->attackMode = row.Int("AttackMode");
        army->defenseMode = row.Int("DefenseMode");
        army->features = row.IntList("Feature");
        army->attack = row.Int("Attack");
        army->damageInterval = row.Int("DamageInterval");
        army->defense = row.Int("Defense");
        army->minRange = row.Int("MinRange");
        army->maxRange = row.Int("MaxRange");
        army->hp = row.Int("HP");
        army->mobility = row.Int("Mobility");
        army->population = row.Int("Population");
        army->needTechId = row.Int("NeedTechId");
        army->needCityLv = row.Int("NeedCityLv");
        army->stageCostMaterial = row.Int("StageCostMaterial");
        army->stageCostIndustry = row.Int("StageCostIndustry");
        army->conquerCostMaterial = row.Int("ConquerCostMaterial");
        army->conquerCostIndustry = row.Int("ConquerCostIndustry");

        // Must precede both the unlock and the filing: the army number becomes an index below (1
        // gives 0, 42 gives 41), and a row left out must not leave its id behind as a technology's
        // unlock.
        if (army->army < ARMY_FIRST || army->army > ARMY_LAST) {
            report.Add(row.Table(), row.Label(), "Army %d lies outside %d..%d; the row is left out", army->army,
                       ARMY_FIRST, ARMY_LAST);
            return true;
        }
        if (army->needTechId > 0) {
            countries.SetUnlockedArmy(army->needTechId, army->id);
        }
        // An unknown feature costs the army only that feature's buffs; its id stays in features.
        for (const int featureId : army->features) {
            const ArmyFeatureSetting* feature = m_features.Find(featureId);
            if (!feature) {
                report.Add(row.Table(), row.Label(), "Feature %d names no army feature", featureId);
                continue;
            }
            army->featureBuffs.insert(army->featureBuffs.end(), feature->buffSettingVec.begin(),
                                      feature->buffSettingVec.end());
        }
        // The unique_ptr is empty after the move, so the steps below go through filed. Rows join
        // the army's list in file order, which GetArmySettingByCountry depends on.
        ArmySetting* filed = m_armies.Adopt(std::move(army));
        m_armies.File(filed->id, filed);
        m_armySettingVec[filed->army - ARMY_FIRST].push_back(filed);
        return true;
    });
}

void CMilitarySettings::LoadArmyLevelSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ArmyLevelSettings", report, [&](CSettingsRow& row) {
        auto level = std::make_unique<ArmyLevelSetting>();
        level->id = row.Int("Id");
        level->upgradeId = row.Int("UpgradeId");
        // A level of 0 or less counts as 1, so entry 0 of a level vector stays null.
        level->level = std::max(1, row.Int("Lv"));
        level->armyType = row.Int("ArmyType");
        level->hp = row.Int("HP");
        level->attack = row.Int("Attack");
        level->defense = row.Int("Defense");
        level->exp = row.Int("Exp");
        if (level->armyType < ARMY_TYPE_FIRST || level->armyType > ARMY_TYPE_LAST) {
            report.Add(row.Table(), row.Label(), "ArmyType %d lies outside %d..%d; the row is left out",
                       level->armyType, ARMY_TYPE_FIRST, ARMY_TYPE_LAST);
            return true;
        }
        CLevelVector<ArmyLevelSetting>& levels = m_armyLevelSettingVec[level->armyType - ARMY_TYPE_FIRST];
        // Placed before the table takes ownership, so a refused row is freed with its unique_ptr
        // and nothing points to it. Order matters only within one army type: levels 1, 2, 4 are
        // accepted and leave level 3 null, and a 3 that follows them is refused.
        if (!levels.Place(level->level, level.get())) {
            report.Add(row.Table(), row.Label(),
                       "Lv %d of army type %d is out of order or above %d; the row is left out", level->level,
                       level->armyType, kHighestSettingsLevel);
            return true;
        }
        ArmyLevelSetting* filed = m_armyLevels.Adopt(std::move(level));
        m_armyLevels.File(filed->id, filed);
        return true;
    });
}

void CMilitarySettings::Release()
{
    m_buffs.Clear();
    m_features.Clear();
    m_armies.Clear();
    // The lists point into the tables just cleared, so they must be emptied as well. Only the
    // inner lists are cleared, since the loaders index the outer slots directly.
    for (auto& list : m_armySettingVec) {
        list.clear();
    }
    m_armyLevels.Clear();
    for (auto& levels : m_armyLevelSettingVec) {
        levels.Clear();
    }
    m_damagePercent.clear();
    m_fortifications.Clear();
}

// The first setting that names the country wins at once; otherwise the last suitable setting
// without countries is used. With a general setting, one for country 5 and another general one, in
// that order, country 5 gets the second and country 7 the third. The result is null when nothing
// fits.
const ArmySetting* CMilitarySettings::GetArmySettingByCountry(int army, int country) const
{
    RK_ASSERT(army >= ARMY_FIRST && army <= ARMY_LAST);
    const ArmySetting* fallback = nullptr;
    for (const ArmySetting* setting : m_armySettingVec[army - ARMY_FIRST]) {
        if (!setting->countries.empty()) {
            if (setting->countries.count(country)) {
                return setting;
            }
            // A setting bound to other countries never serves as the fallback.
            continue;
        }
        const bool stationaryOnly = country == COUNTRY_STATIONARY_ONLY_A || country == COUNTRY_STATIONARY_ONLY_B;
        if (!stationaryOnly || setting->type >= ARMY_TYPE_DEFENSE) {
            fallback = setting;
        }
    }
    return fallback;
}

const std::vector<const ArmySetting*>& CMilitarySettings::GetArmySettingsOfArmy(int army) const
{
    RK_ASSERT(army >= ARMY_FIRST && army <= ARMY_LAST);
    return m_armySettingVec[army - ARMY_FIRST];
}

// Appends the numbers without clearing the list and returns the size of the whole list, so pass an
// empty one to get the count for the type: type 4 adds 31 to 36 and returns 6. Types 6 and 7 have
// no range, so they return 0 and leave the list alone.
int CMilitarySettings::GetArmyIdsOfType(int armyType, std::vector<int>& list) const
{
    if (armyType < 1 || armyType > static_cast<int>(std::size(kArmyTypeRanges))) {
        return 0;
    }
    const ArmyTypeRange& range = kArmyTypeRanges[armyType - 1];
    for (int army = range.first; army <= range.last; ++army) {
        list.push_back(army);
    }
    return static_cast<int>(list.size());
}

// Null for level 0, for a gap between levels and for a level above the highest.
const ArmyLevelSetting* CMilitarySettings::GetArmyLevelSetting(int armyType, int level) const
{
    RK_ASSERT(armyType >= ARMY_TYPE_FIRST && armyType <= ARMY_TYPE_LAST);
    return m_armyLevelSettingVec[armyType - ARMY_TYPE_FIRST].Get(level);
}

// 0 when no level was loaded for the type.
int CMilitarySettings::GetArmyMaxLevel(int armyType) const
{
    RK_ASSERT(armyType >= ARMY_TYPE_FIRST && armyType <= ARMY_TYPE_LAST);
    const ArmyLevelSetting* last = m_armyLevelSettingVec[armyType - ARMY_TYPE_FIRST].Last();
    return last ? last->level : 0;
}

// Takes the keys of the damage table apart again: 2051 gives attack mode 2 by division and defence
// mode 3 by remainder. The set drops the repeats that arise because one mode occurs in many pairs.
std::set<int> CMilitarySettings::GetDamageModes(bool attack) const
{
    std::set<int> modes;
    for (const auto& [key, percent] : m_damagePercent)
        modes.insert(attack ? key / kDamageModeCount : key % kDamageModeCount);
    return modes;
}

int CMilitarySettings::GetDamagePercent(int attackMode, int defenseMode) const
{
    // Without this check a mode out of range could hit another pair's key: attack 0 with defence
    // 1025 gives 1025, the key of attack 1 with defence 1. Such modes get 100, like a pair that no
    // row supplies.
    if (!DamageModeInRange(attackMode) || !DamageModeInRange(defenseMode))
        return 100;
    const auto found = m_damagePercent.find(attackMode * kDamageModeCount + defenseMode);
    return found == m_damagePercent.end() ? 100 : found->second;
}
