#pragma once

#include "framework/battle/commands/BattleCommand.h"
#include "framework/battle/objects/CommandRefusal.h"
#include "framework/battle/objects/CountryStrategy.h"
#include "framework/battle/objects/CountryTech.h"
#include "framework/battle/objects/Technology.h"
#include "framework/data/CountryRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class ICorps;
class CEntityCountry;
class CEntityMap;
class CUnitArea;
class CUnitArmy;
class IGameContext;
class ICommandPeer;
class ISessionPlayer;
struct BuffSetting;
struct ConquerCountrySetting;
struct ConquerEventSetting;
struct CountrySetting;
struct FortificationSetting;
struct WonderSetting;

// A country of the running battle: its resources (material, industry, knowledge, each within
// 0..9999), the areas it owns, its side (0 neutral, 1 or 2 one of the two sides, 4 everybody's
// enemy) and camp (-1 none; 1 at war on side 1; 2 not yet at war, joins side 1; 3 at war on side
// 2; 4 not yet at war, joins side 2), its tactical cards, assigned generals and placed
// princesses, its wonder, its technologies and research tree, and the per-turn counters.
class CUnitCountry {
public:
    static constexpr int RECORD_SIZE = 312;
    static constexpr int FULL_RECORD_SIZE = 436;
    using Record = std::array<uint8_t, RECORD_SIZE>;
    using FullRecord = std::array<uint8_t, FULL_RECORD_SIZE>;
    static constexpr int MAX_RESOURCE = 9999;
    static constexpr int SIDE_NEUTRAL = 0;
    static constexpr int SIDE_ONE = 1;
    static constexpr int SIDE_TWO = 2;
    static constexpr int SIDE_EVERYBODYS_ENEMY = 4;
    static constexpr int CAMP_WAR_ONE = 1;
    static constexpr int CAMP_JOINS_ONE = 2;
    static constexpr int CAMP_WAR_TWO = 3;
    static constexpr int CAMP_JOINS_TWO = 4;
    static constexpr int CARD_TYPE_FIRST = 1;
    static constexpr int CARD_TYPE_LAST = 6;
    static constexpr int MAX_CARDS = 9;
    static constexpr int MAX_ASSIGN_GENERALS = 16;
    static constexpr int RECRUIT_TYPES = 7;
    // Bits of the flags word, read by the star conditions.
    enum Flag {
        FLAG_WONDER_BUILT = 0,
        FLAG_WONDER_USED = 1,
        FLAG_CARD_PLAYED = 2,
        FLAG_RECRUITED_INFANTRY = 3,
        FLAG_RECRUITED_CAVALRY = 4,
        FLAG_RECRUITED_ARTILLERY = 5,
        FLAG_RECRUITED_NAVY = 6,
        FLAG_TECH_FINISHED = 7,
    };

    explicit CUnitCountry(IGameContext& context);
    ~CUnitCountry();
    CUnitCountry(const CUnitCountry&) = delete;
    CUnitCountry& operator=(const CUnitCountry&) = delete;

    // False (logged) when the country setting or its technology group is missing.
    [[nodiscard]] bool Init(CEntityMap* map, int countrySettingId, int countryId);
    // The battle file's record. False (logged) for an unknown country setting, a hit-point or
    // income factor that is not a finite number of 0 or more, a capital that is not on the map or
    // a damaged research block; the country is left as it was.
    [[nodiscard]] bool SetCountryInfo(const uint8_t* record);
    void SaveRecord(uint8_t* record) const;
    void SaveFullRecord(uint8_t* record) const;
    // The battle save's record; false (logged) as SetCountryInfo.
    [[nodiscard]] bool LoadFullRecord(const uint8_t* record);
    // Per facility type, the highest level whose stage is unlocked (every level in conquest).
    void RefreshUnlockedFacilityLevels();
    int GetUnlockedFacilityLevel(int facilityType) const;

    IGameContext& GetContext() const { return *m_context; }
    CEntityMap* GetMap() const { return m_map; }
    int GetCountryId() const { return m_countryId; }
    const CountrySetting* GetCountrySetting() const { return m_setting; }
    int GetSettingId() const;
    CTechnology& GetTechnology() { return m_technology; }
    const CTechnology& GetTechnology() const { return m_technology; }
    CCountryTech& GetCountryTech() { return m_countryTech; }
    const CCountryTech& GetCountryTech() const { return m_countryTech; }

