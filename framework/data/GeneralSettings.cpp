/*
 * Turns the rows of the general, skill, rank, princess, equipment and item tables into linked
 * records and answers lookups on them. Each loader fills a record, hands it to a record table that
 * owns it, and keeps plain pointers to it in lists or level vectors for walking and for lookup by
 * level. Links are resolved while loading, so order matters: the military buffs must be there
 * before equipment and skills, the nobility ranks and skills before generals, and the skills
 * before princesses. Release drops the plain pointers before the tables that own the records.
 */
#include "framework/data/GeneralSettings.h"

#include "framework/data/MilitarySettings.h"
#include "framework/data/SettingsReport.h"
#include "framework/data/SettingsRow.h"
#include "utility/Assert.h"

#include <cstdlib>
#include <memory>

namespace {

// Items of this type and above are kept in the item bank.
constexpr int ITEM_TYPE_BANK_FIRST = 2;

} // namespace

void CGeneralSettings::LoadEquipmentSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                                             CSettingsReport& report)
{
    ForEachSettingsRow(rows, "EquipmentSettings", report, [&](CSettingsRow& row) {
        auto equipment = std::make_unique<EquipmentSetting>();
        equipment->id = row.Int("Id");
        equipment->name = row.Text("Name");
        equipment->type = row.Int("Type");
        equipment->addBattleAbility = row.Int("AddBattleAbility");
        equipment->extendType = row.Int("ExtendType");
        equipment->addExtendBattleAbility = row.Int("AddExtendBattleAbility");
        equipment->addDefense = row.Int("AddDefense");
        equipment->addHp = row.Int("AddHp");
        equipment->extrasChance = row.Int("ExtrasChance");
        equipment->recover = row.Int("Recover");
        equipment->buffId = row.Int("BuffID");
        equipment->expAdd = row.Int("ExpAdd");
        equipment->effectSkillType = row.Int("EffectSkillType");
        equipment->extras = row.Int("Extras");
        equipment->inShop = row.Flag("InShop");
        equipment->only = row.Int("Only");
        equipment->recharge = row.Int("Recharge");
        equipment->costMedals = row.Int("CostMedals");
        equipment->costGold = row.Int("CostGold");
        equipment->buyBackGold = row.Int("BuyBackGold");
        equipment->itemChange = row.PairList("ItemChange");
        equipment->score = row.Int("Score");
        equipment->iconName = row.Text("IconName");
        // Zero or a negative id means no buff and is not reported. A positive id that is not found
        // is reported, but the equipment is still kept with a null buff, so users of the record
        // must test the pointer.
        if (equipment->buffId > 0) {
            equipment->buff = military.GetBuffSetting(equipment->buffId);
            if (!equipment->buff) {
                report.Add(row.Table(), row.Label(), "BuffID %d names no buff", equipment->buffId);
            }
        }
        // Adopt takes ownership and the returned pointer is used from here on, because the
        // unique_ptr is empty after the move. File makes the record findable by id, and the list
        // keeps the row order.
        EquipmentSetting* filed = m_equipment.Adopt(std::move(equipment));
        m_equipment.File(filed->id, filed);
        m_equipmentList.push_back(filed);
        return true;
    });
}

void CGeneralSettings::LoadItemSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "ItemSettings", report, [&](CSettingsRow& row) {
        auto item = std::make_unique<ItemSetting>();
        item->id = row.Int("Id");
        item->name = row.Text("Name");
        item->type = row.Int("Type");
        item->limit = row.Int("Limit");
        item->value = row.Int("Value");
        item->princessExperience = row.Int("PrincessExperience");
        item->unit = row.Int("Unit");
        item->chance1 = row.Int("Chance1");
        item->chance2 = row.Int("Chance2");
        item->chance3 = row.Int("Chance3");
        item->gold = row.Int("Gold");
        item->buyBackGold = row.Int("BuyBackGold");
        item->buffId = row.Int("BuffId");
        // Type 1 gives false and type 2 gives true. Items outside the bank can still be found by
        // id; they are only missing from m_bankItemList.
        item->bankItem = item->type >= ITEM_TYPE_BANK_FIRST;
        ItemSetting* filed = m_items.Adopt(std::move(item));
        m_items.File(filed->id, filed);
        if (filed->bankItem) {
            m_bankItemList.push_back(filed);
        }
        return true;
    });
}

