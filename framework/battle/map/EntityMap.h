#pragma once

#include "framework/battle/commands/BattleHooks.h"
#include "framework/battle/map/EntityArea.h"
#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/MoveUndo.h"
#include "framework/battle/map/TerrainTable.h"
#include "framework/kernel/IEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAreaPathFinder;
class CEntityCountry;
struct CMapFile;
class CMapDefs;
class CUnitArea;
class CUnitArmy;
class CUnitCountry;
struct CardSetting;
struct MapDef;

// The battle map (kernel entity "Map"): the grid of hex cells with one area per cell (owned by
// the area entity "Area"), its geometry, the playable region, the terrain prices of the battle's
// settings, the path finder the move list and the move marks use, the player's selection with
// its move, attack and card target lists, the path of a move and the record that undoes it. The
// layers that draw it read it through const accessors.
class CEntityMap : public IEntity {
public:
    // The screens' map: it finds the area and country entities at its kernel Init.
    CEntityMap();
    // A map bound to its areas and countries without a kernel, with a terrain table of its own.
    CEntityMap(CEntityArea& areas, CEntityCountry& countries, const CTerrainTable& terrain);
    ~CEntityMap() override;

    bool Init(CKernel* kernel) override;
    // Forgets the map and the entities it found; the areas belong to the area entity.
    bool Exit(CKernel* kernel) override;

    // Sets up the map of a battle from the settings tables: the map setting of the id and the
    // terrain prices of the map-terrain and terrain-type tables.
    [[nodiscard]] bool Init(int mapId, const CMapDefs& settings, const PlayableRegion& region);
    // Sets up the map of a battle from its map setting: loads the map file, or, when it cannot
    // be read, builds an empty grid of the setting's size (a battle's own cell block may fill it
    // in). A battle naming a map id without a map setting (null) fails, logged, leaving no map.
    [[nodiscard]] bool Init(int mapId, const MapDef* setting, const PlayableRegion& region);
    // Reads the map file (looked up in the resource search paths unless absolute) and creates
    // the areas; false, logged, when it cannot be read or is damaged.
    [[nodiscard]] bool LoadMapFile(const std::string& fileName);
    // Creates the areas of a parsed map and links them to their cities.
    void LoadMap(const CMapFile& map);
    // Once a battle's buildings and armies stand: every building, and every defence army on an
    // area without building, is registered with the building of the city its area belongs to.
    void LinkAreasToCities();
    void Clear();

    int GetMapID() const { return m_mapId; }
    const CHexGrid& GetGrid() const { return m_grid; }
    int GetNumAreas() const { return m_grid.GetNumAreas(); }
    const PlayableRegion& GetPlayableRegion() const { return m_region; }
    int GetMapWidth() const { return m_mapWidth; }
    int GetMapHeight() const { return m_mapHeight; }
    MapRect GetMapBounds() const { return m_grid.GetMapBounds(m_region); }

    // Null for ids and cells that name no area.
    CUnitArea* GetArea(int id) const { return m_pAreas ? m_pAreas->GetArea(id) : nullptr; }
    CUnitArea* GetAreaByCell(int column, int row) const;
    CUnitArea* GetAdjacentArea(int id, int direction) const;
    // Areas within (or exactly at) the distance of the centre's cell, row by row.
    int GetAreasInRadius(const CUnitArea* center, int radius, std::vector<CUnitArea*>& areas) const;
    int GetAreasAtDistance(const CUnitArea* center, int distance, std::vector<CUnitArea*>& areas) const;

    // Selection and target lists (the marks: 1 movable, 2 attackable). Ids are checked: a bad id
    // selects nothing and lists nothing.
    void SelectArea(CUnitArea* area);
    void SelectAreaByID(int id);
    // Clears the selection and everything ClearMarks clears.
    void UnselectArea();
    // Clears every area's mark and the lists, the reveal, the card id and the mark kind; keeps
    // the selection.
    void ClearMarks();
    CUnitArea* GetSelectedArea() const;
    // The area the tutorial points the player at; -1 for none.
    int GetPointerArea() const { return m_pointerArea; }
    void SetPointerArea(int id) { m_pointerArea = id; }
    void UpdateTargetLists(CUnitArea* area);
    void GetAttackableAreaList(int id, std::vector<int>& areas) const;
    bool HasAttackTargets(int id) const;
    // Shows the card's targets from the source; null (nothing shown) for an unknown card.
    [[nodiscard]] const CardSetting* ShowCardTargets(int sourceId, int cardId);
    void GetCardTargetAreaList(int sourceId, int cardId, std::vector<int>& areas) const;
    bool IsMovableArea(int id) const;
    bool IsAttackableArea(int id) const;
    bool IsCardTargetArea(int id) const;
    // The areas the army there reaches this turn, with a search of its own that keeps the path
    // of the last move intact.
    void GetMovableAreaList(int id, std::vector<int>& areas, bool avoidLeaningCamps) const;
    const std::vector<int>& GetMoveList() const { return m_moveList; }
    const std::vector<int>& GetAttackList() const { return m_attackList; }
    const std::vector<int>& GetCardTargetList() const { return m_cardTargetList; }
    int GetCardId() const { return m_cardId; }
    // -1 none, 1 a card played on the own side, 0 another card.
    int GetCardMarkKind() const { return m_cardMarkKind; }
    // The move range's reveal: 0 none, 1 revealing, 2 shown.
    int GetRevealState() const { return m_revealState; }
    float GetRevealTimer() const { return m_revealTimer; }
    int GetDeepestStep() const { return m_deepestStep; }

