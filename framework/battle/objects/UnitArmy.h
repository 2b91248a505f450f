#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGeneral;
class CUnitArea;
class CUnitCountry;
class IArmyView;
class IGameContext;
struct ArmyLevelSetting;
struct ArmySetting;
struct BuffSetting;
struct StrengthDef;

// One army on the battle map: an instance of an army setting owned by a country, standing in at
// most one area, with its level and experience, hit points, movement points, morale, timed status
// effects, an optional general and its save record. Its type is the army setting's Type: 1
// infantry, 2 cavalry, 3 artillery, 4 navy, 5 defence, 6 and 7 the two stationary facility kinds.
// A land army (types 1..3) crosses the sea on the sea transport (army number 37), whose setting
// then stands in for its own for modes, ranges, defence, mobility and features.
class CUnitArmy {
public:
    static constexpr int INFANTRY = 1;
    static constexpr int CAVALRY = 2;
    static constexpr int ARTILLERY = 3;
    static constexpr int NAVY = 4;
    static constexpr int DEFENSE = 5;
    // Morale runs from this (confusion) to 1.
    static constexpr int CONFUSED_MORALE = -3;
    // Rounds a morale change from a fight or a country's effect lasts.
    static constexpr int MORALE_EFFECT_ROUNDS = 3;
    // The army feature that allows fortifying its area.
    static constexpr int FEATURE_FORTIFY = 1;
    // The army kind of a record that restores a city's garrison instead of creating an army.
    static constexpr int GARRISON_KIND = 41;
    static constexpr int RECORD_SIZE = 52;
    using Record = std::array<uint8_t, RECORD_SIZE>;

    explicit CUnitArmy(IGameContext& context);
    ~CUnitArmy();
    CUnitArmy(const CUnitArmy&) = delete;
    CUnitArmy& operator=(const CUnitArmy&) = delete;

    // False (logged) when the army type has no level setting of that level.
    [[nodiscard]] bool Init(const ArmySetting& setting, CUnitCountry* owner, int level);
    // The army a record describes, for the area owner's country variant of the record's kind, at
    // the record's level, stood in the area and then given the record's state, so that what the
    // record says about the area (a structure still being built) reaches it. Null (logged), with
    // the area left empty, for a kind outside 1..42, the garrison kind, a kind or level without
    // setting, or an area that holds an army already.
    [[nodiscard]] static CUnitArmy* PlaceFromRecord(IGameContext& context, const Record& record, CUnitArea& area);
    // Fills bytes 2..51; the caller writes the area id.
    void SaveRecord(Record& record) const;
    // The record of an army that walks, as it stood in its walk-start area: with its full
    // movement there when it has none left.
    void SaveWalkStartRecord(Record& record, bool startAtSea) const;
    // Restores an army made by Init (or a city's garrison) from its record; false (logged) when
    // the record's level has no setting, its hit points are negative or above their maximum, its
    // morale is outside -3..1 or its strength is negative, leaving the army as it was.
    [[nodiscard]] bool LoadRecord(const Record& record);

    IGameContext& GetContext() const { return *m_context; }
    // A number no other army of the run has: an army that may have been destroyed meanwhile is
    // recognised by it, never by its address.
    uint64_t GetSerial() const { return m_serial; }
    const ArmySetting* GetSetting() const { return m_setting; }
    const ArmySetting* GetTransportSetting() const { return m_transport; }
    const ArmyLevelSetting* GetLevelSetting() const { return m_levelSetting; }
    int GetLevel() const;
    void SetView(IArmyView* view) { m_view = view; }

    // Type and setting.
    int GetType() const;
    bool IsInfantry() const { return GetType() == INFANTRY; }
    bool IsCavalry() const { return GetType() == CAVALRY; }
    bool IsArtillery() const { return GetType() == ARTILLERY; }
    bool IsNavy() const { return GetType() == NAVY; }
    bool IsDefenseType() const { return GetType() == DEFENSE; }
    bool IsTypeSix() const { return GetType() == 6; }
    bool IsTypeSixOrSeven() const { return GetType() == 6 || GetType() == 7; }
    bool IsStationaryType() const { return GetType() >= DEFENSE && GetType() <= 7; }
    bool IsLandType() const { return GetType() >= INFANTRY && GetType() <= ARTILLERY; }
    bool IsAtSea() const;
    bool IsTransportedAtSea() const { return !IsNavy() && IsAtSea(); }
    // Sea aware: an army at sea on its transport looks among the transport's features.
    bool HasFeature(int buffType, bool seaAware) const { return FindFeatureBuff(buffType, seaAware) != nullptr; }
    const BuffSetting* FindFeatureBuff(int buffType, bool seaAware) const;
    void CollectBuffs(std::vector<const BuffSetting*>& out, bool seaAware, bool withGeneral) const;
    int GetAttackMode() const;
    int GetDefenseMode() const;
    int GetMinRange() const;
    int GetMaxRange() const;
    int GetSeaMinRange() const;
    int GetSeaMaxRange() const;
    int GetPopulationCost() const;
    void GetFireChance(int& chance, int& rounds) const;

