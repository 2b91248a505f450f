#pragma once

#include "framework/mapview/layers/AreaObjectsView.h"
#include "framework/mapview/layers/ILayer.h"

#include <vector>

class CBattleMapView;
class CUnitArea;

// Layer 6, in screen space above the rest of the map: the areas' name labels, the portraits of
// generals over their armies and the boards of cities, scaled down and lowered as the map zooms
// out.
class CLayerTopInfo : public ILayer {
public:
    explicit CLayerTopInfo(CBattleMapView& view);

    // Refills the label and board lists from the cells (their storage stays).
    void Update(const CellRange& cells, float dt) override;
    void Render(const CellRange& cells) override;

    const std::vector<int>& GetLabels() const { return m_labels; }
    const std::vector<int>& GetBoards() const { return m_boards; }
    // The board scale and how far boards are lifted, at a zoom.
    static float BoardScale(float zoom);
    static float BoardLift(float zoom);

private:
    static bool HasBoard(const CUnitArea& area);
    void DrawLabels();
    void DrawBoards();
    void DrawPortrait(const CUnitArea* armyArea, bool incoming, float alpha, float scale, float lift);

    CBattleMapView& m_view;
    CAreaObjectsView m_objects;
    std::vector<int> m_labels;
    std::vector<int> m_boards;
};
