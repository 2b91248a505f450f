#pragma once

#include "framework/mapview/layers/HexCorners.h"
#include "framework/mapview/layers/ILayer.h"

#include <array>

class CBattleMapView;

// Layer 3: the hexagon grid when the player has switched it on. Each cell draws three of its
// edges (lower left, upper left, top); its neighbours draw the other three, so every edge is
// drawn once, as a band of the same screen width at every zoom.
class CLayerHexFrame : public ILayer {
public:
    explicit CLayerHexFrame(CBattleMapView& view);

    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    // The half width the bands were last built for.
    float GetHalfWidth() const { return m_halfWidth; }

private:
    void BuildBands(float halfWidth);

    CBattleMapView& m_view;
    std::array<std::array<HexPoint, 4>, 3> m_bands{};
    float m_halfWidth = 0;
};
