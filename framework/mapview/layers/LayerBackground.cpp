/*
 * Prepares the map's picture as quads once, so that a frame has little left to do but pick and
 * submit them. Initialize drops the old map, reads the tile numbers, packs the pages its rectangle
 * touches and builds the tiles. From these it derives the land order and the joined sea runs, and
 * it adds sea squares outside the picture's grid. The order counts: tiles look up pages that must
 * already be loaded, and the lists read finished tiles. Render turns the screen's corners into
 * columns and rows and draws the prepared quads that fall among them.
 */
#include "framework/mapview/layers/LayerBackground.h"

#include "core/graphics/ContentScale.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"
#include "framework/battle/map/EntityMap.h"
#include "framework/mapview/layers/BackgroundFile.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/EntityCamera.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Tiles are built this far around the playing region.
constexpr float kBuildMargin = 66;
// Pages hold a 4 x 4 grid of 64-point cells, each tile inside a one-point border.
constexpr int kPageCell = 64;
constexpr int kTilesPerPage = 16;
// The right edge of the drawn range reaches past the screen's top-right corner by this much.
constexpr float kRightReach = 18;

// The tile of the grid's column or row that holds the distance from the picture's corner, before
// it as well as on it.
int TileIndex(float distance)
{
    // Floor rather than a bare cast, which rounds towards zero: a distance of -10 gives -0.16 and
    // so column -1, where a cast would give column 0, one of the picture's own.
    return static_cast<int>(std::floor(distance / CLayerBackground::TILE));
}

// Sets the global content scale for the life of the object and puts the old one back on every
// way out.
class ContentScaleOverride {
public:
    // The old scale is saved even when nothing is forced, so the destructor can restore it without
    // knowing which case it was.
    explicit ContentScaleOverride(bool forcePlain) : m_saved(contentScale)
    {
        if (forcePlain)
            contentScale = 1;
    }
    ~ContentScaleOverride() { contentScale = m_saved; }
    ContentScaleOverride(const ContentScaleOverride&) = delete;
    ContentScaleOverride& operator=(const ContentScaleOverride&) = delete;

private:
    float m_saved = 0;
};

// Texture sizes are in points, so plain and double-resolution pages take the same numbers.
float PointWidth(const rkTexture& texture)
{
    return static_cast<float>(texture.GetWidth());
}

float PointHeight(const rkTexture& texture)
{
    return static_cast<float>(texture.GetHeight());
}

} // namespace

CLayerBackground::CLayerBackground(CBattleMapView& view) : m_view(view)
{
}

CLayerBackground::~CLayerBackground()
{
    ReleaseTiles();
}

// Brings the layer back to its empty state. Tiles hold bare pointers to textures the sheets own,
// so the two have to go together, and zero columns makes Render return at once.
void CLayerBackground::ReleaseTiles()
{
    m_tiles.clear();
    m_values.clear();
    m_landOrder.clear();
    m_seaRuns.clear();
    m_seaAround.clear();
    m_columns = m_rows = 0;
    m_sheets.Release();
    if (m_sea)
        rkGraphics::GetInstance().ReleaseTexture(m_sea);
    m_sea = nullptr;
}

// Pages count from 0 in the code and from 1 in the file names: for map 5, value 37 gives 37 / 16 =
// 2 and the name "map/map5_3.png".
std::string CLayerBackground::PageName(int mapId, int32_t value)
{
    return "map/map" + std::to_string(mapId) + "_" + std::to_string(value / kTilesPerPage + 1) + ".png";
}