    // Sides and control.
    int GetSide() const { return m_side; }
    void SetSide(int side) { m_side = side; }
    int GetCamp() const { return m_camp; }
    void SetCamp(int camp);
    // Not yet at war: the country will join side 1 (camp 2) or side 2 (camp 4) later.
    bool JoinsSideLater() const { return m_camp == 2 || m_camp == 4; }
    int GetRelation() const { return m_relation; }
    void SetRelation(int relation) { m_relation = relation; }
    int GetDefeatRule() const { return m_defeatRule; }
    void SetDefeatRule(int rule) { m_defeatRule = rule; }
    bool IsAIControlled() const { return m_aiControlled; }
    void SetAIControlled(bool aiControlled) { m_aiControlled = aiControlled; }
    // Played on this device: in a two-player battle its player's record says so; otherwise the
    // country the computer does not play.
    bool IsPlayerControlled() const;
    // A player plays it, on this device or, in a two-player battle, on the peer's: both devices
    // keep what such a country may take back.
    bool IsPlayedByPlayer() const { return m_sessionPlayer || IsPlayerControlled(); }
    // The corps of the player who controls the country (the peer's for the peer's country); null
    // for a computer country.
    ICorps* GetOwnerCorps() const;
    // The two-player session's record of the player of this country; null outside two-player
    // battles and for a country no player plays.
    void SetSessionPlayer(ISessionPlayer* player) { m_sessionPlayer = player; }
    ISessionPlayer* GetSessionPlayer() const { return m_sessionPlayer; }
    // The peer's player gave the battle up.
    bool HasLeftBattle() const { return m_leftBattle; }
    void SetLeftBattle(bool left) { m_leftBattle = left; }
    bool IsPassive() const { return m_passive; }
    uint32_t GetColor() const { return m_color; }
    float GetHitPointFactor() const { return m_hitPointFactor; }
    float GetIncomeFactor() const { return m_incomeFactor; }
    void SetIncomeFactor(float factor) { m_incomeFactor = factor; }
    int GetIncomeBonusPercent() const { return m_incomeBonus; }
    void SetIncomeBonusPercent(int percent) { m_incomeBonus = percent; }
    float GetIncomePenalty() const { return m_incomePenalty; }
    int GetPopulationBonus() const { return m_populationBonus; }
    int GetRecruitAISeaMode() const { return m_recruitAISeaMode; }
    CCountryStrategy& GetStrategy() { return m_strategy; }
    const CCountryStrategy& GetStrategy() const { return m_strategy; }
    bool IsTurnInProgress() const { return m_turnInProgress; }

    // Resources. The Set operations publish a player country's values to the HUD.
    int GetMaterial() const { return m_material; }
    int GetIndustry() const { return m_industry; }
    int GetKnowledge() const { return m_knowledge; }
    void SetMaterial(int value);
    void SetIndustry(int value);
    void SetKnowledge(int value);
    void AddMaterial(int delta);
    void AddIndustry(int delta);
    void AddKnowledge(int delta);
    int GetMaterialIncome() const;
    int GetIndustryIncome() const;
    int GetKnowledgeIncome() const;
    void AddIncomes();
    int GetPopulationLimit() const;
    int GetPopulation() const;
    int GetArmyPopulation() const;
    // The army population in percent of the population; INT_MAX without population.
    int GetPopulationUsePercent() const;
    // The share of its income the army population costs the country (0: none), by the
    // population tax table.
    float GetPopulationTaxRate() const;

    // Areas.
    const std::vector<CUnitArea*>& GetAreas() const { return m_areas; }
    void AddArea(CUnitArea* area);
    void RemoveArea(CUnitArea* area);
    CUnitArea* GetCapitalArea() const { return m_capital; }
    // The capital while it holds a building and this country owns it.
    CUnitArea* GetOwnedCapital() const;
    int GetMainCityLevel() const;

    // Cards, types 1..6.
    int GetNumCards(int cardType) const;
    int GetCardsGained(int cardType) const;
    void AddCard(int cardType, int delta);
    void AddCardById(int cardSettingId, int delta);
    int GetTotalCards() const;
    int GetCardsInProduction() const;
    void AddCardTargetArea(int areaId) { m_cardTargets.insert(areaId); }
    const std::set<int>& GetCardTargetAreas() const { return m_cardTargets; }

