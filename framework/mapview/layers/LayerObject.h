#pragma once

#include "framework/mapview/layers/AreaObjectsView.h"
#include "framework/mapview/layers/ILayer.h"

class CBattleMapView;
class rkTexture;

// Layer 4: the dimmed sea around the board (black without the sea's picture), the board's frame
// and, when tilted, its front edge; then the area objects. It ends in the rotated view, in which
// layer 5 draws its upright marks.
class CLayerObject : public ILayer {
public:
    explicit CLayerObject(CBattleMapView& view);
    ~CLayerObject() override;
    CLayerObject(const CLayerObject&) = delete;
    CLayerObject& operator=(const CLayerObject&) = delete;

    // The areas' rising, walking and dying armies are the map entity's own frame.
    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

private:
    void DrawSurround(float left, float top, float width, float height) const;

    CBattleMapView& m_view;
    CAreaObjectsView m_objects;
    rkTexture* m_sea = nullptr;
};
