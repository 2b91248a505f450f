#pragma once

#include "framework/mapview/layers/ILayer.h"

#include <array>
#include <cstdint>
#include <memory>

class CBattleMapView;
class CTerrainDecor;
class CUnitArea;
class rkSprite;
class rkTexture;

// Layer 1, the ground under the area objects: the terrain decorations, the running animations
// of animation layer 1, the country colour wash and its fade into the sea
// and off-map cells when zoomed out, the lines between regions of one country, and the map's
// labels.
class CLayerSelectLower : public ILayer {
public:
    explicit CLayerSelectLower(CBattleMapView& view);
    ~CLayerSelectLower() override;

    // The wash alpha follows the zoom below 0.6.
    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    // (alpha << 24) | 0xFFFFFF, ANDed with an owner's colour.
    uint32_t GetWashMask() const { return m_washMask; }
    // Which line picture (0..2) edge `direction` of the area draws, or -1 for none.
    static int GetRegionLineKind(const CUnitArea& area, int direction);

private:
    void DrawOwnerWash(const CUnitArea& area, uint32_t color) const;
    void DrawEdgeFade(const CUnitArea& area) const;
    void DrawRegionLines(const CUnitArea& area) const;
    void UseMask() const;

    CBattleMapView& m_view;
    std::unique_ptr<CTerrainDecor> m_decor;
    std::array<std::unique_ptr<rkSprite>, 3> m_lines;
    rkTexture* m_mask = nullptr;
    uint32_t m_washMask = 0x00FFFFFFu;
    float m_lastZoom = 0;
    float m_inverseWidth = 0;
    float m_inverseHeight = 0;
};