    // Generals of the corps put at the head of its armies.
    bool HasFreeGeneralSlot() const { return m_assignedGeneralCount < m_generalSlots; }
    int GetAssignedGeneral(int idx) const;
    int GetAssignedGeneralCount() const { return m_assignedGeneralCount; }
    void AddAssignedGeneral(int id);
    int GetGeneralSlots() const { return m_generalSlots; }
    void SetGeneralSlots(int slots) { m_generalSlots = slots; }
    // Drops the generals the corps no longer holds (battle set-up).
    void ValidateAssignedGenerals();
    // The first own area whose army has that general (only battle generals when asked).
    CUnitArea* FindAreaByGeneral(int generalId, bool battleGeneralsOnly) const;

    // Princesses placed in its cities, by princess group.
    bool IsPrincessAssigned(int group) const { return m_placedPrincesses.count(group) != 0; }
    void AddPlacedPrincess(int group) { m_placedPrincesses.insert(group); }
    int GetPlacedPrincessCount() const { return int(m_placedPrincesses.size()); }
    int GetPlacedPrincesses(std::vector<int>& out) const;
    // Drops the princesses who joined the corps with their generals (battle set-up).
    void ValidatePlacedPrincesses();

    // Wonders.
    int GetUsableWonders(std::vector<int>& out) const;
    // The buff of the wonder used this turn, null when none.
    const BuffSetting* GetActiveWonderEffect() const;
    const WonderSetting* GetWonderUsed() const { return m_wonderUsed; }
    void SetWonderUsed(const WonderSetting* wonder) { m_wonderUsed = wonder; }
    int GetWonderCoolDown() const { return m_wonderCoolDown; }
    void SetWonderCoolDown(int rounds);

    // Armies.
    bool HasArmyReadyToAct() const { return FindAreaWithReadyArmy() != nullptr; }
    // The first own area whose army is ready to act, null when none.
    CUnitArea* FindAreaWithReadyArmy() const;
    int GetStrongestArmyArea() const;
    int GetStrongestReadyArmyArea(int& strength) const;
    int CountKeyUnits() const;
    int CountFieldArmies() const;
    int CountBuildingsOfType(int type) const;
    int CountFacilitiesOfType(int facilityType) const;
    int CountFortifyCandidates() const;
    // Armies of the other country standing in the areas that belong to this country's cities.
    int CountArmiesInTerritory(const CUnitCountry& other) const;
    // Kind 1..42.
    void IncArmy(int armyKind, int delta);
    int GetLivingArmies(int armyKind) const;
    void CountArmiesByKind();
    void SetArmiesMorale(int morale);
    void SetArmiesAIPriority(int value);
    void SetArmiesAIMode(int value);
    void SetArmiesAISeaMode(int value);
    // Every own area that holds an army passes with its army to the other country.
    void SurrenderArmiesTo(CUnitCountry& other);
    int GetArmyMaxRange(const ArmySetting& army) const;
    int GetArmyMinRange(const ArmySetting& army) const;
    int GetTechAddAttack(const ArmySetting& army) const { return m_technology.GetAddAttack(army); }
    int GetTechAddDefense(const ArmySetting& army) const { return m_technology.GetAddDefense(army); }
    int GetTechAddHP(const ArmySetting& army) const { return m_technology.GetAddHP(army); }
    int GetTechAddMobility(const ArmySetting& army) const { return m_technology.GetAddMobility(army); }
    // A fortification's defence: its buff's value plus the technology's addition to that buff.
    int GetBuffValue(const FortificationSetting& fortification) const;
    int GetEnemyArmiesDestroyed() const { return m_enemyArmiesDestroyed; }
    int GetKeyArmiesDestroyed() const { return m_keyArmiesDestroyed; }

    uint32_t GetFlags() const { return m_flags; }
    void SetFlag(int bit, bool on);
    bool HasFlag(int bit) const { return (m_flags >> bit) & 1u; }

