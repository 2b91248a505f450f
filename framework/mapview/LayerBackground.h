#pragma once

#include "core/rkVertex.h"
#include "framework/mapview/ILayer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBattleMapView;
class rkTexture;

// Layer 0: the map's picture, 62-unit tiles cut from page images, and the sea from one repeating
// picture. Every quad is built once; a frame only walks the tiles under the view, pages first and
// the sea last, so the batch changes texture only between pages and once for the sea.
class CLayerBackground : public ILayer {
public:
    static constexpr int TILE = 62;
    // Tile values besides land tile numbers.
    static constexpr int32_t SEA = -1;
    static constexpr int32_t NOT_BUILT = -2;

    struct BackgroundTile {
        int32_t value = NOT_BUILT;
        rkTexture* pTexture = nullptr;
        std::array<rkBatchVertex, 4> vertices{};
    };

    explicit CLayerBackground(CBattleMapView& view);
    ~CLayerBackground() override;

    // Loads "map<id>.bin" (or "map<id>_hd.bin" at double resolution) and builds the tiles within
    // the rectangle widened by 66 units. False, logged, when the file is missing or damaged: the
    // map then draws without a background. A page picture that is missing is logged and its tiles
    // stay empty.
    bool Initialize(int mapId, float x, float y, float w, float h, bool lowResolution);

    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    const BackgroundTile& GetTile(int column, int row) const
    {
        return m_tiles[static_cast<size_t>(row * m_columns + column)];
    }
    // The page picture of a land tile value: "map/map<id>_<page>.png".
    static std::string PageName(int mapId, int32_t value);

private:
    void BuildTile(BackgroundTile& tile, int column, int row, int mapId);
    void SortTiles();
    void ReleaseTiles();

    CBattleMapView& m_view;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<BackgroundTile> m_tiles;
    std::vector<int32_t> m_values;
    // The built land tiles (their indexes) grouped by page, so that a frame binds each page in
    // view once; and the built sea tiles.
    std::vector<int> m_landOrder;
    std::vector<int> m_seaOrder;
    rkTexture* m_sea = nullptr;
};
