/*
 * Combines a general's fixed settings with his ranks, skills and equipment, and works out his
 * bonuses from them on every request instead of storing totals. Init must succeed first, since it
 * fills the setting pointers and the skill list the rest reads. Mounting, learning and upgrading
 * check everything before they change anything, then move pieces, medals or items between the
 * general and a corps. Skill buffs pass through one helper that applies the slot-0 boost, so
 * searching and collecting see the same skill level. The attack bonus also reads the area of the
 * commanded army.
 */
#include "framework/battle/objects/General.h"

#include "framework/battle/IGameContext.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/map/UnitArea.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/data/SettingsTables.h"
#include "framework/battle/objects/ICorps.h"
#include "utility/Assert.h"
#include "utility/Log.h"

#include <algorithm>

namespace {

// Equipment of this type goes into slot 0; the other types into slots 1 and 2.
constexpr int kMainEquipmentType = 1;

// Skill buffs that raise the attack of an army on a building, per army type 1..3.
constexpr int kBuildingAttackBuff[] = {69, 77, 84};
// Skill buffs of the ground the army stands on, by terrain type.
constexpr int kOpenGroundBuff = 61;
constexpr int kForestBuff = 58;
constexpr int kHighGroundBuff = 59;
constexpr int kHarshGroundBuff = 60;
// Skill buffs that raise the critical chance per category 1..4.
constexpr int kCritChanceBuff[] = {67, 75, 82, 88};

// Every point of battle ability counts for this much of the score, and of extended ability this.
constexpr int kBattleAbilityScore = 15;
constexpr int kExtendAbilityScore = 10;

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

CGeneral::~CGeneral()
{
    if (m_army)
        m_army->ForgetGeneral(this);
}

bool CGeneral::Init(int id, int militaryRankLevel, int nobilityLevel)
{
    const CSettingsTables& settings = m_context->GetSettings();
    m_id = id;
    m_army = nullptr;
    m_setting = settings.GetGeneralSetting(id);
    m_militaryRank = settings.GetMilitaryRankSetting(militaryRankLevel);
    m_nobilityRank = settings.GetNobilityRankSetting(nobilityLevel);
    // The id and the setting pointers are already replaced here, while experience, equipment and
    // skills still hold their earlier values. A general whose Init failed is therefore only half
    // set up.
    if (!m_setting || !m_militaryRank || !m_nobilityRank)
        return false;
    m_exp = 0;
    m_equipment.fill(nullptr);
    // The list is copied, so learning or changing a level affects this general and not the shared
    // setting.
    m_skills = m_setting->skills;
    return true;
}

const char* CGeneral::GetEName() const
{
    return m_setting ? m_setting->eName.c_str() : nullptr;
}

const char* CGeneral::GetPhoto() const
{
    return m_setting ? m_setting->photo.c_str() : nullptr;
}

// A general without a corps of his own falls back to the context's corps for equipment and skill
// costs. Rank, nobility and experience test m_corps directly and so stay closed to him.
ICorps* CGeneral::GetOwnerCorps() const
{
    return m_corps ? m_corps : m_context->GetCorps();
}

void CGeneral::SetEquipmentSlot(int slot, const EquipmentSetting* equipment)
{
    if (slot >= 0 && slot < EQUIPMENT_SLOTS)
        m_equipment[size_t(slot)] = equipment;
}

bool CGeneral::SetEquipmentById(int slot, int id)
{
    if (slot < 0 || slot >= EQUIPMENT_SLOTS)
        return false;
    const EquipmentSetting* equipment = id == 0 ? nullptr : m_context->GetSettings().GetEquipmentSetting(id);
    // This overwrites the slot without giving the earlier piece back to a corps. Only the mount
    // and unmount operations keep the equipment bank in step.
    m_equipment[size_t(slot)] = equipment;
    return id == 0 || equipment;
}

bool CGeneral::LoadEquipments(const std::vector<int>& ids)
{
    // A longer list would write past the slots: the record is damaged.
    if (ids.size() > size_t(EQUIPMENT_SLOTS)) {
        LogError("General %d: %zu equipment entries for %d slots", m_id, ids.size(), EQUIPMENT_SLOTS);
        return false;
    }
    // An entry of 0 or less, or a slot past the end of the list, keeps what the slot already
    // holds. A list of {5, 0} sets slot 0 and leaves slots 1 and 2 alone, so an empty start relies
    // on Init having cleared them.
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        if (ids[slot] > 0 && !SetEquipmentById(int(slot), ids[slot]))
            LogWarning("General %d: equipment %d of slot %zu has no setting; the slot stays empty", m_id, ids[slot],
                       slot);
    }
    return true;
}

