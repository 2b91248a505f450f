#pragma once

#include "framework/battle/objects/CommandRefusal.h"
#include "framework/battle/objects/UnitArmy.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CUnitArea;
class IGameContext;
struct BuffSetting;
struct BuildingSetting;
struct FacilitySetting;
struct PrincessSetting;
struct WonderSetting;

// The building on an area: a city with its facilities and garrison army, a wonder, a port or
// another structure. A city (Type 9) has up to seven facilities (types 1..7; the city centre,
// type 7, carries the city's level), a garrison, outer buildings linked to it, perhaps a placed
// princess and a tactical card in production. Buildings produce the areas' resources, give
// population, decide which armies can be recruited and at what price.
class CUnitBuilding {
public:
    // Building types with rules of their own.
    static constexpr int TYPE_SEA = 3;
    static constexpr int TYPE_WONDER = 4;
    static constexpr int TYPE_CITY = 9;
    // Armies cannot enter an area with a building of this type.
    static constexpr int BLOCKING_TYPE = TYPE_WONDER;
    // Facility types with rules of their own.
    static constexpr int FACILITY_CARD = 6;
    static constexpr int FACILITY_CITY_CENTRE = 7;
    static constexpr int MAX_CITY_CENTRE_LEVEL = 6;
    static constexpr int RECORD_SIZE = 28;

    // Building types 6 to 8 stand as armies (towers and the like).
    static bool IsArmyStructure(int buildingType) { return buildingType >= 6 && buildingType <= 8; }
    using Record = std::array<uint8_t, RECORD_SIZE>;

    struct Cost {
        int material = 0;
        int industry = 0;
    };

    explicit CUnitBuilding(IGameContext& context);
    ~CUnitBuilding();
    CUnitBuilding(const CUnitBuilding&) = delete;
    CUnitBuilding& operator=(const CUnitBuilding&) = delete;

    // False (logged) for an unknown setting, a land building on the sea or a sea building on
    // land, or a setting whose facility or level has no setting.
    [[nodiscard]] bool Init(int settingId, CUnitArea* area);
    // The building of a record on its area, with the record's state; null (logged) when Init or
    // the record refuses it.
    [[nodiscard]] static std::unique_ptr<CUnitBuilding> CreateFromRecord(IGameContext& context, const Record& record,
                                                                         CUnitArea* area);
    void SaveRecord(Record& record) const;
    [[nodiscard]] bool LoadRecord(const Record& record);

    const BuildingSetting* GetSetting() const { return m_setting; }
    int GetType() const;
    int GetLevel() const;
    CUnitArea* GetArea() const { return m_area; }
    // Armies may not pass: a wonder, or a structure flagged so.
    bool BlocksPassage() const { return GetType() == BLOCKING_TYPE || m_blocking; }
    void SetBlocking(bool blocking);
    bool IsUnderConstruction() const { return m_underConstruction; }
    void SetUnderConstruction(bool underConstruction) { m_underConstruction = underConstruction; }
    int GetStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int GetMaxCityCentreLevel() const { return m_maxCityCentreLevel; }
    int GetAIValue() const { return m_aiValue; }
    int GetStageResourceKind() const { return m_stageResourceKind; }
    int GetStageResourceAmount() const { return m_stageResourceAmount; }
    int GetRecruitAITargetArea() const { return m_recruitAITargetArea; }
    int GetRecruitAIMode() const { return m_recruitAIMode; }
    int GetRecruitAISeaMode() const { return m_recruitAISeaMode; }
    void SetRecruitAISeaMode(int mode) { m_recruitAISeaMode = mode; }
    int GetRecruitDirection() const { return m_recruitDirection; }
    // Country setting id of the area's owner, 0 without one.
    int GetOwnerMark() const { return m_ownerMark; }
    void RefreshImages();

    // Facilities, types 1..7.
    void SetFacilityLevel(int facilityType, int level);
    // False (logged) when the building's type has no setting of that level.
    [[nodiscard]] bool SetLevel(int level);
    int GetFacilityLevel(int facilityType) const;
    const FacilitySetting* GetFacilitySetting(int facilityType) const;
    bool IsFacilityUpgraded(int facilityType) const;
    void SetFacilityUpgraded(int facilityType, bool upgraded);
    int GetFacilityCount() const;
    int GetMaxFacilityCount() const;

