#pragma once

#include "framework/kernel/IEntity.h"
#include "gui/controls/FlingTracker.h"

#include <memory>
#include <vector>

class CEntityCamera;
class IMapFeature;

// What a strategic-map screen hears from its feature map.
class IFeatureMapHandler {
public:
    // A tap selected newFeature; previous is the feature selected before (the same one when the
    // selected feature was tapped again).
    virtual void OnFeatureSelected(CKernel* kernel, IMapFeature* newFeature, IMapFeature* previous) = 0;

protected:
    ~IFeatureMapHandler() = default;
};

// The map behind a strategic-map screen: it owns the screen's features and its own camera, updates
// and draws them, lets the player drag, fling and pinch the map, and turns a tap into the feature
// that the player sees on top of the tapped point. Its world is the map in map units times the
// kernel's pixel ratio v; touches come in design points.
class CEntityFeatureMap : public IEntity {
public:
    // A finger that lifts closer than this to where it went down, in x and in y, taps.
    static constexpr float kTapTolerance = 15;
    // Fingers this close or closer do not pinch: the ratio of their distances would jump.
    static constexpr float kPinchGuard = 40;
    // The band at the top of the screen that the map leaves to the screen's title, in layout units.
    static constexpr float kTopBand = 60;

    explicit CEntityFeatureMap(IFeatureMapHandler* handler);
    ~CEntityFeatureMap() override;

    bool Init(CKernel* kernel) override;
    // Releases and deletes every feature.
    bool Exit(CKernel* kernel) override;
    void Update(CKernel* kernel, float dt) override;
    void Render(CKernel* kernel) override;

    // The screen closes: nothing is reported to it any more.
    void SetHandler(IFeatureMapHandler* handler) { m_handler = handler; }
    IFeatureMapHandler* GetHandler() const { return m_handler; }

    // A map of w x h map units, zoomed from minZoom to maxZoom (starting at maxZoom), gliding at the
    // speed, with the margins, its centre at the top-left corner (clamped), under the top band. A
    // new screen size (a resized window) sets it up again over the new size, keeping the centre
    // and the zoom.
    void SetupCamera(float w, float h, float minZoom, float maxZoom, float speed, float marginX, float marginY);
    // Takes the feature, sets its layer and initialises it; the list is not sorted again.
    IMapFeature* AddFeature(std::unique_ptr<IMapFeature> feature, int layer);
    // Ascending layer; within a layer the selected feature last, so that it draws on top.
    void SortFeatures();
    // The first feature with the id and, when layer >= 0, that layer.
    IMapFeature* FindFeature(int id, int layer) const;
    // Selects the feature (null: none) and reports it with the previous one to the handler.
    void SelectFeature(IMapFeature* feature);
    IMapFeature* GetSelected() const { return m_selected; }
    const std::vector<std::unique_ptr<IMapFeature>>& GetFeatures() const { return m_features; }

    // Map units.
    void SetCameraPosition(float x, float y);
    void MoveCameraTo(float x, float y);
    void MoveCameraToAndZoom(float x, float y, float zoom);
    // A wheel or pinch step: the zoom changes by delta x 0.1 about the centre of the view.
    void ZoomBy(float delta);

    // Design points.
    void OnTouchBegan(CKernel* kernel, int id, float x, float y);
    void OnTouchMoved(CKernel* kernel, int id, float x, float y);
    void OnTouchEnded(CKernel* kernel, int id, float x, float y);
    // A world point: the topmost feature that claims it is selected. False when none does.
    bool HitTest(float x, float y);

    // Screens clear it to freeze the map (no drag, fling, pinch, zoom or tap).
    void SetTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool IsTouchEnabled() const { return m_touchEnabled; }
    CEntityCamera* GetCamera() const { return m_camera.get(); }
    const CFlingTracker& GetFlingTracker() const { return m_tracker; }
    bool IsSpringBackPending() const { return m_springBackPending; }

private:
    struct Finger {
        bool down = false;
        int id = 0;
        float x = 0;
        float y = 0;
    };

    struct CameraSetup {
        float w = 0, h = 0, minZoom = 0, maxZoom = 0, speed = 0, marginX = 0, marginY = 0;
    };

    float PixelRatio() const;
    void FollowScreenSize();
    void ResetFingers();
    // The moving finger's new place (x, y) against the other finger, which stays where it is.
    void Pinch(Finger& moving, const Finger& other, float x, float y);

    IFeatureMapHandler* m_handler = nullptr;
    std::unique_ptr<CEntityCamera> m_camera;
    CFlingTracker m_tracker;
    std::vector<std::unique_ptr<IMapFeature>> m_features;
    IMapFeature* m_selected = nullptr;
    bool m_touchEnabled = false;
    float m_startX = 0;
    float m_startY = 0;
    Finger m_fingers[2];
    // Touches down on the device as this map saw them, so that stale fingers are dropped.
    int m_touchesDown = 0;
    bool m_springBackPending = false;
    CameraSetup m_setup{};
};