int CGeneral::GetEquipmentId(int slot) const
{
    const EquipmentSetting* equipment = GetEquipment(slot);
    return equipment ? equipment->id : 0;
}

const EquipmentSetting* CGeneral::GetEquipment(int slot) const
{
    return slot >= 0 && slot < EQUIPMENT_SLOTS ? m_equipment[size_t(slot)] : nullptr;
}

bool CGeneral::MountEquipment(int id)
{
    const EquipmentSetting* equipment = m_context->GetSettings().GetEquipmentSetting(id);
    ICorps* corps = GetOwnerCorps();
    if (!equipment || !m_militaryRank || !corps)
        return false;
    // The rank opens the slots in order: 1 allows slot 0, 2 adds slot 1 and 3 adds slot 2. A piece
    // of another type takes slot 1 first and goes to slot 2 only when slot 1 is full, so with 2
    // unlocked and slot 1 full it is refused.
    const int unlocked = m_militaryRank->unlockEquipmentNum;
    int slot = -1;
    if (equipment->type == kMainEquipmentType) {
        if (unlocked >= 1)
            slot = 0;
    } else if (unlocked >= 2 && !m_equipment[1]) {
        slot = 1;
    } else if (unlocked >= 3 && !m_equipment[2]) {
        slot = 2;
    }
    // The slot must be tested for -1 before it is used as an index. An occupied slot 0 is not
    // swapped: the old piece has to be unmounted first.
    if (corps->GetEquipmentCount(id) < 1 || slot < 0 || m_equipment[size_t(slot)])
        return false;
    m_equipment[size_t(slot)] = equipment;
    // The corps holds the piece: counted above.
    const bool taken = corps->RemoveEquipment(id);
    // The removal runs outside the assertion, so it happens whatever the macro does with its
    // argument.
    RK_ASSERT(taken);
    return true;
}

bool CGeneral::UnmountEquipment(int slot)
{
    const EquipmentSetting* equipment = GetEquipment(slot);
    ICorps* corps = GetOwnerCorps();
    // GetEquipment returns null for a slot out of range as well as for an empty one, so this test
    // also guards the index below.
    if (!equipment || !corps)
        return false;
    m_equipment[size_t(slot)] = nullptr;
    corps->AddEquipment(equipment->id);
    return true;
}

bool CGeneral::UnmountEquipmentByID(int id)
{
    for (int slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // An empty slot reports id 0, so without the second test a request for 0 would match it.
        // When two slots hold the same id, only the first is emptied.
        if (GetEquipmentId(slot) == id && id != 0)
            return UnmountEquipment(slot);
    }
    return false;
}

bool CGeneral::IsBoosted(const SkillSetting* skill) const
{
    return skill && m_equipment[0] && m_equipment[0]->effectSkillType == skill->type;
}

const SkillSetting* CGeneral::BoostedOrSelf(const SkillSetting* skill) const
{
    // A boosted skill at its top level has no upgrade and counts as itself, so its buffs are kept.
    // GetSkillByIndex returns null in that case instead.
    return IsBoosted(skill) && skill->upgrade ? skill->upgrade : skill;
}

void CGeneral::SetSkillLevel(int index, int level)
{
    if (index < 0 || index >= std::min(GetSkillCount(), MAX_SKILLS) || !m_skills[size_t(index)])
        return;
    // The result of the lookup is stored as it comes. Should it be null, the entry stays in the
    // list without a type, and later calls for that index do nothing; this is why the loops over
    // the skills test for null.
    m_skills[size_t(index)] = m_context->GetSettings().GetSkillSettingByLevel(m_skills[size_t(index)]->type, level);
}

int CGeneral::GetSkillLevelByIndex(int index, bool boost) const
{
    if (index < 0 || index >= GetSkillCount() || !m_skills[size_t(index)])
        return 0;
    const SkillSetting* skill = m_skills[size_t(index)];
    // The extra level is added without asking whether an upgrade exists, so a boosted skill of
    // level 5 reports 6 even if 5 is its top.
    return skill->level + (boost && IsBoosted(skill) ? 1 : 0);
}

int CGeneral::FindSkillIndex(int type) const
{
    for (size_t i = 0; i < m_skills.size(); ++i) {
        if (m_skills[i] && m_skills[i]->type == type)
            return int(i);
    }
    return -1;
}

int CGeneral::GetSkillLevel(int type, bool boost) const
{
    // A missing type gives index -1, which the index version answers with level 0.
    return GetSkillLevelByIndex(FindSkillIndex(type), boost);
}

