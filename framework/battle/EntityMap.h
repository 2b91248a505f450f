#pragma once

#include "framework/battle/HexGrid.h"
#include "framework/battle/TerrainTable.h"
#include "framework/kernel/IEntity.h"

#include <memory>
#include <string>
#include <vector>

class CAreaPathFinder;
class CEntityArea;
class CEntityCountry;
struct CMapFile;
class CMapDefs;
class CUnitArea;
class CUnitCountry;
struct MapDef;

// The battle map (kernel entity "Map"): the grid of hex cells with one area per cell (owned by
// the area entity "Area"), its geometry, the playable region, the terrain prices of the battle's
// settings, and the path finder the move list and the move marks use. The layers that draw it
// read it through const accessors.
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
    bool Init(int mapId, const CMapDefs& settings, const PlayableRegion& region);
    // Sets up the map of a battle from its map setting: loads the map file, or, when it cannot
    // be read, builds an empty grid of the setting's size (a battle's own cell block may fill it
    // in). A battle naming a map id without a map setting (null) fails, logged, leaving no map.
    bool Init(int mapId, const MapDef* setting, const PlayableRegion& region);
    // Reads the map file (looked up in the resource search paths unless absolute) and creates
    // the areas; false, logged, when it cannot be read or is damaged.
    bool LoadMapFile(const std::string& fileName);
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
    CUnitArea* GetArea(int id) const;
    CUnitArea* GetAreaByCell(int column, int row) const;
    CUnitArea* GetAdjacentArea(int id, int direction) const;
    // Areas within (or exactly at) the distance of the centre's cell, row by row.
    int GetAreasInRadius(const CUnitArea* center, int radius, std::vector<CUnitArea*>& areas) const;
    int GetAreasAtDistance(const CUnitArea* center, int distance, std::vector<CUnitArea*>& areas) const;

    CAreaPathFinder& GetPathFinder() { return *m_pathFinder; }
    // The area entity; asking before the map found one is a programming error.
    CEntityArea& GetAreas() const;
    // The country entity; null before the map found one.
    CEntityCountry* GetCountries() const { return m_pCountries; }
    // Null while there are no countries or the turn cursor names none.
    CUnitCountry* GetCurrentCountry() const;
    // -1 while there are no countries or before the first turn.
    int GetCurrentCountryIndex() const;
    const CTerrainTable& GetTerrainTable() const { return m_terrain; }
    void SetTerrainTable(const CTerrainTable& terrain) { m_terrain = terrain; }

private:
    void CreateGrid(int columns, int rows, const CMapFile* map);
    int CollectAreas(const std::vector<int>& ids, std::vector<CUnitArea*>& areas) const;

    CEntityArea* m_pAreas = nullptr;
    CEntityCountry* m_pCountries = nullptr;
    CTerrainTable m_terrain;
    std::unique_ptr<CAreaPathFinder> m_pathFinder;
    CHexGrid m_grid;
    PlayableRegion m_region;
    bool m_hasMapSetting = false;
    int m_mapId = 0;
    int m_mapWidth = 0;
    int m_mapHeight = 0;
};
