#pragma once

#include "framework/battle/file/AreaStateRecord.h"
#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/MapCellRecord.h"
#include "framework/battle/map/MovePrices.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/battle/objects/UnitArmy.h"
#include "framework/battle/objects/UnitBuilding.h"

#include <array>
#include <memory>
#include <vector>

class CEntityMap;
class CGeneral;
class CUnitCountry;
struct BuffSetting;

// The cell rectangle of an area, with its centre.
struct AreaRect {
    int x = 0;
    int y = 0;
    int width = CHexGrid::CELL_WIDTH;
    int height = CHexGrid::CELL_HEIGHT;
    int centerX = 0;
    int centerY = 0;
};

// One hex cell of the battle map: its place in the grid, its terrain, owner, army, building, fire
// and markers, and the prices of entering it. At most one army stands in an area; an area without
// a building keeps an owner only while an army stands in it.
class CUnitArea {
public:
    // Area markers from the battle file.
    static constexpr int MARKER_KEY_AREA = 1;
    static constexpr int MARKER_OBJECTIVE = 2;
    // Every area starts with this price of entering by land.
    static constexpr int DEFAULT_MOVE_COST = 3;

    // Sets the position and clears every other state: in play, an empty cell record, the
    // default move cost, no owner, army, building, fire, marks or names.
    void Init(CEntityMap* map, int id, int column, int row, int left, int top);