    // Commands: every action of the country, whoever issues it, is checked, carried out and
    // finished here, one at a time.
    // Stores the command and starts it (false, finishing it at once, when its areas do not
    // qualify or its type is not one a country carries out). With silent nothing animates.
    [[nodiscard]] bool ExecuteCommand(const BattleCommand& command, bool silent, bool forceAnimation);
    // Every frame while the country acts: the wait for the camera, then the fight's or the card's
    // playback.
    void UpdateCommand(float dt);
    void ApplyCommand();
    // Ends the stored command (nothing when none is stored) and fires "ActionFinish".
    void FinishCommand();
    bool IsCommandDone() const { return m_command.type == BattleCommand::NONE; }
    const BattleCommand& GetCurrentCommand() const { return m_command; }
    bool ShouldAnimateCommand(bool force) const;
    bool IsSilent() const { return m_silent; }
    bool IsWaiting() const { return m_waiting; }
    bool IsMoving() const { return m_moving; }
    float GetCommandWait() const { return m_commandWait; }
    // The two-player session, for the local player's country: its commands go to the peer.
    void SetPeer(ICommandPeer* peer) { m_peer = peer; }
    // The card player is done with the card of the running command.
    void OnCardPlayed();

    // Costs and checks of the commands: pure queries. Costs are {material, industry}.
    struct Cost {
        int material = 0;
        int industry = 0;
        bool operator==(const Cost&) const = default;
    };
    bool CanAfford(const Cost& cost) const { return m_material >= cost.material && m_industry >= cost.industry; }
    // The cost queries take known setting ids (the checks look them up first).
    Cost GetFortificationCost(int fortificationId) const;
    Cost GetBuildingCost(int buildingId, int areaId) const;
    // What the building costs on a site of the city (null for none).
    Cost GetBuildingCostInCity(int buildingId, const CUnitArea* city) const;
    Cost GetFacilityCost(int facilityId, int areaId) const;
    int GetCardCost(int cardId) const;
    int GetRecruitArmyLevel(int armyId, int areaId) const;
    // A facility is free while the countdown of a country with an interval is 0.
    bool IsFacilityFree() const { return m_facilityInterval > 0 && m_facilityCountdown == 0; }
    bool CanAffordRecruit(int armyId, int areaId) const;
    // Each Can check is its Check answering None; the Check names the rule that refuses, the
    // cost last, so that a refusal by resources means the rest would allow it.
    bool CanBuildFortification(int fortificationId, int areaId) const;
    CommandRefusal CheckBuildFortification(int fortificationId, int areaId) const;
    // An own army with the fortifying feature stands on an unfortified land area in play without
    // a building (whatever the cost).
    bool CanFortify(const CUnitArea& area) const;
    CommandRefusal CheckFortify(const CUnitArea& area) const;
    bool CanBuildBuilding(int buildingId, int areaId) const;
    CommandRefusal CheckBuildBuilding(int buildingId, int areaId) const;
    // What the country and the city decide of CanBuildBuilding on a site of the city; the site
    // decides the rest (CUnitArea::CanBuildOnLinkedCity).
    bool CanBuildBuildingInCity(int buildingId, const CUnitArea& city) const;
    CommandRefusal CheckBuildBuildingInCity(int buildingId, const CUnitArea& city) const;
    bool CanDestroyBuilding(int areaId) const;
    bool CanBuildFacility(int facilityId, int areaId) const;
    CommandRefusal CheckBuildFacility(int facilityId, int areaId) const;
    bool CanRecruitArmy(int armyId, int areaId, bool emptyRequired) const;
    CommandRefusal CheckRecruitArmy(int armyId, int areaId, bool emptyRequired) const;
    bool CanMakeCard(int cardId, int areaId, bool countProduction) const;
    CommandRefusal CheckMakeCard(int cardId, int areaId, bool countProduction) const;
    bool CanUseCard(int cardId, int sourceId, int targetId, bool ignoreHeld) const;
    CommandRefusal CheckUseCard(int cardId, int sourceId, int targetId, bool ignoreHeld) const;
    bool HasCardEffectOn(int areaId) const;
    bool CanAssignPrincess(int princessId, int areaId) const;
    CommandRefusal CheckAssignPrincess(int princessId, int areaId) const;
    bool CanUseWonder(int wonderId) const;
    bool IsOwnWonderFree() const;
    bool CanRepairWonder(int areaId) const;
    bool CanDisbandArmy(int areaId) const;
    bool CanUseItem(int itemId, int areaId) const;
    CommandRefusal CheckUseItem(int itemId, int areaId) const;

