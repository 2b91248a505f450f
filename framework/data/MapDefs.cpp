/*
 * Turns the rows of the map XML tables into records and answers lookups by id, name or number.
 * Maps, tactical maps and terrain elements go into growing containers that Release empties.
 * Terrain types and map terrains go into fixed arrays indexed by the number itself, so their
 * loaders check that number first and report a row they skip. Lookups hand out pointers into this
 * storage and null for an unknown key; a pointer to a map, tactical map or terrain element must
 * not be used after Release.
 */
#include "framework/data/MapDefs.h"

#include "framework/data/SettingsReport.h"
#include "framework/data/XmlRows.h"

#include <cstring>

namespace {

// Serves both kinds of image in LoadTerrainElementDefs: those nested in an element and those that
// stand alone.
TerrainElementImage ReadTerrainElementImage(const CXmlNode& node)
{
    TerrainElementImage image;
    image.name = node.GetString("name", "");
    image.tx = node.GetFloat("tx", 0.0f);
    image.ty = node.GetFloat("ty", 0.0f);
    return image;
}

} // namespace

// Keeps the rows in file order and drops none, not even one with a repeated id. The report goes
// unused because a missing attribute just takes its default.
void CMapDefs::LoadMapDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        // Held by pointer, so a MapDef handed out by GetMapDef stays where it is when the vector
        // grows.
        auto map = std::make_unique<MapDef>();
        map->id = row.GetInt("id", 0);
        map->name = row.GetString("name", "");
        map->file = row.GetString("file", "");
        map->width = row.GetInt("w", 0);
        map->height = row.GetInt("h", 0);
        map->tile = row.GetString("tile", "");
        map->textPos = row.GetString("textpos", "");
        map->tileSize = row.GetInt("tilesize", 0);
        map->pattern = row.GetString("pattern", "");
        map->patternSize = row.GetInt("patternsize", 0);
        m_mapDefs.push_back(std::move(map));
    });
}

void CMapDefs::LoadTacticalMapDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        TacticalMapDef map;
        map.id = row.GetInt("id", 0);
        map.map = row.GetString("map", "");
        map.centerX = row.GetFloat("centerx", 0.0f);
        map.centerY = row.GetFloat("centery", 0.0f);
        map.scaleX = row.GetFloat("scalex", 1.0f);
        map.scaleY = row.GetFloat("scaley", 1.0f);
        map.age = row.GetString("age", "");
        map.ageX = row.GetFloat("agex", 0.0f);
        map.ageY = row.GetFloat("agey", 0.0f);
        ForEachXmlChild(document, row, [&](const CXmlNode& label) {
            map.labels.push_back({label.GetString("name", ""), label.GetFloat("x", 0.0f), label.GetFloat("y", 0.0f)});
        });
        // std::move only casts, so map.id is still intact when it serves as the key. A repeated id
        // replaces the earlier map, the reverse of GetMapDef, where the first row wins.
        m_tacticalMapDefs[map.id] = std::move(map);
    });
}

// Sorts rows by node name: an Item becomes an element with its own images, a top-level Image goes
// into the index behind GetTerrainElementImage, and other names are ignored. Images nested in an
// Item do not enter that index. In both maps a repeated name replaces the earlier entry.
void CMapDefs::LoadTerrainElementDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport&)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        if (std::strcmp(row.GetNodeName(), "Item") == 0) {
            TerrainElementDef element;
            element.name = row.GetString("name", "");
            ForEachXmlChild(document, row,
                            [&](const CXmlNode& image) { element.images.push_back(ReadTerrainElementImage(image)); });
            m_terrainElementDefs[element.name] = std::move(element);
        } else if (std::strcmp(row.GetNodeName(), "Image") == 0) {
            TerrainElementImage image = ReadTerrainElementImage(row);
            m_terrainElementImages[image.name] = std::move(image);
        }
    });
}

