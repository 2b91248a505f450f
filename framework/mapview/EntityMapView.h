#pragma once

#include "framework/battle/commands/BattleHooks.h"
#include "framework/kernel/IEntity.h"
#include "framework/mapview/BattleMapView.h"
#include "framework/mapview/figures/BattlePresentation.h"

#include <memory>

class CEntityAnimation;
class CEntityBattle;
class CEntityCamera;
class CEntityMap;
class IFightNumbers;

// The running battle's map on the battle screen (kernel entity "MapView"): it moves the battle on
// without drawing each frame (armies walk, the move range is revealed), draws the map's layers under
// the screens, moves the camera to the areas the battle's commands act on, scrolls the map for a
// drag and finds the area under a screen point. Once the battle is presented, its armies stand
// as soldier figures, its fights and cards play on the map and its weather falls over it.
class CEntityMapView : public IEntity, public IMapCamera {
public:
    CEntityMapView(CEntityMap& map, CEntityCamera& camera, CCommonRes& resources, CEntityMapText* mapText);
    ~CEntityMapView() override;

    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    CBattleMapView& GetView() { return m_view; }
    const CBattleMapView& GetView() const { return m_view; }
    CEntityMap& GetMap() const { return m_view.GetMap(); }
    // The battle's figures, fights, cards and weather on this map, until the view goes (which is
    // before the battle and the animations go). The numbers may be null: no damage numbers.
    void Present(CEntityBattle& battle, CEntityAnimation& animations, IFightNumbers* numbers);
    CBattlePresentation* GetPresentation() const { return m_presentation.get(); }
    CEntityCamera& GetCamera() const { return m_view.GetCamera(); }

    // The id of the area in play under the screen point; -1 for none.
    int GetAreaAtScreen(float x, float y) const;
    // Scrolls by screen points, the margins allowed; true when a bound stopped the scroll.
    bool ScrollBy(float dx, float dy);

    // IMapCamera: a glide that brings the area, or both areas, into the middle of the view.
    void FocusArea(int areaId) override;
    void FocusAreas(int firstAreaId, int secondAreaId) override;
    bool IsCameraMoving() const override;

private:
    CBattleMapView m_view;
    // Installed into the view, so it goes first.
    std::unique_ptr<CBattlePresentation> m_presentation;
};