    // The commands' effects; each checks first and changes nothing when the check fails.
    [[nodiscard]] bool BuildFacility(int facilityId, int areaId);
    [[nodiscard]] bool BuildBuilding(int buildingId, int areaId);
    [[nodiscard]] bool DestroyBuilding(int areaId);
    [[nodiscard]] bool BuildFortification(int fortificationId, int areaId);
    [[nodiscard]] bool RecruitArmy(int armyId, int areaId, int mode);
    [[nodiscard]] bool MakeCard(int cardId, int areaId);
    [[nodiscard]] bool AssignPrincess(int princessId, int areaId);
    [[nodiscard]] bool ResearchCountryTech(int techId);
    [[nodiscard]] bool RepairDamagedWonder(int areaId);
    [[nodiscard]] bool DisbandArmy(int areaId);
    [[nodiscard]] bool UseWonder(int wonderId);
    [[nodiscard]] bool UseCard(int cardId, int sourceId, int targetId, bool fromReinforcement);
    [[nodiscard]] bool UseItem(int itemId, int areaId);

    // Sets each ready army's attack-allowed mark by whether it has a target.
    void RefreshAttackAllowed();
    // One of its enemies' armies fell to this country (a key army when asked).
    void CountArmyDestroyed(bool keyArmy);
    int GetArmyStructuresBuilt() const { return m_armyStructuresBuilt; }
    int GetFortificationsBuilt() const { return m_fortificationsBuilt; }
    int GetFacilitiesBuilt() const { return m_facilitiesBuilt; }
    int GetCardsPlayed() const { return m_cardsPlayed; }

    // The battle flow calls these when its turn starts and ends.
    void BeginTurn();
    void EndTurn();

    // Sides, war entry, diplomacy and defeat. Sides are enemies when both are non-zero and
    // differ or are both 4; camps 1 and 2 form one group, 3 and 4 the other.
    struct DiplomacyCost {
        int material = 0;
        int industry = 0;
        bool operator==(const DiplomacyCost&) const = default;
    };
    bool IsEnemy(const CUnitCountry* other) const;
    // 0 when the other has camp 0, 1 in the same camp group, else 2.
    int GetCampRelation(const CUnitCountry& other) const;
    // A country outside the war joins its camp's side.
    void EnterWar();
    // False when the other is on another non-zero side; otherwise the other joins the side
    // opposed to this country's camp.
    [[nodiscard]] bool DeclareWarOn(CUnitCountry& other);
    int GetWarEntryRound() const { return m_warEntryRound; }
    void SetWarEntryRound(int round) { m_warEntryRound = round; }
    // Percent 0..100 of the way to the entry round.
    int GetWarEntryProgress() const;
    int GetRoundsToEnterWar() const;
    int GetInfluenceCount() const { return m_influenceCount; }
    bool IsInfluencedThisRound() const { return m_influenced; }
    // What this country pays to move the other's entry round.
    DiplomacyCost GetDiplomacyCost(const CUnitCountry& other) const;
    bool CanUseDiplomacy(const CUnitCountry& other) const;
    CommandRefusal CheckUseDiplomacy(const CUnitCountry& other) const;
    [[nodiscard]] bool UseDiplomacy(CUnitCountry& other);
    [[nodiscard]] bool GiveResources(CUnitCountry& receiver, int material, int industry);
    // By the country's defeat rule, once its defeated flag is not already set.
    bool IsDefeated() const;
    bool HasDefeatedFlag() const { return m_defeated; }
    // Marks the country defeated; announced, in conquest and two-player battles its areas pass
    // to the owners of their cities or to the conqueror (which may be null).
    void SetDefeated(CUnitCountry* conqueror, bool announce);
    bool IsAnnouncedDefeated() const { return m_announcedDefeated; }
    void SetAnnouncedDefeated(bool announced) { m_announcedDefeated = announced; }
    void SetFacilityInterval(int interval) { m_facilityInterval = interval; }
    int GetFacilityInterval() const { return m_facilityInterval; }
    void SetFacilityCountdown(int rounds) { m_facilityCountdown = rounds; }
    int GetFacilityCountdown() const { return m_facilityCountdown; }

