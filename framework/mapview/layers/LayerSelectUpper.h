#pragma once

#include "framework/mapview/layers/ILayer.h"

class CBattleMapView;

// Layer 5, above the area objects in the rotated view: the ring on the selected area (red when a
// country of another side than the player's owns it) and the marks on the areas the selected army
// can attack.
class CLayerSelectUpper : public ILayer {
public:
    explicit CLayerSelectUpper(CBattleMapView& view);

    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    // Whether the selected area takes the red ring.
    bool IsHostileSelection() const;

private:
    CBattleMapView& m_view;
};