    // Owner and place.
    CUnitCountry* GetOwner() const { return m_owner; }
    void SetOwner(CUnitCountry* owner) { m_owner = owner; }
    CUnitArea* GetArea() const { return m_area; }
    int GetAreaID() const { return m_areaId; }
    void SetArea(CUnitArea* area);

    // Hit points.
    int GetHP() const { return m_hp; }
    int GetMaxHP() const { return m_maxHp; }
    int GetStrengthPercent() const { return m_strengthPercent; }
    // The steps of the army's strength by its hit points; null when its kind has none.
    const StrengthDef* GetStrengthDef() const { return m_strength; }
    void RefreshMaxHP();
    // The maximum hit points the settings alone give an army of that setting and level, before
    // its owner's technology, its general and its country's factor add theirs: what a battle
    // file's army starts with when its description gives none.
    static long long SettingsMaxHP(const ArmySetting& setting, const ArmyLevelSetting& level, int strengthPercent,
                                   int stationaryHitPointPercent);
    int GetHPPercent() const;
    // True when the army is destroyed.
    bool Damage(int amount);
    void Heal(int amount);
    int HealPercent(int percent);
    void SetHPPercent(int percent);
    void BurnDamage(int burning);
    void SetStrengthPercent(int percent);

    // Experience, level and morale.
    static int GetBattleArmyExp(const IGameContext& context);
    int GetExp() const { return m_exp; }
    bool AddExp(int points, bool quiet);
    bool LevelUp();
    // False (logged) for a level without setting; the army keeps its level.
    [[nodiscard]] bool SetLevel(int level);
    int GetMorale() const { return m_morale; }
    int GetMoraleRounds() const { return m_moraleRounds; }
    int GetEffectiveMorale() const { return m_effectiveMorale; }
    // A confused army (effective morale at its lowest) can neither move nor attack.
    bool IsConfused() const { return m_effectiveMorale == CONFUSED_MORALE; }
    // 0, 1 (flanked) or 2 (surrounded).
    int GetMoralePenalty() const { return m_moralePenalty; }
    void SetMoralePenalty(int penalty);
    void SetMorale(int morale, int rounds);
    void AddMorale(int delta, int rounds);
    void RefreshMorale();
    bool IsMoraleImmune() const;

