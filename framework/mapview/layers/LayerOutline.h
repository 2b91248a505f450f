#pragma once

#include "core/graphics/rkImageInfo.h"
#include "framework/mapview/layers/ILayer.h"

#include <array>
#include <cstdint>
#include <vector>

class CBattleMapView;
class CUnitArea;

// Layer 2: the borders between countries, laid as coloured corner pieces cut from two cell-sized
// pictures: the inner piece on an owned cell where both other cells at a corner count against it,
// the outer piece on the cell that counts against the owner where two owned cells meet it.
class CLayerOutline : public ILayer {
public:
    explicit CLayerOutline(CBattleMapView& view);

    // Refills both corner sets from the cells.
    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    // Marks the piece of the direction (0..5) on the area in the inner or the outer set.
    void UpdateBoundaryArea(const CUnitArea& area, int direction, bool inner);

    // The pieces (bits 0..5) of an area in a set; 0 when it has none.
    uint8_t GetPieces(int areaId, bool inner) const;

private:
    // The areas with pieces in the order they were first marked, so every run draws the same
    // position the same way, and their bits by area id.
    struct CornerSet {
        std::vector<int> ids;
        std::vector<uint8_t> bits;
        void Clear();
        void Mark(int id, int bit);
    };
    struct PieceEntry {
        float x = 0, y = 0, u = 0, v = 0;
    };
    struct PieceTable {
        const rkImageInfo* image = nullptr;
        std::array<PieceEntry, 11> entries{};
    };
    static PieceTable MakeTable(const rkImageInfo* image);
    void DrawSet(const CornerSet& set, const PieceTable& table, bool inner) const;
    void DrawPiece(const PieceTable& table, int piece, float cx, float cy, uint32_t color) const;

    CBattleMapView& m_view;
    PieceTable m_inner;
    PieceTable m_outer;
    CornerSet m_innerSet;
    CornerSet m_outerSet;
};
