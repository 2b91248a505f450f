#pragma once

#include "framework/battle/map/HexGrid.h"
#include "framework/mapview/layers/UprightOrder.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CBattleMapView;
class CUnitArea;
class CUnitArmy;
class CUnitBuilding;
class CUnitCountry;
class rkElement;
class rkSprite;

// What stands on the areas, drawn upright in the camera's rotated view: buildings and cities with
// their owner's flag and garrison, armies as icons on boards with their hit-point rings (rising
// when drafted, walking between areas, fading when destroyed), the ready, key-army and objective
// markers, the move range, fortifications and fire; and, zoomed far out, the small information
// boards instead.
class CAreaObjectsView {
public:
    explicit CAreaObjectsView(CBattleMapView& view);

    // The move range flat on the ground and the marker rings, then, upright, rows top down, even
    // columns before odd ones, so the lower odd cells cover the even ones; walking armies and the
    // selected army over them all.
    void DrawObjects(const CellRange& cells);
    // Zoomed below 0.5: the building icons and city level marks in screen space.
    void DrawInfoBoards(const CellRange& cells);
    // The city board of a building with a garrison, 30 points left of (x, y), on screen, and the
    // resource bonus waiting there.
    void DrawCityInfoBoard(const CUnitBuilding& building, float x, float y);

    // "building_<setting>_<style>.png", or the fallbacks "building_<setting>.png" and
    // "building_<setting>_1.png"; null when there is none. Found once per setting and style.
    rkSprite* GetBuildingImage(const CUnitBuilding& building);
    // The kind of target marker (0..2) over the area: its marker, else its army's key-army role;
    // -1 for none.
    int GetMarkerKind(const CUnitArea& area) const;
    // The kind of ready marker (3 or 4) under the area's army; -1 when none shows.
    int GetReadyMarkerKind(const CUnitArea& area) const;
    // The area's army belongs to a country played on this machine and may still move or strike:
    // its ring blinks.
    bool CanActNow(const CUnitArea& area) const;

private:
    // The picture sheets the upright objects come from.
    enum Sheet : int { ATLAS_SHEET, FIGURE_SHEET, FIRE_SHEET };
    // One upright object of a cell, drawn now or queued for its sheet's turn.
    struct Upright {
        enum Kind : uint8_t { BUILDING, BUILDING_AURA, FLAG, FIRE, ARROW, ARMY, ARMY_AURA };
        Kind kind{};
        // The aura's layer.
        int layer = 0;
        const CUnitArea* area = nullptr;
        const CUnitArmy* army = nullptr;
        // Where it stands: a building's or mark's point, or an army's ground point.
        float x = 0, y = 0;
        float lift = 0;
        float alpha = 0;
        bool blink = false;
        bool fighting = false;
        bool markers = true;
    };
    // An army's ground point (x, groundY), lifted by lift; its ring blinking while it may act,
    // waiting for the flat pass while it fights. Without markers only its body shows: no ring,
    // unit icon, flames or auras.
    struct ArmyPlace {
        float x = 0, groundY = 0, lift = 0, alpha = 0;
        bool blink = false, fighting = false;
        bool markers = true;
    };

    // The objects of the visible cells, sheet by sheet where the painter's order allows.
    void DrawCellObjects(const CellRange& cells);
    void DrawArea(const CUnitArea& area);
    // Queued during the cells' pass, drawn at once otherwise.
    void Put(const Upright& object, Sheet sheet);
    void DrawUpright(const Upright& object);
    void PutBuilding(const CUnitArea& area, const CUnitBuilding& building);
    // In the main view.
    void DrawMoveMark(const CUnitArea& area);
    // The target and ready rings on the ground.
    void DrawGroundMarkers(const CUnitArea& area);
    // The army standing in the area, its ring blinking while it may act.
    void DrawStandingArmy(const CUnitArea& area);
    // The army's flames, auras and soldiers (or icon) and its ring.
    void PutArmy(const CUnitArea& area, const CUnitArmy& army, const ArmyPlace& place);
    void DrawArmyBody(const Upright& object);
    // An army's hit-point ring, upright at (x, y) at the depth.
    struct Ring {
        const CUnitArmy* army = nullptr;
        float x = 0, y = 0, depth = 0, alpha = 0;
        bool blink = false;
    };
    void DrawRing(const Ring& ring);
    // A land army's unit icon of its kind and quality, upright at (x, y) at the depth.
    struct UnitIcon {
        const CUnitArmy* army = nullptr;
        float x = 0, y = 0, depth = 0, alpha = 1;
        int quality = 0;
    };
    // Flat on the map, beside the army's cell centre: the plain ring without level mark.
    void DrawFightBoard(const Ring& board);
    void DrawGarrison(const CUnitArea& area, const CUnitArmy& garrison);
    // A city whose garrison is down to half its hit points smokes.
    void DrawCitySmoke(const CUnitArea& area);
    // 1 the player's side, 2 another side, 0 no owner.
    int GetBoardSide(const CUnitCountry* owner) const;
    rkElement* GetGarrisonFigure(int armyType);

    CBattleMapView& m_view;
    std::map<int, rkSprite*> m_buildingImages;
    // The standing figure of each army kind, looked up once.
    std::array<rkElement*, 6> m_garrisonFigures{};
    std::array<bool, 6> m_garrisonLooked{};
    // Areas whose arriving army walks in this frame; kept between frames.
    std::vector<const CUnitArea*> m_walking;
    CUprightOrder m_order;
    // The queued objects, by their index in the order; kept between frames.
    std::vector<Upright> m_uprights;
    bool m_queueing = false;
    // The rings of the armies drawn by their soldiers this frame; kept between frames.
    std::vector<Ring> m_rings;
    // The icons beside the armies drawn by their soldiers this frame; kept between frames.
    std::vector<UnitIcon> m_icons;
    // The boards of the armies in the fight being played, drawn flat; kept between frames.
    std::vector<Ring> m_fightBoards;
};
