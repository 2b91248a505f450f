#pragma once

#include "framework/mapview/AreaObjectsView.h"
#include "framework/mapview/ILayer.h"

class CBattleMapView;

// Layer 4: black around the board, the board's frame and, when tilted, its front edge; then the
// area objects. It ends in the rotated view, in which layer 5 draws its upright marks.
class CLayerObject : public ILayer {
public:
    explicit CLayerObject(CBattleMapView& view);

    // The areas' rising, walking and dying armies are the map entity's own frame.
    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

private:
    void DrawSurround(float left, float top, float width, float height) const;

    CBattleMapView& m_view;
    CAreaObjectsView m_objects;
};
