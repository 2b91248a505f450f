#pragma once

#include "framework/battle/map/HexGrid.h"
#include "framework/battle/map/MapFile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Paints a battle map's ground from its cells (land by terrain, coasts and rivers; trees, hills and
// peaks are the map's decorations) and cuts it into the background the game draws: 62-pixel
// tiles, all-sea tiles left to the repeating sea picture, tiles alike sharing one picture, and the
// pictures packed sixteen to a 256-point page, each inside a one-point border that repeats its
// edge. At scale 2 every length doubles in pixels: the double-resolution background.
class CMapPainter {
public:
    static constexpr int TILE = 62;
    static constexpr int PAGE = 256;

    // A picture under every cell of the map, `scale` pixels to the point. Its top-left corner is
    // the grid's, which the battle map places one row above the map plane's origin (a map with a
    // setting); the game draws the picture from there.
    explicit CMapPainter(const CMapFile& map, int scale = 1);

    int GetScale() const { return m_scale; }
    // The whole grid's rectangle in map points: where the picture lies.
    static MapRect GridRect(const CMapFile& map);
    // In pixels: a tile's side, the picture's size and a page's side.
    int GetTileSide() const { return m_tile; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPageSide() const { return PAGE * m_scale; }

    // Packed RGBA words (red in the lowest byte), rows top down.
    const std::vector<uint32_t>& GetPicture() const { return m_picture; }
    // Tile values row by row: -1 sea, else the land tile's number.
    const std::vector<int32_t>& GetTiles() const { return m_tiles; }
    int GetPageCount() const { return (m_landTiles + 15) / 16; }
    // The page (0-based, GetPageSide() pixels square) holding land tiles 16 x page ... 16 x page + 15.
    std::vector<uint32_t> MakePage(int page) const;
    // The wash mask laid once over the whole map: white with a soft grain in its alpha.
    static std::vector<uint32_t> MakeMask(int width, int height);

private:
    void PaintGround();
    void PaintShores();
    void CutTiles();
    void CutTile(int column, int row, int columns, std::unordered_map<std::string, int32_t>& known);
    uint32_t PixelOr(int x, int y, uint32_t outside) const;
    // The tile's pixels as bytes, to find tiles alike.
    std::string TilePixels(int left, int top) const;

    // A page's cell: a tile and its border, in points.
    static constexpr int kCell = 64;

    const CMapFile& m_map;
    MapRect m_rect;
    int m_scale = 1;
    int m_tile = TILE;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_picture;
    std::vector<uint8_t> m_sea;
    std::vector<int32_t> m_tiles;
    // The top-left pixel of each land tile, by tile number.
    std::vector<std::pair<int, int>> m_landOrigins;
    int m_landTiles = 0;
};
