#pragma once

#include "framework/battle/map/HexGrid.h"

#include <map>

class CBattleMapView;
class CUnitArea;
class CUnitBuilding;
class rkSprite;

// What stands on the areas, drawn upright in the camera's rotated view: buildings and cities with
// their owner's flag, armies as icons on boards with their hit-point rings, markers and fire; and,
// zoomed far out, the small information boards instead.
class CAreaObjectsView {
public:
    explicit CAreaObjectsView(CBattleMapView& view);

    // Rows top down, even columns before odd ones, so the lower odd cells cover the even ones.
    void DrawObjects(const CellRange& cells);
    // Zoomed below 0.5: the building icons and city level marks in screen space.
    void DrawInfoBoards(const CellRange& cells);
    // The city board of a building with a garrison, 30 points left of (x, y), on screen.
    void DrawCityInfoBoard(const CUnitBuilding& building, float x, float y);

    // "building_<setting>_<style>.png", or the fallbacks "building_<setting>.png" and
    // "building_<setting>_1.png"; null when there is none. Found once per setting and style.
    rkSprite* GetBuildingImage(const CUnitBuilding& building);

private:
    void DrawArea(const CUnitArea& area);
    void DrawArmy(const CUnitArea& area, float x, float y, float depth);
    int GetBoardSide(const CUnitArea& area) const;

    CBattleMapView& m_view;
    std::map<int, rkSprite*> m_buildingImages;
};