    // Paths, ranges and facing.
    // The path of a move from start to end into the path (start first); its length, 0 when the
    // end cannot be reached. Searched with the mover's movement left, no plan beyond this turn,
    // and with armies of other sides and garrisons of other countries blocking, so a move never
    // passes through an enemy.
    int ComputePath(int start, int end);
    int GetPathNumAreas() const { return int(m_path.size()); }
    int GetPathArea(int i) const;
    bool IsInAttackRange(int positionId, int targetId, int attackerId) const;
    // 1 faces right, 0 left (2 and 3 are the sea facings).
    int GetFacingTowards(const CUnitArea& from, const CUnitArea& to, bool seaAware) const;
    static int GetFacingAfterMove(int facing, const CUnitArea& from, const CUnitArea& to);
    void RefreshAllArmyStates();
    // The area and its six neighbours; true when any army's state changed.
    bool RefreshArmyStates(int id);
    void MarkAreaAndNeighbours(int id);

    // The areas of the attack being fought, {-1, -1} when none.
    void SetLastAttack(int attacker, int target)
    {
        m_lastAttacker = attacker;
        m_lastTarget = target;
    }
    int GetLastAttacker() const { return m_lastAttacker; }
    int GetLastTarget() const { return m_lastTarget; }

    // Undo of the player's last move.
    void RecordUndoMove(int startId);
    void RecordUndoOwner(int id, const CUnitCountry* previousOwner);
    void SetUndoDestArea(int id) { m_undo.SetEnd(id); }
    bool CanUndo() const { return m_undo.IsValid(); }
    void ClearUndo() { m_undo.Clear(); }
    // Takes the recorded move back; false without a complete record.
    [[nodiscard]] bool UndoMove();
    const CMoveUndo& GetUndo() const { return m_undo; }
    // The path the walking army follows, kept apart from the path that later searches rewrite.
    const std::vector<int>& GetWalkPath() const { return m_walkPath; }
    void KeepPathForWalk() { m_walkPath.assign(m_path.begin(), m_path.end()); }

    // A frame: the move range's reveal, then the areas' rising, walking and dying armies in id
    // order.
    void Update(float dt);
    // The area began to rise, walk or die an army: the frames run it until it is done. Only the
    // areas noted are looked at, not the whole map.
    void NoteAnimating(int id) { m_animatingIds.push_back(id); }

    const BattleHooks& GetHooks() const { return m_hooks; }
    void SetHooks(const BattleHooks& hooks) { m_hooks = hooks; }

    CAreaPathFinder& GetPathFinder() { return *m_pathFinder; }
    // Sizes the map's own searches to its grid, so that the first search of a battle allocates
    // nothing.
    void ReserveSearches();
    // The area entity; asking before the map found one is a programming error.
    CEntityArea& GetAreas() const;
    // The country entity; null before the map found one.
    CEntityCountry* GetCountries() const { return m_pCountries; }
    // Null while there are no countries or the turn cursor names none.
    CUnitCountry* GetCurrentCountry() const;
    // -1 while there are no countries or before the first turn.
    int GetCurrentCountryIndex() const;
    const CTerrainTable& GetTerrainTable() const { return m_terrain; }
    void SetTerrainTable(const CTerrainTable& terrain)
    {
        m_terrain = terrain;
        TouchPassages();
    }
    // Counts the changes to what a search over the whole map sees of the areas when armies do
    // not block: terrain, play region, buildings, bridges, city links and the owners and camps
    // that decide which areas lean to the other side. Path finders keep their tables while it
    // stays the same. One count serves every map, so that a country or building not yet bound
    // to a map can report its change too.
    static uint64_t GetPassageRevision();
    static void TouchPassages();

private:
    void CreateGrid(int columns, int rows, const CMapFile* map);
    int CollectAreas(const std::vector<int>& ids, std::vector<CUnitArea*>& areas) const;
    void UpdateReveal(float dt);
    // The selection, lists, path and undo record go; the areas are not touched.
    void ForgetInteraction();

    CEntityArea* m_pAreas = nullptr;
    CEntityCountry* m_pCountries = nullptr;
    CTerrainTable m_terrain;
    std::unique_ptr<CAreaPathFinder> m_pathFinder;
    // The move range queries of the computer players search with this one.
    std::unique_ptr<CAreaPathFinder> m_rangeFinder;
    BattleHooks m_hooks;
    // The selection is kept by id; -1 none.
    int m_selectedArea = -1;
    int m_pointerArea = -1;
    int m_deepestStep = 0;
    int m_revealState = 0;
    float m_revealTimer = 0.0f;
    std::vector<int> m_moveList;
    std::vector<int> m_path;
    std::vector<int> m_walkPath;
    std::vector<int> m_attackList;
    std::vector<int> m_cardTargetList;
    int m_cardId = 0;
    int m_cardMarkKind = -1;
    CMoveUndo m_undo;
    int m_lastAttacker = -1;
    int m_lastTarget = -1;
    CHexGrid m_grid;
    PlayableRegion m_region;
    bool m_hasMapSetting = false;
    int m_mapId = 0;
    int m_mapWidth = 0;
    int m_mapHeight = 0;
    // The areas animating in this frame, kept so that a frame allocates nothing.
    std::vector<CUnitArea*> m_busyAreas;
    // Ids of the areas noted as animating since they were last seen idle; repeats allowed.
    std::vector<int> m_animatingIds;
};