const SkillSetting* CGeneral::GetSkillByIndex(int index, bool boost) const
{
    if (index < 0 || index >= GetSkillCount())
        return nullptr;
    const SkillSetting* skill = m_skills[size_t(index)];
    return boost && IsBoosted(skill) ? skill->upgrade : skill;
}

const SkillSetting* CGeneral::GetSkill(int type, bool boost) const
{
    return GetSkillByIndex(FindSkillIndex(type), boost);
}

void CGeneral::AddSkill(int id, int position)
{
    const SkillSetting* skill = m_context->GetSettings().GetSkillSetting(id);
    if (!skill)
        return;
    // A type is held at most once through this path: a skill of a known type replaces the held one
    // where it stands. The position is then ignored, and a full list is no obstacle.
    const int same = FindSkillIndex(skill->type);
    if (same >= 0) {
        m_skills[size_t(same)] = skill;
        return;
    }
    if (GetSkillCount() >= MAX_SKILLS)
        return;
    if (position == -1)
        m_skills.push_back(skill);
    else if (position >= 0 && position <= GetSkillCount())
        m_skills.insert(m_skills.begin() + position, skill);
}

bool CGeneral::CanLearnSkill(int id, bool checkCost) const
{
    const CSettingsTables& settings = m_context->GetSettings();
    const SkillSetting* skill = settings.GetSkillSetting(id);
    if (!skill)
        return false;
    if (checkCost) {
        const ICorps* corps = GetOwnerCorps();
        // A skill that costs 0 medals cannot be bought; it passes only when the cost is not
        // checked.
        if (skill->costMedals == 0 || !corps || corps->GetMedal() < skill->costMedals)
            return false;
    }
    const int same = FindSkillIndex(skill->type);
    if (same < 0)
        return true;
    const SkillSetting* held = m_skills[size_t(same)];
    // A held skill can only move to its direct upgrade, and the limit is tested on the level held:
    // with maxSkillLv 3, a held level 2 passes and a held level 3 does not. A new type returned
    // true earlier, without a look at the number of skills, which CanPlaceSkill covers.
    return m_nobilityRank && held->level < m_nobilityRank->maxSkillLv && held->upgradeId == id &&
           settings.GetSkillSetting(held->upgradeId);
}

bool CGeneral::CanPlaceSkill(int type, int position) const
{
    // These conditions mirror the branches of AddSkill and must change together with them, or
    // LearnSkill would charge for a skill that is not placed.
    if (FindSkillIndex(type) >= 0)
        return true;
    return GetSkillCount() < MAX_SKILLS && (position == -1 || (position >= 0 && position <= GetSkillCount()));
}

bool CGeneral::LearnSkill(int id, int position)
{
    // A skill that AddSkill would not place (a sixth one, a position outside the list) is not
    // paid for.
    if (!CanLearnSkill(id, true) || !CanPlaceSkill(m_context->GetSettings().GetSkillSetting(id)->type, position))
        return false;
    AddSkill(id, position);
    const int cost = m_context->GetSettings().GetSkillSetting(id)->costMedals;
    if (cost > 0) {
        // The corps needs no null test here: CanLearnSkill with the cost check has already
        // required a corps with enough medals.
        GetOwnerCorps()->AddMedal(-cost, 1);
        m_consumeMedal += cost;
    }
    return true;
}

bool CGeneral::CanUpgradeMilitaryRank() const
{
    // Only the existence of a next rank is tested. The medals are checked in UpgradeMilitaryRank,
    // so a true here does not promise that the upgrade succeeds.
    return m_corps && m_militaryRank && m_context->GetSettings().GetMilitaryRankSetting(m_militaryRank->id + 1);
}

bool CGeneral::UpgradeMilitaryRank()
{
    if (!CanUpgradeMilitaryRank())
        return false;
    const MilitaryRankSetting* next = m_context->GetSettings().GetMilitaryRankSetting(m_militaryRank->id + 1);
    ICorps* corps = GetOwnerCorps();
    const int cost = next->costMedal;
    // A next rank with a cost of 0 is refused, not given for free.
    if (cost == 0 || !corps || corps->GetMedal() < cost)
        return false;
    m_consumeMedal += cost;
    corps->AddMedal(-cost, 1);
    m_militaryRank = next;
    // The rank feeds GetAddHP, so the army is refreshed only once the new rank is in place.
    if (m_army)
        m_army->RefreshMaxHP();
    return true;
}

bool CGeneral::CanUpgradeNobility() const
{
    // The general's own setting caps his nobility, even when the table has higher levels.
    if (!m_corps || !m_setting || !m_nobilityRank || m_nobilityRank->level >= m_setting->maxTitleLv)
        return false;
    const NobilityRankSetting* next = m_context->GetSettings().GetNobilityRankSetting(m_nobilityRank->level + 1);
    return next && m_exp >= next->exp;
}