// The table has no level column, so the id doubles as the level. Ranks are placed by level and are
// not filed by id.
void CGeneralSettings::LoadMilitaryRankSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "MilitaryRankSettings", report, [&](CSettingsRow& row) {
        auto rank = std::make_unique<MilitaryRankSetting>();
        rank->id = row.Int("Id");
        rank->name = row.Text("Name");
        rank->level = rank->id;
        rank->costMedal = row.Int("CostMedal");
        rank->addHp = row.Int("AddHp");
        rank->unlockEquipmentNum = row.Int("UnlockEquipmentNum");
        rank->score = row.Int("Score");
        // A negative id closes the ladder: the rows after it are not read.
        if (rank->level < 0) {
            return false;
        }
        // Place comes before Adopt so that a refused rank is never owned by the table: it is freed
        // when the lambda returns, and true moves on to the next row. An accepted rank keeps its
        // address through the move, so the pointer just placed stays valid.
        if (!m_militaryRankSettingVec.Place(rank->level, rank.get())) {
            report.Add(row.Table(), row.Label(), "rank %d is out of order or above %d; the row is left out",
                       rank->level, kHighestSettingsLevel);
            return true;
        }
        m_militaryRanks.Adopt(std::move(rank));
        return true;
    });
}

void CGeneralSettings::LoadNobilityRankSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "NobilityRankSettings", report, [&](CSettingsRow& row) {
        auto rank = std::make_unique<NobilityRankSetting>();
        rank->level = row.Int("Lv");
        rank->titleOfNobility = row.Int("TitleOfNobility");
        rank->stars = row.Int("Stars");
        rank->exp = row.Int("Exp");
        rank->costGold = row.Int("CostGold");
        rank->costItem = row.PairList("CostItem");
        rank->addBattleAbility = row.Int("AddBattleAbility");
        rank->addDefense = row.Int("AddDefense");
        rank->maxSkillLv = row.Int("MaxSkillLv");
        rank->score = row.Int("Score");
        // As with the military ranks, a negative level ends the reading; this rank is neither
        // placed nor adopted and is freed on return.
        if (rank->level < 0) {
            return false;
        }
        if (!m_nobilityRankSettingVec.Place(rank->level, rank.get())) {
            report.Add(row.Table(), row.Label(), "Lv %d is out of order or above %d; the row is left out", rank->level,
                       kHighestSettingsLevel);
            return true;
        }
        m_nobilityRanks.Adopt(std::move(rank));
        return true;
    });
}

// Links each skill to its next level while reading, which works only for neighbouring rows. With
// id 11 and UpgradeId 12 followed by a row with id 12, record 11 gets record 12 as its upgrade. If
// another row stands between them, upgrade stays null although upgradeId is set.
void CGeneralSettings::LoadSkillSettings(const rapidjson::Value& rows, const CMilitarySettings& military,
                                         CSettingsReport& report)
{
    // Each level of an upgrade line comes right after the level before it.
    SkillSetting* previous = nullptr;
    ForEachSettingsRow(rows, "SkillSettings", report, [&](CSettingsRow& row) {
        auto skill = std::make_unique<SkillSetting>();
        skill->id = row.Int("Id");
        skill->upgradeId = row.Int("UpgradeId");
        skill->name = row.Text("Name");
        skill->type = row.Int("Type");
        skill->level = row.Int("Lv");
        skill->skillGroup = row.Int("SkillGroup");
        skill->buffSettingVec = military.ResolveBuffList(row, "BuffId");
        skill->costMedals = row.Int("CostMedals");
        skill->score = row.Int("Score");

        // The earlier row is taken out and previous cleared before the row can be refused. A
        // refused skill therefore leaves no predecessor, and the row after it is linked to
        // nothing.
        SkillSetting* const before = previous;
        previous = nullptr;
        // A skill of another type is kept by id only.
        if (skill->type >= SKILL_TYPE_FIRST && skill->type < SKILL_TYPE_FIRST + SKILL_TYPE_NUMS &&
            !m_skillSettingVec[skill->type - SKILL_TYPE_FIRST].Place(skill->level, skill.get())) {
            // Types 1 to 35 use slots 0 to 34. Only a skill in that range can be refused here,
            // since the range test skips Place for other types.
            report.Add(row.Table(), row.Label(),
                       "Lv %d of skill type %d is out of order or above %d; the row is left out", skill->level,
                       skill->type, kHighestSettingsLevel);
            return true;
        }
        SkillSetting* filed = m_skills.Adopt(std::move(skill));
        m_skills.File(filed->id, filed);
        // The earlier record is already in the table, but it is still reachable through a mutable
        // pointer, so its link can be filled in one row late.
        if (before && before->upgradeId == filed->id) {
            before->upgrade = filed;
        }
        previous = filed;
        return true;
    });
}

