#pragma once

#include "framework/mapview/figures/ArmyFigureSet.h"
#include "framework/mapview/figures/MapAuras.h"
#include "framework/mapview/figures/MapCardView.h"
#include "framework/mapview/figures/MapFightView.h"
#include "framework/mapview/WeatherView.h"
#include "gui/actions/PresentationRandom.h"

class CBattleMapView;
class CEntityAnimation;
class CEntityBattle;
class IFightNumbers;

// What makes a battle play on its map: the armies' soldier figures, drawn by the map view, the
// fights played by them, the tactical cards' blasts and numbers, and the weather over the map. Created by the battle screen once the map view and the battle exist, it
// installs itself into both and takes itself out again when destroyed; the battle's rules are the
// same with or without it.
class CBattlePresentation {
public:
    // The animations play the strikes; the numbers (the kernel's motion system) show the damage,
    // none without. The seed starts the presentation's own random stream.
    CBattlePresentation(CBattleMapView& view, CEntityBattle& battle, CEntityAnimation& animations,
                        IFightNumbers* numbers, uint32_t seed = 1);
    ~CBattlePresentation();
    CBattlePresentation(const CBattlePresentation&) = delete;
    CBattlePresentation& operator=(const CBattlePresentation&) = delete;

    // Every frame, before the map view draws: the figures follow the armies and move, the weather
    // follows the camera.
    void Update(float dt);

    CArmyFigureSet& GetFigures() { return m_figures; }
    CMapFightView& GetFightView() { return m_fightView; }
    CMapCardView& GetCardView() { return m_cardView; }
    CMapAuras& GetAuras() { return m_auras; }
    const CWeatherView& GetWeatherView() const { return m_weatherView; }

private:
    CBattleMapView& m_view;
    CEntityBattle& m_battle;
    CPresentationRandom m_random;
    CArmyFigureSet m_figures;
    CMapAuras m_auras;
    CMapFightView m_fightView;
    CMapCardView m_cardView;
    CWeatherView m_weatherView;
};