bool CLayerBackground::Initialize(int mapId, float x, float y, float w, float h, bool lowResolution)
{
    // Released before any check, so a call that fails leaves zero columns and Render draws nothing
    // instead of the previous map.
    ReleaseTiles();
    if (mapId <= 0) {
        LogError("background: map id %d names no map", mapId);
        return false;
    }
    rkGraphics& device = rkGraphics::GetInstance();
    // A missing sea picture does not fail the call: the land is still built, and the steps that
    // make sea quads test m_sea and skip them.
    m_sea = device.LoadTexture("map_sea.png");
    if (!m_sea)
        LogError("background: the sea picture \"map_sea.png\" is missing");

    // A tile takes 124 pixels in the double-resolution file and 62 in the plain one; lowResolution
    // picks the plain file whatever the content scale.
    const bool high = contentScale > 1 && !lowResolution;
    const int fileTile = high ? TILE * 2 : TILE;
    const std::string name = "map" + std::to_string(mapId) + (high ? "_hd.bin" : ".bin");
    const std::string path = GetResourceFullPath(name.c_str());
    if (path.empty()) {
        LogError("background \"%s\" is missing", name.c_str());
        return false;
    }
    std::optional<CBackgroundFile> file = CBackgroundFile::Load(path, fileTile);
    if (!file)
        return false;
    m_columns = file->columns;
    m_rows = file->rows;
    m_values = std::move(file->tiles);
    // Tiles outside the range built below stay NOT_BUILT, and SortTiles and JoinSeaRuns pass over
    // them.
    m_tiles.assign(m_values.size(), BackgroundTile{});
    // The picture covers every cell: a map with a setting has its first row above the map plane's
    // origin, and the picture starts there.
    m_view.GetMap().GetGrid().CellToPixel(0, 0, m_originX, m_originY);
    const float px = x - m_originX;
    const float py = y - m_originY;

    // The file's size in pixels becomes map units: 2480 pixels at 124 to a tile are 2480 * 62 /
    // 124 = 1240 units.
    const int worldW = static_cast<int>(static_cast<float>(file->width) * TILE / static_cast<float>(fileTile));
    const int worldH = static_cast<int>(static_cast<float>(file->height) * TILE / static_cast<float>(fileTile));
    // With px = 200 and w = 300 the columns run from (200 - 66) / 62 = 2 to (200 + 300 + 66) / 62
    // = 9. The upper end also stops at m_columns - 1, since a width of 1240 divides to 20 while
    // the last of 20 columns is 19.
    const int firstCol = std::max(0, static_cast<int>(px - kBuildMargin)) / TILE;
    const int lastCol = std::min(m_columns - 1, std::min(worldW, static_cast<int>(px + w + kBuildMargin)) / TILE);
    const int firstRow = std::max(0, static_cast<int>(py - kBuildMargin)) / TILE;
    const int lastRow = std::min(m_rows - 1, std::min(worldH, static_cast<int>(py + h + kBuildMargin)) / TILE);

    {
        // The enclosing block limits the forced scale to the loading of the pages; the global is
        // back in place before any tile is built.
        const ContentScaleOverride plainPages(lowResolution);
        LoadPages(mapId, firstCol, lastCol, firstRow, lastRow);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstCol; column <= lastCol; ++column)
            BuildTile(m_tiles[static_cast<size_t>(row * m_columns + column)], column, row);
    }
    SortTiles();
    JoinSeaRuns();
    // Passed in map coordinates, not as px and py: BuildSeaAround takes the origin off itself.
    BuildSeaAround(x - kBuildMargin, y - kBuildMargin, x + w + kBuildMargin, y + h + kBuildMargin);
    return true;
}

void CLayerBackground::BuildSeaAround(float left, float top, float right, float bottom)
{
    if (!m_sea)
        return;
    // These columns and rows may be negative: with the origin at 0, a left edge of -100 gives
    // column -2, so squares -2 and -1 fill the space before the picture.
    const int firstCol = TileIndex(left - m_originX);
    const int lastCol = TileIndex(right - m_originX);
    const int firstRow = TileIndex(top - m_originY);
    const int lastRow = TileIndex(bottom - m_originY);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstCol; column <= lastCol; ++column) {
            if (column >= 0 && column < m_columns && row >= 0 && row < m_rows)
                continue;
            const float x0 = m_originX + static_cast<float>(column * TILE);
            const float y0 = m_originY + static_cast<float>(row * TILE);
            m_seaAround.push_back({column, row, SeaQuad(x0, y0, x0 + TILE, y0 + TILE)});
        }
    }
}