bool CGeneral::UpgradeNobility()
{
    if (!CanUpgradeNobility())
        return false;
    const NobilityRankSetting* next = m_context->GetSettings().GetNobilityRankSetting(m_nobilityRank->level + 1);
    ICorps::ItemList cost;
    if (next->costGold > 0)
        cost.emplace_back(ITEM_GOLD, next->costGold);
    cost.insert(cost.end(), next->costItem.begin(), next->costItem.end());
    ICorps* corps = GetOwnerCorps();
    // Gold and items are checked as one list before any of it is removed, so a shortage of one
    // item costs nothing.
    if (!corps || !corps->HasItems(cost))
        return false;
    corps->RemoveItems(cost);
    m_nobilityRank = next;
    // Experience starts again for the next level. AddExp never leaves more than the threshold, so
    // no surplus is lost from that path.
    m_exp = 0;
    return true;
}

void CGeneral::AddExp(int amount)
{
    if (amount == 0 || !m_corps)
        return;
    int bonus = 0;
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment && equipment->expAdd > 0)
            bonus += equipment->expAdd;
    }
    // The equipment percentages are summed first and the division drops the fraction: 50 points
    // with bonuses of 10 and 15 give 50 + 50 * 25 / 100 = 62.
    m_exp += bonus > 0 ? amount + amount * bonus / 100 : amount;
    const NobilityRankSetting* next =
        m_nobilityRank ? m_context->GetSettings().GetNobilityRankSetting(m_nobilityRank->level + 1) : nullptr;
    // Experience stops at the next level's threshold: 80 + 62 with a threshold of 100 leaves 100.
    // Without a next level it is set to 0.
    m_exp = next ? std::min(m_exp, next->exp) : 0;
}

const BuffSetting* CGeneral::FindSkillBuff(int type) const
{
    for (const SkillSetting* skill : m_skills) {
        const SkillSetting* counted = BoostedOrSelf(skill);
        if (!counted)
            continue;
        for (const BuffSetting* buff : counted->buffSettingVec) {
            // The first match in skill order wins; values of the same buff type on several skills
            // are not added up.
            if (buff && buff->type == type)
                return buff;
        }
    }
    return nullptr;
}

int CGeneral::FindSkillBuffValue(int type) const
{
    const BuffSetting* buff = FindSkillBuff(type);
    return buff ? buff->damageNum : 0;
}

const BuffSetting* CGeneral::FindEquipmentBuff(int type) const
{
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment && equipment->buff && equipment->buff->type == type)
            return equipment->buff;
    }
    return nullptr;
}

void CGeneral::CollectSkillBuffs(std::vector<const BuffSetting*>& out) const
{
    for (int index = 0; index < GetSkillCount(); ++index) {
        if (const SkillSetting* counted = GetCountedSkill(index)) {
            for (const BuffSetting* buff : counted->buffSettingVec) {
                if (buff)
                    out.push_back(buff);
            }
        }
    }
}

const SkillSetting* CGeneral::GetCountedSkill(int index) const
{
    if (index < 0 || index >= GetSkillCount())
        return nullptr;
    return BoostedOrSelf(m_skills[size_t(index)]);
}

void CGeneral::CollectGeneralBuffs(std::vector<const BuffSetting*>& out) const
{
    // The list is appended to, not cleared, and the skills' buffs come before those of the
    // equipment.
    CollectSkillBuffs(out);
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment && equipment->buff)
            out.push_back(equipment->buff);
    }
}

int CGeneral::GetBattleAbility() const
{
    int ability = (m_setting ? m_setting->battleAbility : 0) + (m_nobilityRank ? m_nobilityRank->addBattleAbility : 0);
    for (const EquipmentSetting* equipment : m_equipment) {
        // Only positive equipment values count here, while GetAttackBonus adds them as they are.
        if (equipment && equipment->addBattleAbility > 0)
            ability += equipment->addBattleAbility;
    }
    return ability;
}

int CGeneral::GetExtendBattleAbility() const
{
    if (!m_setting)
        return 0;
    int ability = m_setting->extendBattleAbility;
    for (const EquipmentSetting* equipment : m_equipment) {
        // The extra ability counts only when the piece is meant for the general's own army type.
        if (equipment && equipment->extendType == m_setting->armyType && equipment->addExtendBattleAbility > 0)
            ability += equipment->addExtendBattleAbility;
    }
    return ability;
}

