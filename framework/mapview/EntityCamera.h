#pragma once

#include "core/graphics/rkCamera.h"
#include "framework/kernel/IEntity.h"
#include "framework/kernel/IRotatedView.h"

#include <functional>

// The view onto a scrolling map (kernel entity "Camera"): a centre in world units (map pixels),
// a zoom and a tilt, limited to a rectangle of the world. The main view looks straight down on the
// map plane; the rotated view tilts it back so that upright pictures stand against the tilt. It
// scrolls and zooms at once or as a glide, springs back into its bounds after an overscroll and
// converts between screen points and map points.
class CEntityCamera : public IEntity, public IRotatedView {
public:
    // The value of the GUI event posted when a glide asked for by MoveTo or MoveToAndZoom ends.
    static constexpr int MOVE_ENDED_EVENT = 10006;

    CEntityCamera();

    // Takes the kernel's design size as the screen and shows all of it.
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    // One step of the running glide.
    void Update(CKernel* kernel, float dt) override;

    // The screen in design points; Init takes it from the kernel.
    void SetDesignSize(float width, float height);
    // The screen changed size (a resized window): bounds, centre, zoom and tilt stay, the view is
    // set up again over the new screen and kept within its limits; a viewport that filled the old
    // screen fills the new one.
    void FollowDesignSize(float width, float height);
    // Called with MOVE_ENDED_EVENT when a glide ends; Init has it posted as the kernel's GUI event.
    void SetMoveEndHandler(std::function<void(int)> handler) { m_moveEndHandler = std::move(handler); }

    void SetBounds(float x, float y, float width, float height, float tilt);
    void SetTilt(bool rebuild, float degrees);
    // While the zoom-dependent tilt is on: 30 degrees, flattening towards the minimum zoom.
    void UpdateTiltByZoom(bool rebuild);
    void UpdateTransform();

    void SetZoom(bool rebuild, float zoom);
    void SetPosition(bool noMargin, float x, float y);
    void SetPositionAndZoom(float x, float y, float zoom);
    // By screen points; true when a limit stopped the move.
    bool MoveBy(bool noMargin, float dx, float dy);

    // 1..100, the thousandths of the remaining distance a glide covers per 1/60 s.
    void SetMoveSpeed(float value);
    void MoveTo(bool noMargin, float x, float y);
    void MoveToAndZoom(bool noMargin, float x, float y, float zoom);
    void SetSpringBack(bool on);
    void StopMotion();

    void SetViewport(float x, float y, float width, float height);
    void ResetViewport();
    void SetMargins(float x, float y);
    void SetZoomRange(float minimum, float maximum);
    void SetZoomDependentTilt(bool on) { m_zoomTilt = on; }
    // Whether a tutorial's text box takes the screen's bottom band.
    void SetTutorialRunning(bool running) { m_tutorialRunning = running; }

    void ApplyMainView() const;
    void ApplyRotatedView() const override;
    void ProjectRotated(float x, float y, float z, float& screenX, float& screenY) const override;
    // Unchanged when the ray through the screen point misses the map plane.
    void ScreenToWorld(float& x, float& y) const;
    void ProjectToScreen(float& x, float& y) const;
    bool IsRectVisible(float x, float y, float width, float height) const;
    // Visible with room to spare: 72 points from the sides, 64 from the top and bottom, and above
    // the tutorial's text box while one runs.
    bool IsRectComfortablyVisible(float x, float y, float width, float height) const;

    float GetCenterX() const { return m_centerX; }
    float GetCenterY() const { return m_centerY; }
    float GetZoom() const { return m_zoom; }
    float GetTilt() const { return m_tilt; }
    float GetMinZoom() const { return m_minZoom; }
    float GetMaxZoom() const { return m_maxZoom; }
    float GetMoveSpeed() const { return m_moveSpeed; }
    float GetVelocityX() const { return m_velocityX; }
    float GetVelocityY() const { return m_velocityY; }
    bool IsMoving() const { return m_moving; }
    bool IsSpringingBack() const { return m_springBack; }
    float GetDesignWidth() const { return m_designWidth; }
    float GetDesignHeight() const { return m_designHeight; }
    // x, y, width, height of the world area on the screen.
    const float* GetVisibleRect() const { return m_visible; }
    const rkCamera& GetMainView() const { return m_mainView; }
    const rkCamera& GetRotatedView() const { return m_rotatedView; }

private:
    struct Limits {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    Limits GetLimits(bool noMargin) const;
    // Clamps the point into the limits; true when it had to.
    static bool Limit(const Limits& limits, float& x, float& y);
    void StartGlide(bool noMargin, float x, float y);
    void EndOfMove();

    float m_designWidth = 0;
    float m_designHeight = 0;
    float m_centerX = 0;
    float m_centerY = 0;
    float m_zoom = 1;
    float m_moveSpeed = 0;
    float m_velocityX = 0;
    float m_velocityY = 0;
    float m_targetX = 0;
    float m_targetY = 0;
    float m_zoomVelocity = 0;
    float m_targetZoom = 0;
    bool m_moving = false;
    bool m_springBack = false;
    bool m_notifyAtEnd = false;
    bool m_zoomTilt = false;
    bool m_tutorialRunning = false;
    float m_boundsX = 0;
    float m_boundsY = 0;
    float m_boundsWidth = 0;
    float m_boundsHeight = 0;
    float m_tilt = 0;
    float m_viewportX = 0;
    float m_viewportY = 0;
    float m_viewportWidth = 0;
    float m_viewportHeight = 0;
    float m_marginX = 16;
    float m_marginY = 16;
    float m_minZoom = 0.4f;
    float m_maxZoom = 1.5f;
    rkCamera m_mainView;
    rkCamera m_rotatedView;
    float m_visible[4] = {0, 0, 0, 0};
    std::function<void(int)> m_moveEndHandler;
};