    CEntityMap* GetMap() const { return m_map; }
    int GetID() const { return m_id; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    int GetCenterX() const { return m_centerX; }
    int GetCenterY() const { return m_centerY; }
    const AreaRect& GetRect() const { return m_rect; }
    bool IsInPlay() const { return m_inPlay; }
    void SetInPlay(bool inPlay);

    CUnitArea* GetNeighbour(int direction) const { return m_neighbours[size_t(direction)]; }
    void SetNeighbour(int direction, CUnitArea* area) { m_neighbours[size_t(direction)] = area; }
    // The city area this cell belongs to (perhaps itself); null for none.
    CUnitArea* GetCityLink() const { return m_cityLink; }
    void SetCityLink(CUnitArea* city);
    // Takes the area off the list of areas its city's building holds.
    void UnlinkFromCity();

    // Terrain.
    // Copies the record; the land price becomes the movement cost of the base terrain's type
    // (impassable for type 5 on a map without a map setting).
    void SetCellRecord(const MapCellRecord& record);
    // The record, with an empty overlay or decoration layer (variant 255) written as terrain 63.
    MapCellRecord GetCellRecord() const;
    int GetBaseTerrain() const { return m_cell.baseTerrain; }
    int GetDecorationTerrain() const { return m_cell.decorationTerrain; }
    bool IsSea() const { return m_cell.baseTerrain == CTerrainTable::SEA_TERRAIN; }
    // Terrain types of the base and overlay layers; NO_TYPE (14) where there is none.
    int GetTerrainClass() const;
    int GetOverlayTerrainClass() const;
    int GetMoveCost() const { return m_moveCost; }
    int GetBridgeMask() const { return m_bridgeMask; }
    void SetBridgeMask(int mask);
    // Combat penalty of army type 2, 3 or 4 here: the larger of the base and overlay types'.
    int GetTerrainPenalty(int armyType) const;
    // The price for an army of the type to enter across side entrySide, -1 when it cannot. With
    // the own-turn check, armies of other sides and garrisons of other countries block; the
    // reduction lowers a price towards the plain price; the plain-price flag prices every land
    // area like the plain.
    int GetMoveCost(int entrySide, int armyType, bool ownTurnCheck, int reduction, bool plainPrice) const;
    // The same for the country whose turn it is, when the caller holds it already (the path
    // search asks for every step it takes).
    int GetMoveCost(const CUnitCountry* current, int entrySide, int armyType, bool ownTurnCheck, int reduction,
                    bool plainPrice) const;
    // The prices of every side at once; a search over the whole map takes them of every area
    // before it walks.
    MovePrices GetMovePrices(const CUnitCountry* current, int armyType, bool ownTurnCheck, int reduction,
                             bool plainPrice) const;
    bool IsCoastalSea() const;
    // Out of play, next to an area in play.
    bool IsBorderOutside() const;
    // The area may take a structure for the city it is linked to.
    bool CanBuildOnLinkedCity(bool sea) const;

    // Owner.
    CUnitCountry* GetOwner() const { return m_owner; }
    // The building's garrison takes the same owner; a wonder passing from one country to another
    // is damaged.
    void SetOwner(CUnitCountry* owner);
    // SetOwner that also moves the area from the old owner's area list to the new one's.
    void SetListedOwner(CUnitCountry* owner);
    // Both have owners, and the owners are different countries or exactly one of them is
    // controlled by the computer.
    bool IsEnemyOwned(const CUnitArea& other) const;

    // Army.
    CUnitArmy* GetArmy() const { return m_army.get(); }
    CGeneral* GetArmyGeneral() const;
    int GetArmyCount() const { return m_army ? 1 : 0; }
    // Takes the army and stands it here; false, leaving both unchanged, when an army stands here.
    // Stepping onto land puts out the army's fire.
    [[nodiscard]] bool PlaceArmy(std::unique_ptr<CUnitArmy>& army);
    // Deletes the army.
    void RemoveArmy() { m_army.reset(); }
    // Hands the army back to the caller without deleting it.
    std::unique_ptr<CUnitArmy> ClearArmy();
    // Armies rising, walking, arriving and falling. A drafted army rises into the area, then
    // enters it; a walking army passes from area to area as the incoming army of each; a
    // destroyed army fades out as the dying army. The map's Update drives them.
    // A new army of the owner (null when an army stands here, the setting is unknown or the area
    // has no owner); at once it enters now, else it rises first.
    [[nodiscard]] CUnitArmy* DraftArmy(int armySettingId, int level, bool atOnce);
    // A new army of the owner placed here at once, with no command finished (the structures a
    // building command raises); null as DraftArmy.
    [[nodiscard]] CUnitArmy* CreateArmy(int armySettingId, int level);
    // Places the drafted army; the owner's running command finishes.
    void EnterArmy();
    // Moves this area's army to the destination along the map's path, walked or placed directly;
    // false, finishing the owner's running command, when nothing moves (no army, no movement
    // left, confused, the destination occupied or out of reach).
    [[nodiscard]] bool MoveArmy(int destination, bool direct);
    // The army ends its move here, with the consequences of occupying the area.
    void ArriveArmy(std::unique_ptr<CUnitArmy> army, bool direct);
    // True when the army here was destroyed by the damage.
    bool DamageArmy(int damage, CUnitCountry* attacker);
    // True when a live garrison was destroyed.
    bool DamageGarrison(int damage);
    // Occupation by a new owner: the lists of both countries and the city's linked areas follow.
    void ChangeOwner(CUnitCountry* owner);
    // A defeated country hands the area over with its army: the army may act on at once only
    // when the taker is the country acting now and no chaos holds the army. Nothing without an
    // army.
    void ReassignArmyOwner(CUnitCountry* owner);
    CUnitArmy* GetDraftedArmy() const { return m_draftedArmy.get(); }
    float GetDraftOffset() const { return m_draftOffset; }
    CUnitArmy* GetIncomingArmy() const { return m_incomingArmy.get(); }
    float GetWalkOffsetX() const { return m_walkOffsetX; }
    float GetWalkOffsetY() const { return m_walkOffsetY; }
    // Past the step's half the walking army shows this area's sea or land look.
    bool IsPastHalf() const { return m_pastHalf; }
    CUnitArmy* GetDyingArmy() const { return m_dyingArmy.get(); }
    // How much of the dying army still shows: 1 as it falls, down to 0 when it is removed.
    float GetDyingFade() const;
    // Seconds since the dying army fell.
    float GetDyingTime() const { return m_dyingTime; }
    // Something rises, walks in or fades out here.
    bool IsAnimating() const { return m_draftedArmy || m_incomingArmy || m_dyingArmy; }
    // A frame of the rising, walking or dying army.
    void Update(float dt);

    // Morale penalty 2 when enemies stand on every side in play, 1 when they stand on two
    // opposite sides; true when the army's penalty changed.
    bool RefreshEncirclement();
    // The army here may still move (movement left, not confused) or attack (no construction
    // rounds left, not acted).
    bool HasArmyToAct() const { return ArmyCanAct(false); }
    // As HasArmyToAct, an attack also needing the army's leave to attack.
    bool HasArmyReadyToAct() const { return ArmyCanAct(true); }
    // True lets the army act again; false ends its action (no movement left, acted).
    void SetArmyActed(bool canAct);

    // Building.
    CUnitBuilding* GetBuilding() const { return m_building.get(); }
    // Null removes the building. On land the cell is flattened to plain ground first (the edge
    // masks stay).
    void SetBuilding(std::unique_ptr<CUnitBuilding> building);
    int GetBuildingType() const { return m_building ? m_building->GetType() : 0; }
    int GetBuildingLevel() const { return m_building ? m_building->GetLevel() : 0; }
    // The building's per-turn output; 0 without a building.
    int GetMaterialOutput() const { return m_building ? m_building->GetMaterialOutput() : 0; }
    int GetIndustryOutput() const { return m_building ? m_building->GetIndustryOutput() : 0; }
    int GetKnowledgeOutput() const { return m_building ? m_building->GetKnowledgeOutput() : 0; }
    CUnitArmy* GetCityGarrison() const { return m_building ? m_building->GetGarrison() : nullptr; }
    CUnitArmy* GetLiveCityGarrison() const;
    int GetFortificationId() const { return m_fortificationId; }
    // Ids below 1 remove the fortification.
    void SetFortification(int id) { m_fortificationId = id < 1 ? 0 : id; }

    // Fire.
    int GetFireLevel() const { return m_fireLevel; }
    int GetFireCountry() const { return m_fireCountry; }
    int GetFireTurns() const { return m_fireTurns; }
    // Raises the fire to the level (never lowers it); false on sea or when nothing burns.
    bool Ignite(int level);
    // Fire set by a fight: with the chance in percent, unless the army here, its transport or
    // its general's equipment guards against fire, the land (or, at sea, the army) burns for the
    // turns. Draws from the game's random stream only when the chance is above 0 and nothing
    // guards. True when something caught fire.
    bool TryIgnite(int chance, int turns);
    // At the turn start of the country of that index (-1: any), a burning area and a burning
    // army here count down.
    void CountDownFire(int countryIndex);

    // Markers, marks and names.
    int GetMarker() const { return m_marker; }
    void SetMarker(int marker) { m_marker = marker; }
    int GetMark() const { return m_mark; }
    void SetMark(int mark) { m_mark = mark; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked) { m_marked = marked; }
    int GetOccupationTrigger() const { return m_occupationTrigger; }
    void SetOccupationTrigger(int trigger) { m_occupationTrigger = trigger; }
    int GetSeaSite() const { return m_seaSite; }
    void SetSeaSite(int site) { m_seaSite = site; }
    int GetCityNameIndex() const { return m_cityNameIndex; }
    void SetCityNameIndex(int index) { m_cityNameIndex = index; }
    int GetBuildingOffsetX() const { return m_buildingOffsetX; }
    int GetBuildingOffsetY() const { return m_buildingOffsetY; }
    // Clamped to -100..100.
    void SetBuildingOffset(int x, int y);

    // Auras: for every area within three cells whose owner is on this area owner's side and
    // whose army has a general, that general's skill buff of the type when its Range reaches
    // here. Nothing for an area without owner.
    void CollectGeneralAuras(int buffType, std::vector<const BuffSetting*>& out) const;
    // The same for same-side buildings with a placed princess: her skill buff of the type.
    void CollectBuildingAuras(int buffType, std::vector<const BuffSetting*>& out) const;

    // The owner's turn: the building's step, then the army's.
    void StartOfTurn();
    // The owner's turn ends: the city princess heals defences, the building ends its turn, the
    // army heals, ends its turn, is checked for encirclement and burns in a fire.
    void EndOfTurn();

    // Battle file and battle save records.
    bool HasState() const;
    AreaStateRecord WriteStateRecord() const;
    // Takes everything but the id, which the caller has matched to this area.
    void ReadStateRecord(const AreaStateRecord& record);

    // No owner (also for the garrison), building, fire, markers, trigger, marked flag or name.
    void Reset();

private:
    bool ArmyCanAct(bool needsLeaveToAttack) const;
    // Tells the map that a frame has work here.
    void NoteAnimating();

    // What a path search reads of every area it passes comes first and together: the computer
    // players search the whole map several times a decision.
    bool m_inPlay = true;
    int m_id = 0;
    int m_moveCost = DEFAULT_MOVE_COST;
    int m_bridgeMask = 0;
    MapCellRecord m_cell;
    std::unique_ptr<CUnitBuilding> m_building;
    CUnitCountry* m_owner = nullptr;
    std::unique_ptr<CUnitArmy> m_army;
    CUnitArea* m_cityLink = nullptr;
    CEntityMap* m_map = nullptr;
    std::array<CUnitArea*, NUM_ADJACENT_AREAS> m_neighbours{};
    int m_column = 0;
    int m_row = 0;
    int m_centerX = 0;
    int m_centerY = 0;
    AreaRect m_rect;
    int m_marker = 0;
    int m_fortificationId = 0;
    int m_fireLevel = 0;
    int m_fireCountry = 0;
    int m_fireTurns = 0;
    bool m_selected = false;
    int m_mark = 0;
    int m_occupationTrigger = 0;
    int m_seaSite = 0;
    int m_buildingOffsetX = 0;
    int m_buildingOffsetY = 0;
    int m_cityNameIndex = 0;
    bool m_marked = false;
    std::unique_ptr<CUnitArmy> m_draftedArmy;
    float m_draftOffset = 0.0f;
    std::unique_ptr<CUnitArmy> m_incomingArmy;
    float m_walkOffsetX = 0.0f;
    float m_walkOffsetY = 0.0f;
    float m_velocityX = 0.0f;
    float m_velocityY = 0.0f;
    float m_halfX = 0.0f;
    float m_halfY = 0.0f;
    bool m_pastHalf = false;
    std::unique_ptr<CUnitArmy> m_dyingArmy;
    float m_dyingTime = 0.0f;

    // A walking army enters this area: a new step from the previous area's centre.
    void StartWalkStep(std::unique_ptr<CUnitArmy> army, const CUnitArea& from);
    void UpdateWalk(float dt);
    // The area gives up its army as it walks out: without a building it loses its owner.
    std::unique_ptr<CUnitArmy> ReleaseArmy();
    // A new owner takes the building: the war report notes a named conquest city, the running
    // work stops and a player collects the building's resource bonus.
    void TakeOverBuilding(CUnitCountry& owner);
    // A new army of the owner, counted for it; null as DraftArmy.
    [[nodiscard]] std::unique_ptr<CUnitArmy> MakeArmy(int armySettingId, int level) const;
};
