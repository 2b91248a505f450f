#include "tools/mapart/MapPainter.h"

#include "framework/battle/map/HexGrid.h"
#include "tools/elementtool/ImageCanvas.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace {

constexpr int kSea = 1;
constexpr uint32_t kSeaColor = 0xFFA67A3Fu; // the repeating sea picture's ground
constexpr uint32_t kBeach = 0xFF8CC8E0u;
constexpr uint32_t kRiver = 0xFFB9843Fu;
// Ground colours by base terrain: plain, sea, forest, hills, mountains, desert, snow.
constexpr std::array<uint32_t, 7> kGround = {0xFF5CA87Eu, kSeaColor,   0xFF4A9266u, 0xFF5F9E8Fu,
                                             0xFF7A8A92u, 0xFF8CCAE0u, 0xFFF0E8E4u};
constexpr std::array<std::array<float, 2>, 6> kCorners = {
    {{-18, -32}, {18, -32}, {36, 0}, {18, 32}, {-18, 32}, {-36, 0}}};

uint32_t Hash(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A faint grain so that large fields do not look flat; two levels keep the pages small, and the
// grain repeats with the tiles so that tiles of one terrain are alike and share their picture.
// (x, y) is the map point, whatever the picture's scale.
uint32_t Grain(uint32_t color, int x, int y)
{
    const auto gx = static_cast<uint32_t>(x % CMapPainter::TILE) / 3;
    const auto gy = static_cast<uint32_t>(y % CMapPainter::TILE) / 3;
    if ((Hash(gx, gy) & 7) != 0)
        return color;
    uint32_t out = color & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (color >> shift) & 0xFF;
        out |= (channel > 8 ? channel - 8 : 0) << shift;
    }
    return out;
}

// The cell under the map point, or -1 off the grid. The grid's own lookup rounds towards zero and
// wraps columns onto the first ones, as a region may; around the grid's edges that would put land
// where there is none.
int CellUnder(const CHexGrid& grid, float x, float y)
{
    int column = 0, row = 0;
    grid.PixelToCell(x, y, column, row);
    if (column < 0 || column >= grid.GetColumns() || row < 0 || row >= grid.GetRows())
        return -1;
    float left = 0, top = 0;
    grid.CellToPixel(column, row, left, top);
    if (y < top || y >= top + CHexGrid::CELL_HEIGHT)
        return -1;
    return grid.GetAreaID(column, row);
}

// A band along the edge from corner a to corner b, reaching `inset` into the cell, in the pixels of
// a picture `scale` times the map's size.
std::vector<float> EdgeBand(float cx, float cy, int edge, float inset, float scale)
{
    const auto& a = kCorners[static_cast<size_t>(edge)];
    const auto& b = kCorners[static_cast<size_t>((edge + 1) % 6)];
    const float s = 1 - inset / 36.0f;
    const float x = cx * scale, y = cy * scale;
    return {x + a[0] * scale,     y + a[1] * scale,     x + b[0] * scale,     y + b[1] * scale,
            x + b[0] * s * scale, y + b[1] * s * scale, x + a[0] * s * scale, y + a[1] * s * scale};
}

} // namespace

CMapPainter::CMapPainter(const CMapFile& map, int scale)
    : m_map(map), m_rect(GridRect(map)), m_scale(std::max(scale, 1)), m_tile(TILE * m_scale),
      m_width(static_cast<int>(m_rect.width) * m_scale), m_height(static_cast<int>(m_rect.height) * m_scale),
      m_picture(static_cast<size_t>(m_width) * static_cast<size_t>(m_height)), m_sea(m_picture.size(), 0)
{
    PaintGround();
    PaintShores();
    CutTiles();
}

MapRect CMapPainter::GridRect(const CMapFile& map)
{
    return CHexGrid(map.columns, map.rows, true).GetMapBounds({0, 0, map.columns, map.rows});
}

void CMapPainter::PaintGround()
{
    const CHexGrid grid(m_map.columns, m_map.rows, true);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // The middle of the pixel, on the map.
            const float mapX = m_rect.x + (static_cast<float>(x) + 0.5f) / static_cast<float>(m_scale) - 0.5f;
            const float mapY = m_rect.y + (static_cast<float>(y) + 0.5f) / static_cast<float>(m_scale) - 0.5f;
            const int id = CellUnder(grid, mapX, mapY);
            const int terrain = id >= 0 ? m_map.cells[static_cast<size_t>(id)].baseTerrain : kSea;
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
            if (terrain == kSea || terrain >= static_cast<int>(kGround.size())) {
                m_picture[at] = kSeaColor;
                m_sea[at] = terrain == kSea;
            } else {
                m_picture[at] = Grain(kGround[static_cast<size_t>(terrain)], x / m_scale, y / m_scale);
            }
        }
    }
}