// Reads the nobility ranks and skills as they stand at this moment; ones loaded later would not be
// linked to the generals.
void CGeneralSettings::LoadGeneralSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "GeneralSettings", report, [&](CSettingsRow& row) {
        auto general = std::make_unique<GeneralSetting>();
        general->id = row.Int("Id");
        general->name = row.Text("Name");
        general->eName = row.Text("EName");
        general->photo = row.Text("Photo");
        general->country = row.Int("Country");
        general->armyType = row.Int("ArmyType");
        general->quality = row.Int("Quality");
        general->initTitleLv = row.Int("InitTitleLv");
        general->maxTitleLv = row.Int("MaxTitleLv");
        general->initMilitary = row.Int("InitMilitary");
        general->battleAbility = row.Int("BattleAbility");
        general->extendBattleAbility = row.Int("ExtendBattleAbility");
        general->unlockCampaignId = row.Int("UnlockCampaignId");
        general->leader = row.Int("Leader");
        general->inShop = row.Flag("InShop");
        general->costMedals = row.Int("CostMedals");
        general->costRose = row.Int("CostRose");
        // When no rank stands at MaxTitleLv, maxTitle stays 0 and nothing is reported.
        if (const NobilityRankSetting* title = m_nobilityRankSettingVec.Get(general->maxTitleLv)) {
            general->maxTitle = title->titleOfNobility;
        }
        // Zero entries are skipped silently and unknown ids are reported, and neither leaves a
        // gap. A list of 5, 0, 7 with both skills known gives two entries, so a position in skills
        // need not match the position in the row.
        for (const int skillId : row.IntList("SkillId")) {
            if (skillId == 0) {
                continue;
            }
            if (const SkillSetting* skill = m_skills.Find(skillId)) {
                general->skills.push_back(skill);
            } else {
                report.Add(row.Table(), row.Label(), "SkillId %d names no skill", skillId);
            }
        }
        GeneralSetting* filed = m_generals.Adopt(std::move(general));
        m_generals.File(filed->id, filed);
        m_generalList.push_back(filed);
        return true;
    });
}

void CGeneralSettings::LoadPrincessSettings(const rapidjson::Value& rows, CSettingsReport& report)
{
    ForEachSettingsRow(rows, "PrincessSettings", report, [&](CSettingsRow& row) {
        auto princess = std::make_unique<PrincessSetting>();
        princess->id = row.Int("Id");
        princess->upgradeId = row.Int("UpgradeId");
        princess->name = row.Text("Name");
        princess->type = row.Int("Type");
        princess->country = row.Int("Country");
        princess->level = row.Int("Lv");
        princess->skillId = row.Int("SkillId");
        princess->exp = row.Int("Exp");
        princess->photo = row.Text("Photo");
        // atoi reads leading digits and stops at the first other character: "12" and "12a" both
        // give 12, and text that does not start with a number gives 0.
        princess->photoNumber = std::atoi(princess->photo.c_str());
        princess->generalId = row.Int("GeneralId");
        princess->addInitTitleLv = row.Int("AddInitTitleLv");
        // Only ids from 1 up are looked up. An unknown one is reported and the princess is kept
        // with a null skill pointer.
        if (princess->skillId >= 1) {
            princess->pSkillSetting = m_skills.Find(princess->skillId);
            if (!princess->pSkillSetting) {
                report.Add(row.Table(), row.Label(), "SkillId %d names no skill", princess->skillId);
            }
        }
        PrincessSetting* filed = m_princesses.Adopt(std::move(princess));
        m_princesses.File(filed->id, filed);
        m_princessList.push_back(filed);
        return true;
    });
}

