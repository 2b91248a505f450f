#pragma once

#include "framework/data/MapDefRecords.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CSettingsReport;
class CXmlDocument;
class CXmlNode;

// The XML tables of the maps: map definitions, tactical maps, terrain elements, terrain types and
// map terrains.
class CMapDefs {
public:
    void LoadMapDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadTacticalMapDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadTerrainElementDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadTerrainTypeDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    void LoadMapTerrainDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report);
    // Empties the lists and indexes; the fixed tables stay as they are.
    void Release();

    // The first map in file order with that id.
    const MapDef* GetMapDef(int id) const;
    const TacticalMapDef* GetTacticalMapDef(int id) const;
    const TerrainElementDef* GetTerrainElementDef(const std::string& name) const;
    const TerrainElementImage* GetTerrainElementImage(const std::string& name) const;
    // Null outside terrain types 0..12.
    const TerrainTypeDef* GetTerrainTypeDef(int type) const;
    int GetTerrainMovementCost(int type) const;
    // Null outside terrain numbers 0..62.
    const MapTerrainDef* GetMapTerrainDef(int terrain) const;
    const MapTerrainImage* GetMapTerrainImage(int terrain, int index) const;

    const std::vector<std::unique_ptr<MapDef>>& GetMapDefs() const { return m_mapDefs; }
    const std::unordered_map<std::string, TerrainElementImage>& GetTerrainElementImages() const
    {
        return m_terrainElementImages;
    }

private:
    std::vector<std::unique_ptr<MapDef>> m_mapDefs;
    std::unordered_map<int, TacticalMapDef> m_tacticalMapDefs;
    std::unordered_map<std::string, TerrainElementDef> m_terrainElementDefs;
    std::unordered_map<std::string, TerrainElementImage> m_terrainElementImages;
    std::array<TerrainTypeDef, TERRAIN_TYPE_NUMS> m_terrainTypeDefs{};
    std::array<MapTerrainDef, MAP_TERRAIN_NUMS> m_mapTerrainDefs{};
};
