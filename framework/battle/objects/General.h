#pragma once

#include <array>
#include <vector>

class CUnitArmy;
class ICorps;
class IGameContext;
struct BuffSetting;
struct EquipmentSetting;
struct GeneralSetting;
struct MilitaryRankSetting;
struct NobilityRankSetting;
struct SkillSetting;

// One general: a general setting with a military rank, a nobility rank, experience, up to five
// skills and three equipment slots. The corps' generals belong to its general bank; a general
// made for one battle (from the battle file or a reinforcement) belongs to none. In a battle a
// general commands an army and adds attack, defence, hit points, critical values and buffs.
//
// Slot-0 boost: when the equipment in slot 0 has an EffectSkillType equal to a skill's Type, that
// skill counts one level higher wherever an operation takes the boost flag.
class CGeneral {
public:
    static constexpr int EQUIPMENT_SLOTS = 3;
    static constexpr int MAX_SKILLS = 5;

    explicit CGeneral(IGameContext& context) : m_context(&context) {}
    // A general who goes while he still commands an army leaves it without a general, so the
    // army never reaches a general that is gone.
    ~CGeneral();
    CGeneral(const CGeneral&) = delete;
    CGeneral& operator=(const CGeneral&) = delete;

    // False when the general, its military rank (by level) or its nobility rank (by level) has no
    // setting.
    [[nodiscard]] bool Init(int id, int militaryRankLevel, int nobilityLevel);

    int GetId() const { return m_id; }
    const GeneralSetting* GetSetting() const { return m_setting; }
    const MilitaryRankSetting* GetMilitaryRank() const { return m_militaryRank; }
    const NobilityRankSetting* GetNobilityRank() const { return m_nobilityRank; }
    const char* GetEName() const;
    const char* GetPhoto() const;
    int GetExp() const { return m_exp; }
    void SetExp(int exp) { m_exp = exp; }
    int GetConsumeMedal() const { return m_consumeMedal; }
    void SetConsumeMedal(int medals) { m_consumeMedal = medals; }
    // The corps whose general bank holds him; null for a general made for one battle.
    ICorps* GetCorps() const { return m_corps; }
    void SetCorps(ICorps* corps) { m_corps = corps; }
    CUnitArmy* GetArmy() const { return m_army; }
    void SetArmy(CUnitArmy* army) { m_army = army; }

    // Equipment. Slots outside 0..2 are ignored.
    void SetEquipmentSlot(int slot, const EquipmentSetting* equipment);
    // 0 empties the slot; false (the slot left empty) for an id without an equipment setting.
    [[nodiscard]] bool SetEquipmentById(int slot, int id);
    // Slot j takes the equipment of entry j (ids above 0 with a setting). A list longer than the
    // slots is refused (logged) before anything changes.
    [[nodiscard]] bool LoadEquipments(const std::vector<int>& ids);
    int GetEquipmentId(int slot) const;
    const EquipmentSetting* GetEquipment(int slot) const;
    // Takes a piece from the corps' equipment bank into the slot its type and the military rank
    // allow.
    [[nodiscard]] bool MountEquipment(int id);
    // Gives the piece back to the corps' equipment bank.
    [[nodiscard]] bool UnmountEquipment(int slot);
    [[nodiscard]] bool UnmountEquipmentByID(int id);

    // Skills.
    int GetSkillCount() const { return int(m_skills.size()); }
    void SetSkillLevel(int index, int level);
    int GetSkillLevelByIndex(int index, bool boost) const;
    int GetSkillLevel(int type, bool boost) const;
    // With the boost, the next level of a boosted skill, which is null at the top level.
    const SkillSetting* GetSkillByIndex(int index, bool boost) const;
    const SkillSetting* GetSkill(int type, bool boost) const;
    void AddSkill(int id, int position);
    bool CanLearnSkill(int id, bool checkCost) const;
    [[nodiscard]] bool LearnSkill(int id, int position);

    // Ranks and experience (bank generals only).
    bool CanUpgradeMilitaryRank() const;
    [[nodiscard]] bool UpgradeMilitaryRank();
    bool CanUpgradeNobility() const;
    [[nodiscard]] bool UpgradeNobility();
    void AddExp(int amount);

    // Buffs: skills are taken with the boost (the next level when there is one).
    const BuffSetting* FindSkillBuff(int type) const;
    const BuffSetting* FindEquipmentBuff(int type) const;
    void CollectGeneralBuffs(std::vector<const BuffSetting*>& out) const;
    // The skills' buffs alone, in skill order.
    void CollectSkillBuffs(std::vector<const BuffSetting*>& out) const;
    // The skill at the index as its buffs count (with the boost, its next level when there is
    // one); null for an empty or unknown index. The fight walks the skills' buffs through it
    // without making a list.
    const SkillSetting* GetCountedSkill(int index) const;

    // Bonuses.
    int GetBattleAbility() const;
    int GetExtendBattleAbility() const;
    // Hit points of the rank (its own when null) and the equipment.
    int GetAddHP(const MilitaryRankSetting* rank = nullptr) const;
    int GetAddDefense() const;
    int GetRecover() const;
    int GetMobilityBonus() const { return 0; }
    int GetAttackBonus(int armyType) const;
    // Category 1..4: infantry, cavalry, artillery, navy.
    int GetCritChanceBonus(int category) const;
    int GetCritDamageBonus() const;
    int GetScore() const;

private:
    bool IsBoosted(const SkillSetting* skill) const;
    // The skill as it counts with the boost: its next level when boosted and there is one.
    const SkillSetting* BoostedOrSelf(const SkillSetting* skill) const;
    int FindSkillBuffValue(int type) const;
    int FindSkillIndex(int type) const;
    // Whether AddSkill would put a skill of the type at the position.
    bool CanPlaceSkill(int type, int position) const;
    // The corps whose banks the general's bank operations use.
    ICorps* GetOwnerCorps() const;

    IGameContext* m_context = nullptr;
    int m_id = 0;
    int m_consumeMedal = 0;
    const GeneralSetting* m_setting = nullptr;
    const MilitaryRankSetting* m_militaryRank = nullptr;
    const NobilityRankSetting* m_nobilityRank = nullptr;
    int m_exp = 0;
    std::array<const EquipmentSetting*, EQUIPMENT_SLOTS> m_equipment{};
    std::vector<const SkillSetting*> m_skills;
    ICorps* m_corps = nullptr;
    CUnitArmy* m_army = nullptr;
};