// The corners go clockwise from the top left, an order JoinSeaRuns depends on. Texture coordinates
// come from the map position and not from the tile, so the pattern carries on from one quad to the
// next. m_sea must be set; the callers test it.
std::array<rkBatchVertex, 4> CLayerBackground::SeaQuad(float x0, float y0, float x1, float y1) const
{
    // The sea repeats over the whole map: its picture is a power of two, bound with wrap.
    const float seaW = PointWidth(*m_sea);
    const float seaH = PointHeight(*m_sea);
    return {{{x0, y0, 0, kVertexWhite, x0 / seaW, y0 / seaH},
             {x1, y0, 0, kVertexWhite, x1 / seaW, y0 / seaH},
             {x1, y1, 0, kVertexWhite, x1 / seaW, y1 / seaH},
             {x0, y1, 0, kVertexWhite, x0 / seaW, y1 / seaH}}};
}

void CLayerBackground::LoadPages(int mapId, int firstCol, int lastCol, int firstRow, int lastRow)
{
    std::vector<int> pages;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstCol; column <= lastCol; ++column) {
            const int32_t value = m_values[static_cast<size_t>(row * m_columns + column)];
            if (value >= 0)
                pages.push_back(value / kTilesPerPage);
        }
    }
    // Sorting first lets unique drop the repeats, and gives Load the ascending order it asks for.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // PageName expects a tile value, so the page number is turned back into the first value on
    // that page: page 2 becomes 32, and 32 / 16 + 1 names file 3.
    m_sheets.Load(pages, [mapId](int page) { return PageName(mapId, page * kTilesPerPage); });
}

void CLayerBackground::SortTiles()
{
    std::vector<std::pair<int, int>> keyed;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const BackgroundTile& tile = m_tiles[i];
        // A tile with a texture got it through Find in BuildTile, so the same lookup cannot return
        // null here. Tiles whose page failed still hold NOT_BUILT and drop out.
        if (tile.value >= 0 && tile.pTexture)
            keyed.emplace_back(m_sheets.Find(tile.value / kTilesPerPage)->drawOrder, static_cast<int>(i));
    }
    // Row order within a sheet keeps the drawing order of the map where sheets do not matter.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, index] : keyed)
        m_landOrder.push_back(index);
}

void CLayerBackground::JoinSeaRuns()
{
    if (!m_sea)
        return;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (GetTile(column, row).value != SEA)
                continue;
            SeaRun run;
            run.row = row;
            run.firstColumn = column;
            // Leaves column on the run's last tile, and the outer loop then steps past it, so no
            // tile lands in two runs. Land and unbuilt tiles end a run.
            while (column + 1 < m_columns && GetTile(column + 1, row).value == SEA)
                ++column;
            run.lastColumn = column;
            const auto& first = GetTile(run.firstColumn, row).vertices;
            const auto& last = GetTile(run.lastColumn, row).vertices;
            // The left corners of the first tile and the right corners of the last span the run;
            // their texture coordinates fit the wider quad because SeaQuad takes them from the map
            // position.
            run.vertices = {first[0], last[1], last[2], first[3]};
            m_seaRuns.push_back(run);
        }
    }
}

void CLayerBackground::BuildTile(BackgroundTile& tile, int column, int row)
{
    const int32_t value = m_values[static_cast<size_t>(row * m_columns + column)];
    const float x0 = m_originX + static_cast<float>(column * TILE);
    const float y0 = m_originY + static_cast<float>(row * TILE);
    const float x1 = x0 + TILE;
    const float y1 = y0 + TILE;
    if (value < 0) {
        tile.value = value;
        if (value == SEA && m_sea)
            tile.vertices = SeaQuad(x0, y0, x1, y1);
        return;
    }
    // A page that did not load was logged once; its tiles stay empty.
    const CBackgroundSheets::Page* page = m_sheets.Find(value / kTilesPerPage);
    if (!page)
        return;
    tile.pTexture = page->texture;
    const float pageW = PointWidth(*tile.pTexture);
    const float pageH = PointHeight(*tile.pTexture);
    // The low two bits of the value give the column in the page, the next two the row, and the 1
    // steps over the border. Value 37 is page 2, column 1, row 1: its picture starts at 1 * 64 + 1
    // = 65 both ways and ends at 127, inside the cell that ends at 128. The page's own corner
    // shifts this to its place in the sheet.
    const float sx = page->x + static_cast<float>((value & 3) * kPageCell + 1);
    const float sy = page->y + static_cast<float>(((value >> 2) & 3) * kPageCell + 1);
    const float u0 = sx / pageW;
    const float u1 = (sx + TILE) / pageW;
    const float v0 = sy / pageH;
    const float v1 = (sy + TILE) / pageH;
    tile.value = value;
    tile.vertices = {{{x0, y0, 0, kVertexWhite, u0, v0},
                      {x1, y0, 0, kVertexWhite, u1, v0},
                      {x1, y1, 0, kVertexWhite, u1, v1},
                      {x0, y1, 0, kVertexWhite, u0, v1}}};
}

