#pragma once

#include "core/graphics/rkVertex.h"
#include "framework/mapview/layers/BackgroundSheets.h"
#include "framework/mapview/layers/ILayer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBattleMapView;
class rkTexture;

// Layer 0: the map's picture, 62-unit tiles cut from page images, and the sea from one repeating
// picture. The picture lies under the whole grid, its top-left corner at the grid's; around it, as
// far as tiles are built, the sea goes on. The pages are packed into a few large sheets at load and
// every quad is built once; a frame only walks the tiles under the view, land sheet by sheet and
// the sea last, so the batch changes texture only between sheets and once for the sea. The sea's
// tiles along a row are one quad, since its picture repeats across the whole map.
class CLayerBackground : public ILayer {
public:
    static constexpr int TILE = 62;
    // Tile values besides land tile numbers.
    static constexpr int32_t SEA = -1;
    static constexpr int32_t NOT_BUILT = -2;

    struct BackgroundTile {
        int32_t value = NOT_BUILT;
        // The sheet (or page) a land tile is cut from; the layer's sheets own it.
        rkTexture* pTexture = nullptr;
        std::array<rkBatchVertex, 4> vertices{};
    };

    explicit CLayerBackground(CBattleMapView& view);
    ~CLayerBackground() override;

    // Loads "map<id>.bin" (or "map<id>_hd.bin" at double resolution) and builds the tiles within
    // the rectangle widened by 66 units, and the sea in the part of it the picture leaves. False,
    // logged, when the file is missing or damaged: the map then draws without a background. A page
    // picture that is missing is logged and its tiles stay empty.
    [[nodiscard]] bool Initialize(int mapId, float x, float y, float w, float h, bool lowResolution);

    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // The map point of the picture's top-left corner: the grid's.
    float GetOriginX() const { return m_originX; }
    float GetOriginY() const { return m_originY; }
    const BackgroundTile& GetTile(int column, int row) const
    {
        return m_tiles[static_cast<size_t>(row * m_columns + column)];
    }
    // The page picture of a land tile value: "map/map<id>_<page>.png".
    static std::string PageName(int mapId, int32_t value);
    // The textures the pages were packed into.
    int GetTextureCount() const { return m_sheets.GetTextureCount(); }

private:
    // A square of the sea beyond the picture, at a column and row of the tiles' grid.
    struct SeaSquare {
        int column = 0;
        int row = 0;
        std::array<rkBatchVertex, 4> vertices{};
    };
    // Built sea tiles side by side in a row, drawn as one quad.
    struct SeaRun {
        int row = 0;
        int firstColumn = 0;
        int lastColumn = 0;
        std::array<rkBatchVertex, 4> vertices{};
    };

    void LoadPages(int mapId, int firstCol, int lastCol, int firstRow, int lastRow);
    void BuildTile(BackgroundTile& tile, int column, int row);
    void SortTiles();
    void JoinSeaRuns();
    // The sea over the part of the map rectangle that the picture's tiles leave, in squares of the
    // tiles' own grid: edges that meet end to end leave no crack between the picture and the sea.
    void BuildSeaAround(float left, float top, float right, float bottom);
    std::array<rkBatchVertex, 4> SeaQuad(float x0, float y0, float x1, float y1) const;
    void ReleaseTiles();

    CBattleMapView& m_view;
    float m_originX = 0;
    float m_originY = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<BackgroundTile> m_tiles;
    std::vector<int32_t> m_values;
    CBackgroundSheets m_sheets;
    // The built land tiles (their indexes) grouped by texture, so that a frame binds each sheet in
    // view once; and the built sea in runs.
    std::vector<int> m_landOrder;
    std::vector<SeaRun> m_seaRuns;
    std::vector<SeaSquare> m_seaAround;
    rkTexture* m_sea = nullptr;
};