// In each pair the vector or list is cleared before its table, because it points at records that
// the table owns. Generals and princesses briefly hold pointers to deleted skills, which does no
// harm since nothing follows them before they are cleared too.
void CGeneralSettings::Release()
{
    m_militaryRankSettingVec.Clear();
    m_militaryRanks.Clear();
    m_nobilityRankSettingVec.Clear();
    m_nobilityRanks.Clear();
    for (auto& levels : m_skillSettingVec) {
        levels.Clear();
    }
    m_skills.Clear();
    m_generalList.clear();
    m_generals.Clear();
    m_princessList.clear();
    m_princesses.Clear();
    m_equipmentList.clear();
    m_equipment.Clear();
    m_bankItemList.clear();
    m_items.Clear();
}

// Must run after the generals are loaded, since an id that is not found is ignored without a
// report.
void CGeneralSettings::SetGeneralWithoutSeat(int generalId)
{
    if (GeneralSetting* general = m_generals.FindMutable(generalId)) {
        general->noSeat = true;
    }
}

int CGeneralSettings::GetNobilityLevelByTitle(int title) const
{
    // The first match wins when several levels share a title. Slots can be null and are skipped.
    // The 0 returned for an unknown title cannot be told apart from a rank at level 0.
    for (const NobilityRankSetting* rank : m_nobilityRankSettingVec.Entries()) {
        if (rank && rank->titleOfNobility == title) {
            return rank->level;
        }
    }
    return 0;
}

// Takes the first rank whose limit reaches the wanted level. With limits 1, 3 and 5, skill level 2
// gives the title of the second rank; level 6 is beyond them all and gives 0.
int CGeneralSettings::GetNobilityTitleForSkillLevel(int skillLevel) const
{
    for (const NobilityRankSetting* rank : m_nobilityRankSettingVec.Entries()) {
        if (rank && rank->maxSkillLv >= skillLevel) {
            return rank->titleOfNobility;
        }
    }
    return 0;
}

// The type must be from 1 to 35, as the array is indexed by type less one. The loader keeps skills
// of other types out of these vectors, so those are found only by id.
const SkillSetting* CGeneralSettings::GetSkillSettingByLevel(int type, int level) const
{
    const int typeidx = type - SKILL_TYPE_FIRST;
    RK_ASSERT(typeidx >= 0 && typeidx < SKILL_TYPE_NUMS);
    return m_skillSettingVec[typeidx].Get(level);
}

int CGeneralSettings::GetMaxSkillLevel(int type) const
{
    const int typeidx = type - SKILL_TYPE_FIRST;
    RK_ASSERT(typeidx >= 0 && typeidx < SKILL_TYPE_NUMS);
    // Levels count from slot 0, so the highest is one less than the size: 11 slots mean level 10.
    // A type with no slots gives -1.
    return m_skillSettingVec[typeidx].Size() - 1;
}

// Builds a new vector at each call, in table order. The records still belong to m_princesses, so
// the pointers hold only until Release.
std::vector<const PrincessSetting*> CGeneralSettings::GetFirstLevelPrincessSettings() const
{
    std::vector<const PrincessSetting*> firstLevels;
    for (const PrincessSetting* princess : m_princessList) {
        if (princess->level == 1) {
            firstLevels.push_back(princess);
        }
    }
    return firstLevels;
}