void CMapDefs::LoadTerrainTypeDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        // A row without the attribute reads as type 0 and so fills entry 0.
        const int type = row.GetInt("type", 0);
        if (type < 0 || type >= TERRAIN_TYPE_NUMS) {
            report.Add("def_terraintype", type, "type lies outside 0..%d; the row is skipped", TERRAIN_TYPE_NUMS - 1);
            return;
        }
        TerrainTypeDef& entry = m_terrainTypeDefs[static_cast<size_t>(type)];
        entry.type = type;
        entry.movementCost = row.GetInt("movementcost", 0);
        entry.penaltyInfantry = row.GetInt("penalty_infantry", 0);
        entry.penaltyCavalry = row.GetInt("penalty_cavalry", 0);
        entry.penaltyArtillery = row.GetInt("penalty_artillery", 0);
        entry.penaltyNavy = row.GetInt("penalty_navy", 0);
    });
}

void CMapDefs::LoadMapTerrainDefs(const CXmlDocument& document, const CXmlNode& root, CSettingsReport& report)
{
    ForEachXmlChild(document, root, [&](const CXmlNode& row) {
        const int terrain = row.GetInt("terrain", 0);
        if (terrain < 0 || terrain >= MAP_TERRAIN_NUMS) {
            report.Add("def_mapterrain", terrain, "terrain lies outside 0..%d; the row is skipped",
                       MAP_TERRAIN_NUMS - 1);
            return;
        }
        // A second row for the same number overwrites the fields and adds to the same images.
        MapTerrainDef& entry = m_mapTerrainDefs[static_cast<size_t>(terrain)];
        entry.terrain = terrain;
        entry.name = row.GetString("name", "");
        entry.type = row.GetInt("type", 0);
        // A flag missing from the row counts as true, although MapTerrainDef itself starts with
        // false; a terrain number that no row supplies therefore keeps its three flags off.
        entry.layerTerrain = row.GetBool("layerterrain", true);
        entry.layerLowerDoodad = row.GetBool("layerlowerdoodad", true);
        entry.layerUpperDoodad = row.GetBool("layerupperdoodad", true);
        ForEachXmlChild(document, row, [&](const CXmlNode& image) {
            entry.images.push_back({image.GetString("image", ""), image.GetInt("n", 1)});
        });
    });
}

void CMapDefs::Release()
{
    m_mapDefs.clear();
    m_tacticalMapDefs.clear();
    m_terrainElementDefs.clear();
    m_terrainElementImages.clear();
}

const MapDef* CMapDefs::GetMapDef(int id) const
{
    for (const auto& map : m_mapDefs) {
        if (map->id == id) {
            return map.get();
        }
    }
    return nullptr;
}

const TacticalMapDef* CMapDefs::GetTacticalMapDef(int id) const
{
    const auto found = m_tacticalMapDefs.find(id);
    return found == m_tacticalMapDefs.end() ? nullptr : &found->second;
}

const TerrainElementDef* CMapDefs::GetTerrainElementDef(const std::string& name) const
{
    const auto found = m_terrainElementDefs.find(name);
    return found == m_terrainElementDefs.end() ? nullptr : &found->second;
}

const TerrainElementImage* CMapDefs::GetTerrainElementImage(const std::string& name) const
{
    const auto found = m_terrainElementImages.find(name);
    return found == m_terrainElementImages.end() ? nullptr : &found->second;
}

// An in-range type that no row supplied still gives a non-null entry with a movement cost and
// penalties of 0, so null only tells that the number is out of range.
const TerrainTypeDef* CMapDefs::GetTerrainTypeDef(int type) const
{
    return type >= 0 && type < TERRAIN_TYPE_NUMS ? &m_terrainTypeDefs[static_cast<size_t>(type)] : nullptr;
}

int CMapDefs::GetTerrainMovementCost(int type) const
{
    const TerrainTypeDef* entry = GetTerrainTypeDef(type);
    return entry ? entry->movementCost : 0;
}

const MapTerrainDef* CMapDefs::GetMapTerrainDef(int terrain) const
{
    return terrain >= 0 && terrain < MAP_TERRAIN_NUMS ? &m_mapTerrainDefs[static_cast<size_t>(terrain)] : nullptr;
}

// Images are counted from 0 in the order they were read. A terrain without images yields null for
// any index, as does a terrain number out of range.
const MapTerrainImage* CMapDefs::GetMapTerrainImage(int terrain, int index) const
{
    const MapTerrainDef* entry = GetMapTerrainDef(terrain);
    if (!entry || index < 0 || index >= static_cast<int>(entry->images.size())) {
        return nullptr;
    }
    return &entry->images[static_cast<size_t>(index)];
}