    // Conquest: the country's row of the running conquest ("BattleIdent"), its stars, its event
    // of the current round and the player's score.
    const ConquerCountrySetting* GetConquerCountrySetting() const;
    int GetConquestStar() const;
    const ConquerEventSetting* GetConquestEvent() const;
    void ApplyConquestEvent();
    // Round, general and city parts, published as "RoundScore", "GeneralScore", "CityScore".
    int ComputeConquestScore();

private:
    // A command whose effect refused it after its check had passed is logged.
    void NoteRefusedEffect(const BattleCommand& command) const;
    // The countries of the battle, through the map; null for a country without map.
    CEntityCountry* GetCountries() const;
    // The relation to the player country after a change of side.
    void RefreshRelation();
    // Every army's flank and encirclement after a change of side; the screen shows the selected
    // area anew.
    void RefreshArmyStatesAfterSideChange();
    void AddWarReport(int kind, int value) const;
    // Whether an own area keeps the country in the battle under its defeat rule.
    bool HoldsOn() const;
    // Clamped to 0..MAX_RESOURCE, then published for a player country.
    void StoreResource(int& resource, int value, const char* property);
    int ApplyIncome(int output) const;
    // Runs over the armies standing in its areas.
    template <class F> void ForEachArmy(F&& f) const;
    // The area of that id when this country owns it.
    CUnitArea* GetOwnArea(int areaId) const;
    void Pay(const Cost& cost);
    // The army in area A stays: no movement left, its action done.
    bool StayArmy(int areaId);
    void WaitForCamera(float wait);
    void ApplyAfterFocus(bool animate, int first, int second);

    IGameContext* m_context = nullptr;
    int m_countryId = 0;
    const CountrySetting* m_setting = nullptr;
    CCountryTech m_countryTech;
    int m_side = 4;
    int m_relation = 0;
    int m_defeatRule = 0;
    bool m_defeated = false;
    int m_camp = -1;
    int m_warEntryRound = 0;
    int m_influenceCount = 0;
    bool m_influenced = false;
    int m_incomeBonus = 0;
    std::vector<CUnitArea*> m_areas;
    // A copy of the areas walked at the turn's start and end (an area's turn may hand it over),
    // kept so that its room is reused.
    const std::vector<CUnitArea*>& TakeTurnAreas();
    std::vector<CUnitArea*> m_turnAreas;
    CUnitArea* m_capital = nullptr;
    int m_material = 0;
    int m_industry = 0;
    int m_knowledge = 0;
    std::array<int, CARD_TYPE_LAST> m_cards{};
    std::array<int, CARD_TYPE_LAST> m_cardsGained{};
    std::set<int> m_cardTargets;
    std::array<int, RECRUIT_TYPES> m_recruitCoolDowns{};
    const WonderSetting* m_wonderUsed = nullptr;
    int m_wonderCoolDown = 0;
    int m_populationBonus = 100;
    float m_incomePenalty = 0.0f;
    float m_hitPointFactor = 1.0f;
    float m_incomeFactor = 1.0f;
    uint32_t m_color = 0x80808080;
    bool m_aiControlled = true;
    bool m_announcedDefeated = false;
    int m_armyStructuresBuilt = 0;
    int m_fortificationsBuilt = 0;
    int m_facilitiesBuilt = 0;
    int m_facilityInterval = 0;
    int m_facilityCountdown = 0;
    int m_cardsPlayed = 0;
    int m_enemyArmiesDestroyed = 0;
    int m_keyArmiesDestroyed = 0;
    uint32_t m_flags = 0;
    bool m_turnInProgress = false;
    bool m_passive = false;
    int m_recruitAISeaMode = 0;
    CCountryStrategy m_strategy;
    CTechnology m_technology;
    std::array<int, FACILITY_NUMS> m_unlockedFacilityLevels{};
    std::array<int, ARMY_LAST> m_livingArmies{};
    std::array<int, MAX_ASSIGN_GENERALS> m_assignedGenerals{};
    int m_assignedGeneralCount = 0;
    int m_generalSlots = 6;
    std::set<int> m_placedPrincesses;
    CEntityMap* m_map = nullptr;
    BattleCommand m_command;
    bool m_silent = false;
    bool m_waiting = false;
    bool m_moving = false;
    float m_commandTimer = 0.0f;
    float m_commandWait = 0.0f;
    // The fight of the running attack plays and finishes the command when over.
    bool m_fightPlaying = false;
    ICommandPeer* m_peer = nullptr;
    ISessionPlayer* m_sessionPlayer = nullptr;
    bool m_leftBattle = false;
};

// The two-player session as the local player's country sees it: the peer hears every command but
// the begin-turn one before it is carried out here.
class ICommandPeer {
public:
    virtual ~ICommandPeer() = default;
    virtual void SendCommand(const BattleCommand& command) = 0;
};