    // Outer buildings: the areas of buildings linked to this city.
    int GetOuterBuildingCount() const { return int(m_outerBuildings.size()); }
    int GetMaxOuterBuildingCount() const;
    void AddOuterBuilding(int areaId) { m_outerBuildings.insert(areaId); }
    void RemoveOuterBuilding(int areaId) { m_outerBuildings.erase(areaId); }
    int CountOuterBuildingsOfType(int buildingType) const;

    // Wonders (Type 4 only) and the placed princess.
    int GetWonderID() const;
    const WonderSetting* GetWonder() const { return m_wonder; }
    void SetWonder(const WonderSetting* wonder);
    void SetWonderById(int id);
    void RemoveWonder();
    void DamageWonder();
    bool RepairWonder();
    bool IsDamaged() const { return m_damaged; }
    const PrincessSetting* GetPrincess() const { return m_princess; }
    void SetPrincess(int princessId);
    const BuffSetting* FindPrincessBuff(int buffType) const;
    bool IsCapital() const;

    // What it produces per turn.
    int GetMaterialOutput() const;
    int GetIndustryOutput() const;
    int GetKnowledgeOutput() const;
    int GetPopulation() const;
    int GetPopulationLimit() const;
    int GetHealPercent() const;
    int GetCardLevel() const;
    int GetCardRange() const;
    int GetCardInProduction() const { return m_cardInProduction; }
    int GetCardRoundsLeft() const { return m_cardRoundsLeft; }
    void SetCardProduction(int cardId, int rounds);
    // The card in production is the building's only work that runs over turns.
    bool HasRunningWork() const { return m_cardRoundsLeft > 0; }
    void CancelWork() { SetCardProduction(0, 0); }
    // A resource bonus (kind 11 material, 12 industry, 13 knowledge) with an amount above 0 is
    // handed out once: its kind is cleared. False, with nothing changed, when there is none.
    [[nodiscard]] bool TakeResourceBonus(int& kind, int& amount);

    // Recruiting.
    int GetRecruitableArmies(std::vector<int>& list, bool checkRequirements) const;
    const ArmySetting* CanRecruit(int armyKind) const;
    // Why the building may not recruit the owner's variant of the army kind (None when it may).
    CommandRefusal CheckRecruit(int armyKind) const;
    Cost GetRecruitArmyCostRes(int armySettingId) const;

    CUnitArmy* GetGarrison() const { return m_garrison.get(); }
    void SetGarrison(std::unique_ptr<CUnitArmy> garrison) { m_garrison = std::move(garrison); }

    // The owner's turn starts and ends (called by the area).
    void BeginTurn();
    void EndTurn();

private:
    int SumFacilities(int FacilitySetting::*stage, int FacilitySetting::*conquer) const;
    int OwnerTechValue(int effectType) const;
    // The building of the city this area belongs to, or null.
    const CUnitBuilding* GetLinkedCityBuilding() const;

    IGameContext* m_context = nullptr;
    CUnitArea* m_area = nullptr;
    const BuildingSetting* m_setting = nullptr;
    int m_style = 1;
    const WonderSetting* m_wonder = nullptr;
    bool m_damaged = false;
    std::set<int> m_outerBuildings;
    const PrincessSetting* m_princess = nullptr;
    std::array<const FacilitySetting*, 7> m_facilities{};
    std::array<bool, 7> m_upgraded{};
    int m_maxCityCentreLevel = 0;
    int m_aiValue = 0;
    int m_stageResourceKind = 0;
    int m_stageResourceAmount = 0;
    int m_recruitAITargetArea = -1;
    int m_recruitAIMode = 0;
    int m_recruitAISeaMode = 0;
    int m_recruitDirection = 1;
    int m_cardInProduction = 0;
    int m_cardRoundsLeft = 0;
    bool m_underConstruction = false;
    bool m_blocking = false;
    std::unique_ptr<CUnitArmy> m_garrison;
    int m_ownerMark = 0;
};