    // Status effects and movement.
    int GetConstructionRounds() const { return m_constructionRounds; }
    void SetConstructionRounds(int rounds) { m_constructionRounds = rounds; }
    int GetChaosRounds() const { return m_chaosRounds; }
    void SetChaosRounds(int rounds);
    int GetDamageOverTimeRounds() const { return m_dotRounds; }
    int GetDamageOverTimePercent() const { return m_dotPercent; }
    void SetDamageOverTime(int rounds, int percent, int kind);
    void AddMovementPercent(int percent);
    int GetBurning() const { return m_burning; }
    int GetBurningRounds() const { return m_burningRounds; }
    int GetBurningCountry() const { return m_burningCountry; }
    void SetBurning(int burning, int country, int rounds);
    void CountDownBurning(int countryIndex);
    int GetBuffEffectId() const;
    int GetMobility(bool atSea) const;
    int GetMovement() const { return m_movement; }
    void SetMovement(int movement) { m_movement = movement; }
    int GetMovementBonus() const { return m_movementBonus; }
    void RefreshMovement();
    void RefreshMovementIfAny();
    bool IsCardMarked() const { return m_cardMarked; }
    void SetCardMarked(bool marked) { m_cardMarked = marked; }
    // The step of the walk it is on (1 for the first area after the start).
    int GetMoveStep() const { return m_moveStep; }
    void SetMoveStep(int step) { m_moveStep = step; }
    // The area a walk set out from, -1 while not walking.
    int GetWalkStartArea() const { return m_walkStartArea; }
    void SetWalkStartArea(int areaId) { m_walkStartArea = areaId; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    int GetPathLength() const { return m_pathLength; }
    void SetPathLength(int length) { m_pathLength = length; }
    bool HasActed() const { return m_acted; }
    // The general's extra action was taken this turn.
    bool IsExtraActionUsed() const { return m_extraActionUsed; }
    void SetExtraActionUsed(bool used) { m_extraActionUsed = used; }
    void SetActed(bool acted) { m_acted = acted; }
    bool IsAttackAllowed() const { return m_attackAllowed; }
    void SetAttackAllowed(bool allowed) { m_attackAllowed = allowed; }
    int GetRoleCode() const { return m_roleCode; }
    void SetRoleCode(int code) { m_roleCode = code; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetRoundsLived() const { return m_roundsLived; }

    // Computer-player parameters, stored and saved here.
    int GetAIPriority() const { return m_aiPriority; }
    void SetAIPriority(int priority) { m_aiPriority = priority; }
    int GetAIMode() const { return m_aiMode; }
    void SetAIMode(int mode) { m_aiMode = mode; }
    // 0 no restriction, 1 keeps to the sea, 2 keeps to the land.
    int GetAISeaMode() const { return m_aiSeaMode; }
    void SetAISeaMode(int mode) { m_aiSeaMode = mode; }
    int GetAITargetArea() const { return m_aiTargetArea; }
    void SetAITargetArea(int area) { m_aiTargetArea = area; }
    // Radius in cells within which a guarding army looks for enemies.
    int GetAIRange() const { return m_aiRange; }
    void SetAIRange(int range) { m_aiRange = range; }
    int GetAIConfigId() const { return m_aiConfigId; }
    // Below 1 clears it.
    void SetAIConfig(int id) { m_aiConfigId = id < 1 ? 0 : id; }
    int GetDeathTrigger() const { return m_deathTrigger; }
    void SetDeathTrigger(int trigger) { m_deathTrigger = trigger; }

    // Generals.
    CGeneral* GetGeneral() const { return m_general; }
    // A general made for this battle; an id below 1 leaves the army without one.
    void AssignNewGeneral(int generalId, int militaryRankId, int nobilityRankId);
    // The general of that id from the owner's corps, which keeps owning him.
    void AssignCorpsGeneral(int generalId);
    // Unlinks a corps general or deletes a battle general.
    void RemoveGeneral(bool refresh);
    bool HasCorpsGeneral() const;
    // The general is going away (his bank lets him go or ends the battle): the army no longer
    // points at him.
    void ForgetGeneral(const CGeneral* general);

    // Combat values.
    int GetAttack() const;
    int GetAttackPercent() const;
    int GetDefense() const;
    int GetDefensePercent() const;
    int GetDodge(const CUnitArmy& attacker) const;
    int GetCritChance() const;
    int GetCritDamage() const;

    // The owner's turn starts and ends (called by the army's area).
    void BeginTurn();
    void EndTurn();

    // The feature buffs of the setting (sea aware: the transport's at sea) as CollectBuffs lists
    // them, without a list; entries may be null.
    const std::vector<const BuffSetting*>& GetFeatureBuffs(bool seaAware) const;

private:
    bool SeaTransportActive() const { return m_transport && IsAtSea(); }
    // The transport's setting while it carries the army, else its own.
    const ArmySetting& EffectiveSetting() const;
    // The army type that country technologies and generals see: the transport's while at sea.
    int EffectiveType() const;
    int CountryTechValue(int effectType, int armyType) const;
    const BuffSetting* OwnerWonderBuff() const;
    int SumGeneralAuras(int buffType) const;
    void LinkGeneral(CGeneral* general);
    void NotifySoldierCount(bool animate);
    void LoadGeneral(const Record& record);
    // The entries of its schedule for the round it has just begun.
    void ApplyAISchedule();

    IGameContext* m_context = nullptr;
    const uint64_t m_serial = 0;
    IArmyView* m_view = nullptr;
    int m_areaId = -1;
    const ArmySetting* m_setting = nullptr;
    const ArmyLevelSetting* m_levelSetting = nullptr;
    const StrengthDef* m_strength = nullptr;
    const ArmySetting* m_transport = nullptr;
    CUnitCountry* m_owner = nullptr;
    CGeneral* m_general = nullptr;
    // Set when the general was made for this battle: the army owns him.
    std::unique_ptr<CGeneral> m_battleGeneral;
    int m_exp = 0;
    int m_strengthPercent = 100;
    int m_hp = 0;
    int m_maxHp = 0;
    int m_movement = 0;
    int m_movementBonus = 0;
    int m_moveStep = 0;
    int m_pathLength = 0;
    int m_morale = 0;
    int m_moraleRounds = 0;
    int m_effectiveMorale = 0;
    int m_moralePenalty = 0;
    int m_constructionRounds = 0;
    int m_chaosRounds = 0;
    int m_dotRounds = 0;
    int m_dotPercent = 0;
    int m_burning = 0;
    int m_burningCountry = 0;
    int m_burningRounds = 0;
    int m_direction = 1;
    int m_roleCode = 0;
    bool m_acted = true;
    bool m_extraActionUsed = false;
    bool m_attackAllowed = true;
    bool m_shield = false;
    int m_roundsLived = 0;
    int m_aiPriority = 0;
    int m_aiMode = 0;
    int m_aiSeaMode = 0;
    int m_aiTargetArea = -1;
    int m_deathTrigger = 0;
    int m_aiRange = 0;
    int m_aiConfigId = 0;
    CUnitArea* m_area = nullptr;
    bool m_cardMarked = false;
    bool m_selected = false;
    int m_walkStartArea = -1;
    // 1 for buff 106, 0 for buff 109.
    int m_dotKind = 0;
};
