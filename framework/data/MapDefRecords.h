#pragma once

#include <string>
#include <vector>

constexpr int TERRAIN_TYPE_NUMS = 13;
constexpr int MAP_TERRAIN_NUMS = 63;

struct MapDef {
    int id = 0;
    std::string name;
    // The battle map file.
    std::string file;
    int width = 0;
    int height = 0;
    std::string tile;
    // The map-text file.
    std::string textPos;
    int tileSize = 0;
    std::string pattern;
    int patternSize = 0;
};

struct TacticalMapLabel {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
};

struct TacticalMapDef {
    int id = 0;
    std::string map;
    float centerX = 0.0f;
    float centerY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The era label and its position.
    std::string age;
    float ageX = 0.0f;
    float ageY = 0.0f;
    std::vector<TacticalMapLabel> labels;
};

// An image of a terrain element with its reference point.
struct TerrainElementImage {
    std::string name;
    float tx = 0.0f;
    float ty = 0.0f;
};

struct TerrainElementDef {
    std::string name;
    std::vector<TerrainElementImage> images;
};

struct TerrainTypeDef {
    int type = 0;
    int movementCost = 0;
    int penaltyInfantry = 0;
    int penaltyCavalry = 0;
    int penaltyArtillery = 0;
    int penaltyNavy = 0;
};

struct MapTerrainImage {
    std::string image;
    // Number of variants.
    int n = 1;
};

struct MapTerrainDef {
    int terrain = 0;
    std::string name;
    int type = 0;
    // Which map layers draw the terrain.
    bool layerTerrain = false;
    bool layerLowerDoodad = false;
    bool layerUpperDoodad = false;
    std::vector<MapTerrainImage> images;
};
