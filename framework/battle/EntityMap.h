#pragma once

#include "framework/battle/HexGrid.h"

#include <memory>
#include <string>
#include <vector>

class CAreaPathFinder;
class CEntityArea;
class CEntityCountry;
struct CMapFile;
class CTerrainTable;
class CUnitArea;

// What the battle map reads of its map setting: the map file and the map's size in pixels.
struct BattleMapSetting {
    std::string file;
    int width = 0;
    int height = 0;
};

// The battle map: the grid of hex cells with one area per cell (owned by the area entity), its
// geometry, the playable region, and the path finder the move list and the move marks use. The
// layers that draw it read it through const accessors.
class CEntityMap {
public:
    CEntityMap(CEntityArea& areas, CEntityCountry& countries, const CTerrainTable& terrain);
    ~CEntityMap();
    CEntityMap(const CEntityMap&) = delete;
    CEntityMap& operator=(const CEntityMap&) = delete;

    // Sets up the map of a battle from its map setting: loads the map file, or, when it cannot
    // be read, builds an empty grid of the setting's size (a battle's own cell block may fill it
    // in). A battle naming a map id without a map setting (null) fails, logged, leaving no map.
    bool Init(int mapId, const BattleMapSetting* setting, const PlayableRegion& region);
    // Reads the map file (looked up in the resource search paths unless absolute) and creates
    // the areas; false, logged, when it cannot be read or is damaged.
    bool LoadMapFile(const std::string& fileName);
    // Creates the areas of a parsed map and links them to their cities.
    void LoadMap(const CMapFile& map);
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
    CEntityArea& GetAreas() const { return m_areas; }
    CEntityCountry& GetCountries() const { return m_countries; }
    const CTerrainTable& GetTerrainTable() const { return m_terrain; }

private:
    void CreateGrid(int columns, int rows, const CMapFile* map);
    int CollectAreas(const std::vector<int>& ids, std::vector<CUnitArea*>& areas) const;

    CEntityArea& m_areas;
    CEntityCountry& m_countries;
    const CTerrainTable& m_terrain;
    std::unique_ptr<CAreaPathFinder> m_pathFinder;
    CHexGrid m_grid;
    PlayableRegion m_region;
    bool m_hasMapSetting = false;
    int m_mapId = 0;
    int m_mapWidth = 0;
    int m_mapHeight = 0;
};