void CMapPainter::PaintShores()
{
    CImageCanvas canvas(m_width, m_height, std::move(m_picture));
    const CHexGrid grid(m_map.columns, m_map.rows, true);
    for (int row = 0; row < m_map.rows; ++row) {
        for (int column = 0; column < m_map.columns; ++column) {
            const int id = grid.GetAreaID(column, row);
            const MapCellRecord& cell = m_map.cells[static_cast<size_t>(id)];
            if (cell.baseTerrain == kSea)
                continue;
            float cx = 0, cy = 0;
            grid.CellCenter(column, row, cx, cy);
            cx -= m_rect.x;
            cy -= m_rect.y;
            for (int side = 0; side < 6; ++side) {
                const int neighbour = grid.GetAdjacentAreaID(id, side);
                if (neighbour < 0 || m_map.cells[static_cast<size_t>(neighbour)].baseTerrain == kSea)
                    canvas.FillPolygon(EdgeBand(cx, cy, side, 4, static_cast<float>(m_scale)), kBeach);
                if (cell.landEdgeMask & (1 << side))
                    canvas.FillPolygon(EdgeBand(cx, cy, side, 3, static_cast<float>(m_scale)), kRiver);
            }
        }
    }
    m_picture = canvas.GetPixels();
}

void CMapPainter::CutTiles()
{
    const int columns = (m_width + m_tile - 1) / m_tile;
    const int rows = (m_height + m_tile - 1) / m_tile;
    m_tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), -1);
    std::unordered_map<std::string, int32_t> known;
    // Tiles are numbered block by block of 4 x 4, so that a page holds neighbours and a view binds
    // few pages.
    for (int blockRow = 0; blockRow < rows; blockRow += 4) {
        for (int blockColumn = 0; blockColumn < columns; blockColumn += 4) {
            for (int row = blockRow; row < std::min(rows, blockRow + 4); ++row) {
                for (int column = blockColumn; column < std::min(columns, blockColumn + 4); ++column)
                    CutTile(column, row, columns, known);
            }
        }
    }
}

void CMapPainter::CutTile(int column, int row, int columns, std::unordered_map<std::string, int32_t>& known)
{
    bool allSea = true;
    for (int y = row * m_tile; y < std::min(m_height, (row + 1) * m_tile) && allSea; ++y) {
        for (int x = column * m_tile; x < std::min(m_width, (column + 1) * m_tile) && allSea; ++x)
            allSea = m_sea[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] != 0;
    }
    if (allSea)
        return;
    // A tile like one already cut shares its picture.
    const auto [found, added] = known.emplace(TilePixels(column * m_tile, row * m_tile), m_landTiles);
    m_tiles[static_cast<size_t>(row * columns + column)] = found->second;
    if (added) {
        ++m_landTiles;
        m_landOrigins.emplace_back(column * m_tile, row * m_tile);
    }
}

std::string CMapPainter::TilePixels(int left, int top) const
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(m_tile) * static_cast<size_t>(m_tile) * 4);
    for (int y = top; y < top + m_tile; ++y) {
        for (int x = left; x < left + m_tile; ++x) {
            const uint32_t pixel = PixelOr(x, y, kSeaColor);
            bytes.append(reinterpret_cast<const char*>(&pixel), sizeof pixel);
        }
    }
    return bytes;
}

uint32_t CMapPainter::PixelOr(int x, int y, uint32_t outside) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return outside;
    return m_picture[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

std::vector<uint32_t> CMapPainter::MakePage(int page) const
{
    const int side = GetPageSide();
    const int cell = kCell * m_scale;
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    for (int slot = 0; slot < 16; ++slot) {
        const int tile = page * 16 + slot;
        if (tile >= m_landTiles)
            break;
        const auto [ox, oy] = m_landOrigins[static_cast<size_t>(tile)];
        const int px = (slot & 3) * cell;
        const int py = ((slot >> 2) & 3) * cell;
        // The cell: the tile in the middle, its edge repeated into the border (a point wide) so that
        // filtering at the tile's edge never reaches a neighbour on the page.
        for (int y = 0; y < cell; ++y) {
            const int sy = oy + std::min(std::max(y - m_scale, 0), m_tile - 1);
            for (int x = 0; x < cell; ++x) {
                const int sx = ox + std::min(std::max(x - m_scale, 0), m_tile - 1);
                pixels[static_cast<size_t>(py + y) * static_cast<size_t>(side) + static_cast<size_t>(px + x)] =
                    PixelOr(sx, sy, kSeaColor);
            }
        }
    }
    return pixels;
}

std::vector<uint32_t> CMapPainter::MakeMask(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Coarse blobs of slightly weaker wash, like colour laid on paper by hand.
            const uint32_t blob = Hash(static_cast<uint32_t>(x / 16), static_cast<uint32_t>(y / 16)) % 48;
            const uint32_t fine = Hash(static_cast<uint32_t>(x / 4), static_cast<uint32_t>(y / 4)) % 16;
            const uint32_t alpha = 255 - blob - fine;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (alpha << 24) | 0xFFFFFFu;
        }
    }
    return pixels;
}