void CLayerBackground::Update(const CellRange&, float)
{
}

void CLayerBackground::Render(const CellRange&)
{
    if (m_columns == 0)
        return;
    const CEntityCamera& camera = m_view.GetCamera();
    // ScreenToWorld converts each pair in place. The right edge comes from the top-right corner,
    // not the bottom-right one; bottomX and rightY merely complete their pairs.
    float left = 0, top = 0;
    float right = camera.GetDesignWidth(), rightY = 0;
    float bottomX = camera.GetDesignWidth(), bottom = camera.GetDesignHeight();
    camera.ScreenToWorld(left, top);
    camera.ScreenToWorld(bottomX, bottom);
    camera.ScreenToWorld(right, rightY);
    right += kRightReach;
    const int firstCol = static_cast<int>(std::max(left - m_originX, 0.0f) / TILE);
    const int firstRow = static_cast<int>(std::max(top - m_originY, 0.0f) / TILE);
    const int lastCol = std::min(m_columns - 1, static_cast<int>((right - m_originX) / TILE));
    const int lastRow = std::min(m_rows - 1, static_cast<int>((bottom - m_originY) / TILE));

    rkGraphics& device = rkGraphics::GetInstance();
    device.UseStockShader(kShaderSpriteNormal);
    device.SetBlendMode(kBlendPremultiplied);
    // Land first, sheet by sheet, then the sea: the batch changes texture once per sheet in view.
    for (const int index : m_landOrder) {
        // Undoes row * m_columns + column: with 20 columns, index 45 is row 2, column 5.
        const int row = index / m_columns;
        const int column = index % m_columns;
        if (row < firstRow || row > lastRow || column < firstCol || column > lastCol)
            continue;
        const BackgroundTile& tile = m_tiles[static_cast<size_t>(index)];
        device.SetTexture(tile.pTexture);
        const auto& q = tile.vertices;
        device.AddQuad(q[0], q[1], q[2], q[3]);
    }
    if (!m_sea)
        return;
    device.SetTexture(m_sea);
    for (const SeaRun& run : m_seaRuns) {
        // A run is drawn whole as soon as one of its columns is in view: columns 3 to 12 pass for
        // a view of 10 to 20.
        if (run.row < firstRow || run.row > lastRow || run.lastColumn < firstCol || run.firstColumn > lastCol)
            continue;
        const auto& q = run.vertices;
        device.AddQuad(q[0], q[1], q[2], q[3]);
    }
    // The range above is cut to the picture, while these squares lie outside it, so the ends are
    // worked out again without clamping, numbered as BuildSeaAround did.
    const int aroundFirstCol = TileIndex(left - m_originX);
    const int aroundFirstRow = TileIndex(top - m_originY);
    const int aroundLastCol = TileIndex(right - m_originX);
    const int aroundLastRow = TileIndex(bottom - m_originY);
    for (const SeaSquare& square : m_seaAround) {
        if (square.row < aroundFirstRow || square.row > aroundLastRow || square.column < aroundFirstCol ||
            square.column > aroundLastCol)
            continue;
        const auto& q = square.vertices;
        device.AddQuad(q[0], q[1], q[2], q[3]);
    }
}
