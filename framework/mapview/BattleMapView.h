#pragma once

#include "framework/battle/map/HexGrid.h"
#include "framework/mapview/layers/ILayer.h"
#include "framework/mapview/PointerBounce.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CArmyFigureSet;
class CCommonRes;
class CEntityAnimation;
class CEntityCamera;
class CEntityFight;
class CEntityMap;
class CEntityMapText;
class CMapAuras;
class CMapDefs;
class CUnitArea;
class CUnitCountry;
class CWeatherView;
class rkText;

// The battle map on screen: the seven layers that draw a battle's map (background, ground and
// wash, borders, grid, objects, marks, information) over the cells the camera shows. It reads the
// map entity and its areas and changes nothing in them.
class CBattleMapView {
public:
    enum Layer : int {
        BACKGROUND,
        SELECT_LOWER,
        OUTLINE,
        HEX_FRAME,
        OBJECT,
        SELECT_UPPER,
        TOP_INFO,
        LAYER_COUNT,
    };

    struct Options {
        // The plain background and page pictures even at double resolution (low memory).
        bool lowResolution = false;
        // The battle file says the map shows no labels.
        bool noMapText = false;
        // The map-terrain and terrain-element tables the decorations come from; none without.
        const CMapDefs* terrain = nullptr;
    };

    // The map text may be missing: no labels are drawn.
    CBattleMapView(CEntityMap& map, CEntityCamera& camera, CCommonRes& resources, CEntityMapText* mapText);
    ~CBattleMapView();
    CBattleMapView(const CBattleMapView&) = delete;
    CBattleMapView& operator=(const CBattleMapView&) = delete;

    // The camera's bounds around the playing region, its margins, zoom range, tilt and glide
    // speed (game speed 1..3) for a phone or tablet layout.
    void SetUpCamera(bool tablet, int gameSpeed);
    // Makes the layers for the map the map entity holds; false when the background did not load
    // (the map then draws without it).
    [[nodiscard]] bool Create(const Options& options);
    void Destroy();

    // The layers over the cells drawn last (nothing before the first Render).
    void Update(float dt);
    // The visible cells, every layer in slot order, then, upright, the animations of animation
    // layer 0, the marks on the areas a card may target and the pointer over the map's pointer
    // area; last the weather.
    void Render();

    CEntityMap& GetMap() const { return m_map; }
    CEntityCamera& GetCamera() const { return m_camera; }
    float GetPointerOffset() const { return m_pointerBounce.GetOffset(); }
    CCommonRes& GetResources() const { return m_resources; }
    CEntityMapText* GetMapText() const { return m_mapText; }
    // The battle's running animations; without them none are drawn.
    void SetAnimations(const CEntityAnimation* animations) { m_animations = animations; }
    const CEntityAnimation* GetAnimations() const { return m_animations; }
    // The armies' soldier figures; without them armies show as icons.
    void SetArmyFigures(CArmyFigureSet* figures) { m_armyFigures = figures; }
    CArmyFigureSet* GetArmyFigures() const { return m_armyFigures; }
    // The fight being played; its armies' boards are drawn flat over the map while it plays.
    void SetFight(const CEntityFight* fight) { m_fight = fight; }
    // Whether the army in the area takes part in the fight being played.
    bool IsFighting(const CUnitArea& area) const;
    // The auras of armies and buildings; none without.
    void SetAuras(CMapAuras* auras) { m_auras = auras; }
    CMapAuras* GetAuras() const { return m_auras; }
    // The weather over the map; none without.
    void SetWeatherView(const CWeatherView* weather) { m_weather = weather; }
    ILayer* GetLayer(int index) const { return m_layers[static_cast<size_t>(index)].get(); }
    const CellRange& GetVisibleRange() const { return m_visible; }
    const Options& GetOptions() const { return m_options; }

    // The colour of the country that owns the area's region (red in the lowest byte); 0 for none.
    static uint32_t GetAreaOwnerColor(const CUnitArea& area);
    void WorldToScreen(float& x, float& y) const;

    // The player's own country decides which selection ring shows; null for none.
    void SetPlayerCountry(const CUnitCountry* country) { m_playerCountry = country; }
    const CUnitCountry* GetPlayerCountry() const { return m_playerCountry; }
    // The grid switch of the options screen.
    void SetGridShown(bool shown) { m_gridShown = shown; }
    bool IsGridShown() const { return m_gridShown; }
    // A map shown without a battle (the conquest screen): no grid and no boards.
    void SetOverview(bool overview) { m_overview = overview; }
    bool IsOverview() const { return m_overview; }
    // The names of the areas' labels by their name index; without it no labels are drawn.
    void SetAreaNames(std::function<std::string(int)> names) { m_areaNames = std::move(names); }
    // The label of the area in the city font; null when it has no name.
    rkText* GetAreaNameText(const CUnitArea& area) const;

private:
    void ComputeVisibleRange();
    void DrawCardTargets() const;
    void DrawPointer() const;

    CEntityMap& m_map;
    CEntityCamera& m_camera;
    CCommonRes& m_resources;
    CEntityMapText* m_mapText = nullptr;
    const CEntityAnimation* m_animations = nullptr;
    CArmyFigureSet* m_armyFigures = nullptr;
    CMapAuras* m_auras = nullptr;
    const CEntityFight* m_fight = nullptr;
    const CWeatherView* m_weather = nullptr;
    std::array<std::unique_ptr<ILayer>, LAYER_COUNT> m_layers;
    CellRange m_visible;
    Options m_options;
    const CUnitCountry* m_playerCountry = nullptr;
    bool m_gridShown = false;
    bool m_overview = false;
    CPointerBounce m_pointerBounce;
    std::function<std::string(int)> m_areaNames;
};