int CGeneral::GetAddHP(const MilitaryRankSetting* rank) const
{
    // Passing another rank gives the hit points he would have with it, with the same equipment.
    const MilitaryRankSetting* counted = rank ? rank : m_militaryRank;
    int hp = counted ? counted->addHp : 0;
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment)
            hp += equipment->addHp;
    }
    return hp;
}

int CGeneral::GetAddDefense() const
{
    int defense = m_nobilityRank ? m_nobilityRank->addDefense : 0;
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment)
            defense += equipment->addDefense;
    }
    return defense;
}

int CGeneral::GetRecover() const
{
    int recover = 0;
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment)
            recover += equipment->recover;
    }
    return recover;
}

int CGeneral::GetAttackBonus(int armyType) const
{
    if (!m_setting)
        return 0;
    const bool ownType = armyType == m_setting->armyType;
    int ability = m_setting->battleAbility + (ownType ? m_setting->extendBattleAbility : 0);
    for (const EquipmentSetting* equipment : m_equipment) {
        if (!equipment)
            continue;
        ability += equipment->addBattleAbility;
        if (ownType && equipment->extendType == armyType)
            ability += equipment->addExtendBattleAbility;
    }
    // The sum is divided once, so fractions are not lost term by term. Abilities of 30 and 10,
    // equipment 5 and nobility 6 give 51 / 4 = 12 for his own army type, and 41 / 4 = 10 for
    // another, where the 10 is left out.
    int bonus = (ability + (m_nobilityRank ? m_nobilityRank->addBattleAbility : 0)) / 4;

    const CUnitArea* area = m_army ? m_army->GetArea() : nullptr;
    if (!area)
        return bonus;
    // A building on land replaces the terrain checks altogether. The buff table has three entries,
    // so another army type must not index it and gets the plain bonus.
    if (area->GetBuilding() && !area->IsSea()) {
        if (armyType >= 1 && armyType <= 3)
            bonus += FindSkillBuffValue(kBuildingAttackBuff[armyType - 1]);
        return bonus;
    }
    // Three independent checks: open ground or else forest by the base layer, then high and
    // harsh ground by either layer, so a forest under a mountain counts both.
    const int ground = area->GetTerrainClass();
    const int overlay = area->GetOverlayTerrainClass();
    // The overlay decides whether class 0 is open: with overlay 4 this test fails, and the army
    // gets the high-ground buff alone.
    if (ground == 0 && IsOneOf(overlay, {10, CTerrainTable::NO_TYPE}))
        bonus += FindSkillBuffValue(kOpenGroundBuff);
    else if (ground == 2)
        bonus += FindSkillBuffValue(kForestBuff);
    // Both layers share one test, so ground 3 under overlay 4 adds the buff once, not twice.
    if (IsOneOf(ground, {3, 4, 5}) || IsOneOf(overlay, {3, 4, 5}))
        bonus += FindSkillBuffValue(kHighGroundBuff);
    if (IsOneOf(ground, {6, 7}) || IsOneOf(overlay, {6, 7}))
        bonus += FindSkillBuffValue(kHarshGroundBuff);
    return bonus;
}

int CGeneral::GetCritChanceBonus(int category) const
{
    int chance = 0;
    // Category 1 reads entry 0 of the table. A category outside 1..4 has no skill part but still
    // gets the equipment's chance.
    if (category >= 1 && category <= 4) {
        if (const BuffSetting* buff = FindSkillBuff(kCritChanceBuff[category - 1]))
            chance += buff->chance;
    }
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment && equipment->extrasChance > 0)
            chance += equipment->extrasChance;
    }
    return chance;
}

int CGeneral::GetCritDamageBonus() const
{
    // Only slot 0 counts towards critical damage, unlike the critical chance, which sums every
    // slot.
    return m_equipment[0] ? m_equipment[0]->extras : 0;
}

int CGeneral::GetScore() const
{
    // A battle ability of 20 and an extended ability of 10 give 20 * 15 + 10 * 10 = 400. Equipment
    // can raise the score twice, through these abilities and through its own score below.
    int score = GetBattleAbility() * kBattleAbilityScore + GetExtendBattleAbility() * kExtendAbilityScore;
    score += (m_militaryRank ? m_militaryRank->score : 0) + (m_nobilityRank ? m_nobilityRank->score : 0);
    // The skills are scored at the level held; the slot-0 boost does not enter.
    for (const SkillSetting* skill : m_skills) {
        if (skill)
            score += skill->score;
    }
    for (const EquipmentSetting* equipment : m_equipment) {
        if (equipment)
            score += equipment->score;
    }
    return score;
}
