/*
 * Keeps a centre, a zoom and a tilt and turns them into the matrices of two perspective views that
 * share one eye. Zoom and position requests are clamped first, then UpdateTransform rebuilds both
 * model matrices and the visible rectangle that IsRectVisible reads. A glide stores a target and a
 * constant velocity for each of its parts, and Update advances them until all have stopped. The
 * limits on the centre depend on the zoom, so the zoom has to be settled before the centre.
 * SetBounds resets the viewport, margins, zoom range and motion, so custom values belong after it.
 */
#include "framework/mapview/EntityCamera.h"

#include "core/graphics/rkGraphics.h"
#include "framework/kernel/Kernel.h"

#include <algorithm>
#include <cmath>

namespace {

// The distance from the eye to the map plane at which a 60-degree view shows the design height.
constexpr float kEyeDistanceDivisor = 1.1566f;
constexpr float kDefaultMargin = 16;
constexpr float kDefaultMinZoom = 0.4f;
constexpr float kDefaultMaxZoom = 1.5f;
constexpr float kFullTilt = 30;
// Below this zoom the zoom-dependent tilt flattens.
constexpr float kTiltZoom = 0.9f;
// A tenth of the overscroll per 1/60 s, so a spring back takes about ten steps whatever its
// length.
constexpr float kSpringBackRate = 0.1f;
// In world units: an axis this close to its target jumps there instead of starting a glide too
// small to see.
constexpr float kSnapDistance = 1;
constexpr float kZoomSnap = 0.01f;
constexpr float kStepsPerSecond = 60;
// Room kept free around a comfortably visible rectangle, and under it for a tutorial's text box.
constexpr float kComfortX = 72;
constexpr float kComfortY = 64;
constexpr float kTutorialBandTablet = 170;
constexpr float kTutorialBandPhone = 85;

} // namespace

CEntityCamera::CEntityCamera() = default;

// The handler keeps the kernel pointer, so the kernel has to stay valid for as long as a glide can
// end.
bool CEntityCamera::Init(CKernel* kernel)
{
    const KernelSize size = kernel->GetDesignSize();
    SetDesignSize(static_cast<float>(size.width), static_cast<float>(size.height));
    // The screens hear through the GUI that a glide has ended.
    SetMoveEndHandler([kernel](int value) { kernel->PostGuiEvent(value); });
    return true;
}

bool CEntityCamera::Exit(CKernel*)
{
    return true;
}

// The bounds become the screen rectangle itself, which gives zoom 1, no tilt and a centred view
// until SetBounds names a real map.
void CEntityCamera::SetDesignSize(float width, float height)
{
    m_designWidth = width;
    m_designHeight = height;
    SetBounds(0, 0, width, height, 0);
}

void CEntityCamera::FollowDesignSize(float width, float height)
{
    if (width == m_designWidth && height == m_designHeight)
        return;
    // Has to be decided before the design size is overwritten, because it compares the viewport
    // with the old screen.
    const bool wholeScreen =
        m_viewportX == 0 && m_viewportY == 0 && m_viewportWidth == m_designWidth && m_viewportHeight == m_designHeight;
    m_designWidth = width;
    m_designHeight = height;
    if (wholeScreen)
        ResetViewport();
    // The zoom that covered the old screen may not cover the new one.
    SetZoom(false, m_zoom);
    // Needed even when the tilt has not changed: the eye distance and the projection are derived
    // from the design size.
    SetTilt(false, m_tilt);
    Limit(GetLimits(false), m_centerX, m_centerY);
    UpdateTransform();
}

// Starts at zoom 1, or higher where the bounds are smaller than the screen: bounds 800 wide on a
// 1000-wide screen give 1.25. The larger of the two axis factors wins, so that no side stays
// uncovered. The zoom-dependent tilt is switched off here too, and has to be switched on again
// afterwards if it is wanted.
void CEntityCamera::SetBounds(float x, float y, float width, float height, float tilt)
{
    m_boundsX = x;
    m_boundsY = y;
    m_boundsWidth = width;
    m_boundsHeight = height;
    m_centerX = x + width * 0.5f;
    m_centerY = y + height * 0.5f;
    m_zoom = 1;
    if (width > 0 && width < m_designWidth)
        m_zoom = std::max(m_zoom, m_designWidth / width);
    if (height > 0 && height < m_designHeight)
        m_zoom = std::max(m_zoom, m_designHeight / height);
    m_velocityX = m_velocityY = m_zoomVelocity = 0;
    m_moving = m_springBack = m_zoomTilt = m_notifyAtEnd = false;
    m_viewportX = m_viewportY = 0;
    m_viewportWidth = m_designWidth;
    m_viewportHeight = m_designHeight;
    m_marginX = m_marginY = kDefaultMargin;
    m_minZoom = kDefaultMinZoom;
    m_maxZoom = kDefaultMaxZoom;
    SetTilt(true, tilt);
}

// With rebuild false the model matrices and the visible rectangle still describe the old tilt, so
// the caller has to run UpdateTransform afterwards.
void CEntityCamera::SetTilt(bool rebuild, float degrees)
{
    m_tilt = degrees;
    const float eye = m_designHeight / kEyeDistanceDivisor;
    const float w = m_designWidth;
    const float h = m_designHeight;
    // The eye keeps its height over the plane and slides towards the bottom of the screen, while
    // still looking at the middle. For a design height of 640 it is 553 away, and a tilt of 30
    // degrees moves it down by about 319.
    const rkVec3 from = {w / 2, h / 2 + eye * std::tan(DegToRad(degrees)), -eye};
    for (rkCamera* view : {&m_mainView, &m_rotatedView}) {
        view->Init(false, w, h);
        // At 30 degrees the top edge of the screen meets the map at a depth of about 1.73 eye
        // distances, still in front of the far plane at 2. Beyond roughly 34 degrees the farthest
        // rows would fall behind it.
        view->SetPerspective(60, w / h, 0.1f, 2 * eye);
        view->LookAt(from, {w / 2, h / 2, 0}, {0, -1, 0});
    }
    if (rebuild)
        UpdateTransform();
}

void CEntityCamera::UpdateTiltByZoom(bool rebuild)
{
    if (!m_zoomTilt)
        return;
    float tilt = kFullTilt;
    // Runs linearly from full tilt at zoom 0.9 to flat at the minimum zoom: with a minimum of 0.4,
    // zoom 0.65 gives (1 - 0.25 / 0.5) * 30 = 15 degrees. The test on the minimum keeps the
    // divisor above zero.
    if (m_zoom < kTiltZoom && m_minZoom < kTiltZoom)
        tilt = (1 - (kTiltZoom - m_zoom) / (kTiltZoom - m_minZoom)) * kFullTilt;
    SetTilt(rebuild, tilt);
}

// Has to run after any change to centre, zoom, tilt or viewport before the views are applied or
// points are converted. Several setters leave this to the caller, so that a combined change
// rebuilds once.
void CEntityCamera::UpdateTransform()
{
    rkMat4 scale;
    rkMat4 shift;
    Mat4Scaling(&scale, m_zoom, m_zoom, m_zoom);
    // The shift acts before the scale, so the viewport's middle is divided by the zoom here. With
    // centre 500, zoom 2 and a viewport 1000 wide, the shift is -(500 - 250) = -250, and world x
    // 500 lands on (500 - 250) * 2 = 500, the middle of the screen.
    Mat4Translation(&shift, -(m_centerX - (m_viewportX + m_viewportWidth * 0.5f) / m_zoom),
                    -(m_centerY - (m_viewportY + m_viewportHeight * 0.5f) / m_zoom), 0);
    rkMat4 main;
    Mat4Multiply(&main, scale, shift);
    m_mainView.SetModelMatrix(main);

    // (x, h, -y) -> (x, y + h cos t, h sin t): a picture drawn at its ground row's depth -y with
    // its height h stands up from the ground point against the tilt. The depth only moves the
    // picture down its row; it must not lift it off the map plane, or the perspective would push
    // the lower rows past the eye.
    const float t = DegToRad(m_tilt);
    rkMat4 stand;
    Mat4Identity(&stand);
    // At 30 degrees a point with h = -100 ends 86.6 above its ground point and 50 nearer the eye,
    // which is on the negative z side. Without tilt h stays in the map plane.
    stand.m[5] = std::cos(t);
    stand.m[6] = std::sin(t);
    stand.m[9] = -1;
    stand.m[10] = 0;
    rkMat4 rotated;
    Mat4Multiply(&rotated, main, stand);
    m_rotatedView.SetModelMatrix(rotated);

    // Uses the main matrix set above, so it has to come after it. A tilted screen covers a
    // trapezoid of the map that is widest at its far top edge; the two top corners therefore give
    // the width and the lower left one only the bottom.
    float x0 = 0, y0 = 0;
    float x1 = 0, y1 = m_designHeight;
    float x3 = m_designWidth, y3 = 0;
    ScreenToWorld(x0, y0);
    ScreenToWorld(x1, y1);
    ScreenToWorld(x3, y3);
    m_visible[0] = x0;
    m_visible[1] = y0;
    m_visible[2] = x3 - x0;
    m_visible[3] = y1 - y0;
}

// The range the centre may take so that the view passes the bounds by no more than the margin.
// Bounds from 0 to 2000, a viewport of 1000, zoom 1 and margin 16 give 484 to 1516. The margin is
// in world units and is not divided by the zoom.
CEntityCamera::Limits CEntityCamera::GetLimits(bool noMargin) const
{
    const float hw = m_viewportWidth * 0.5f / m_zoom;
    const float hh = m_viewportHeight * 0.5f / m_zoom;
    const float mx = noMargin ? 0 : m_marginX;
    const float my = noMargin ? 0 : m_marginY;
    return {m_boundsX + hw - mx, m_boundsX + m_boundsWidth - hw + mx, m_boundsY + hh - my,
            m_boundsY + m_boundsHeight - hh + my};
}

bool CEntityCamera::Limit(const Limits& limits, float& x, float& y)
{
    const float wantedX = x;
    const float wantedY = y;
    // Low limit first, then the high one: a view wider than the bounds keeps the high limit.
    x = std::min(std::max(x, limits.minX), limits.maxX);
    y = std::min(std::max(y, limits.minY), limits.maxY);
    return x != wantedX || y != wantedY;
}

// Leaves the centre alone, although a new zoom changes its limits, so callers limit the centre
// afterwards.
void CEntityCamera::SetZoom(bool rebuild, float zoom)
{
    m_zoom = std::min(std::max(zoom, m_minZoom), m_maxZoom);
    // The bounds must still cover the viewport.
    float cover = m_zoom;
    if (m_boundsHeight > 0 && m_viewportHeight > m_zoom * m_boundsHeight)
        cover = std::max(cover, m_viewportHeight / m_boundsHeight);
    if (m_boundsWidth > 0 && m_viewportWidth > m_zoom * m_boundsWidth)
        cover = std::max(cover, m_viewportWidth / m_boundsWidth);
    // Covering the viewport outranks the maximum zoom: a viewport 800 high over bounds 400 high
    // gives 2, even with a maximum of 1.5.
    m_zoom = cover;
    UpdateTiltByZoom(false);
    if (rebuild)
        UpdateTransform();
}

void CEntityCamera::SetPosition(bool noMargin, float x, float y)
{
    Limit(GetLimits(noMargin), x, y);
    m_centerX = x;
    m_centerY = y;
    UpdateTransform();
}

void CEntityCamera::SetPositionAndZoom(float x, float y, float zoom)
{
    // Zoom first, because SetPosition computes its limits from it; both changes then share one
    // rebuild.
    SetZoom(false, zoom);
    SetPosition(false, x, y);
}

bool CEntityCamera::MoveBy(bool noMargin, float dx, float dy)
{
    // Screen points shrink to world units by the zoom: a drag of 10 at zoom 2 moves the centre by
    // 5.
    float x = m_centerX + dx / m_zoom;
    float y = m_centerY + dy / m_zoom;
    const bool limited = Limit(GetLimits(noMargin), x, y);
    m_centerX = x;
    m_centerY = y;
    UpdateTransform();
    return limited;
}

// Has to be called before a glide: the initial speed of 0 yields no velocity, and MoveTo would
// then report its end without moving. A value of 50 becomes 0.05 of the whole distance per step,
// so a glide lasts about 20 steps, a third of a second, whether it is short or long.
void CEntityCamera::SetMoveSpeed(float value)
{
    m_moveSpeed = std::min(std::max(value, 1.0f), 100.0f) * 0.001f;
}

void CEntityCamera::StartGlide(bool noMargin, float x, float y)
{
    // The velocity is taken from the limited target, so a request outside the bounds glides to the
    // nearest allowed centre.
    Limit(GetLimits(noMargin), x, y);
    m_targetX = x;
    m_targetY = y;
    m_velocityX = m_velocityY = 0;
    if (std::fabs(x - m_centerX) <= kSnapDistance)
        m_centerX = x;
    else
        m_velocityX = (x - m_centerX) * m_moveSpeed;
    if (std::fabs(y - m_centerY) <= kSnapDistance)
        m_centerY = y;
    else
        m_velocityY = (y - m_centerY) * m_moveSpeed;
}

void CEntityCamera::MoveTo(bool noMargin, float x, float y)
{
    StartGlide(noMargin, x, y);
    // A new move cancels a zoom glide still in progress.
    m_zoomVelocity = 0;
    if (m_velocityX != 0 || m_velocityY != 0) {
        m_moving = true;
        m_notifyAtEnd = true;
    } else {
        // The end is reported even when nothing had to move, so whoever waits for the event is not
        // left waiting.
        EndOfMove();
    }
    UpdateTransform();
}

void CEntityCamera::MoveToAndZoom(bool noMargin, float x, float y, float zoom)
{
    // The centre is limited with the zoom at the start; Update limits it again while the zoom
    // changes.
    StartGlide(noMargin, x, y);
    // A target outside the zoom range would end the glide on a zoom SetZoom never allows.
    m_targetZoom = std::min(std::max(zoom, m_minZoom), m_maxZoom);
    m_zoomVelocity = 0;
    if (std::fabs(m_targetZoom - m_zoom) <= kZoomSnap)
        m_zoom = m_targetZoom;
    else
        m_zoomVelocity = (m_targetZoom - m_zoom) * m_moveSpeed;
    if (m_velocityX != 0 || m_velocityY != 0 || m_zoomVelocity != 0) {
        m_moving = true;
        m_notifyAtEnd = true;
    } else {
        EndOfMove();
    }
    UpdateTransform();
}

void CEntityCamera::SetSpringBack(bool on)
{
    m_springBack = on;
    m_velocityX = m_velocityY = 0;
    if (on) {
        // Margins are left out here: they are the overscroll that the spring takes back.
        const Limits limits = GetLimits(true);
        float x = m_centerX;
        float y = m_centerY;
        Limit(limits, x, y);
        m_targetX = x;
        m_targetY = y;
        const float dx = x - m_centerX;
        const float dy = y - m_centerY;
        if (dx != 0 && std::fabs(dx) <= kSnapDistance)
            m_centerX = x;
        else
            m_velocityX = kSpringBackRate * dx;
        if (dy != 0 && std::fabs(dy) <= kSnapDistance)
            m_centerY = y;
        else
            m_velocityY = kSpringBackRate * dy;
        if (m_velocityX != 0 || m_velocityY != 0)
            m_moving = true;
    }
    // Switching the spring off leaves m_moving as it was, so the next Update finds no velocity
    // left and ends the motion there.
    m_zoomVelocity = 0;
    UpdateTransform();
}

void CEntityCamera::StopMotion()
{
    m_moving = false;
    m_springBack = false;
    m_velocityX = m_velocityY = m_zoomVelocity = 0;
}

void CEntityCamera::Update(CKernel*, float dt)
{
    if (!m_moving)
        return;
    // Velocities are per 1/60 s, so the time step is converted to a possibly fractional number of
    // such steps.
    const float steps = dt * kStepsPerSecond;
    const auto stepAxis = [steps](float& centre, float target, float& velocity) {
        if (velocity == 0)
            return;
        const float step = velocity * steps;
        centre += step;
        // Less than one step away, on either side, counts as arrived. This also catches an
        // overshoot, which is always shorter than the step that caused it.
        if (std::fabs(centre - target) < std::fabs(step)) {
            centre = target;
            velocity = 0;
        }
    };
    stepAxis(m_centerX, m_targetX, m_velocityX);
    stepAxis(m_centerY, m_targetY, m_velocityY);
    // The limits are checked again only while zooming, since a scroll alone does not move them and
    // its target was limited at the start.
    if (m_zoomVelocity != 0) {
        const float step = m_zoomVelocity * steps;
        m_zoom += step;
        if ((step > 0 && m_zoom >= m_targetZoom) || (step < 0 && m_zoom <= m_targetZoom)) {
            m_zoom = m_targetZoom;
            m_zoomVelocity = 0;
        }
        // A zoom the bounds no longer cover, or a centre the new zoom puts past a limit, ends
        // that part of the glide at the limit instead of drifting on outside it.
        const float wanted = m_zoom;
        SetZoom(false, m_zoom);
        if (m_zoom != wanted)
            m_zoomVelocity = 0;
        float x = m_centerX;
        float y = m_centerY;
        Limit(GetLimits(false), x, y);
        if (x != m_centerX) {
            m_centerX = m_targetX = x;
            m_velocityX = 0;
        }
        if (y != m_centerY) {
            m_centerY = m_targetY = y;
            m_velocityY = 0;
        }
        UpdateTiltByZoom(false);
    }
    if (m_velocityX == 0 && m_velocityY == 0 && m_zoomVelocity == 0) {
        m_moving = false;
        m_springBack = false;
        if (m_notifyAtEnd) {
            // Cleared before the call, so that a handler that starts another glide at once keeps
            // the flag that glide sets. A spring back does not set it.
            m_notifyAtEnd = false;
            EndOfMove();
        }
    }
    UpdateTransform();
}

void CEntityCamera::EndOfMove()
{
    if (m_moveEndHandler)
        m_moveEndHandler(MOVE_ENDED_EVENT);
}

// Takes effect at the next UpdateTransform; neither the zoom nor the centre is checked against the
// new viewport here.
void CEntityCamera::SetViewport(float x, float y, float width, float height)
{
    m_viewportX = x;
    m_viewportY = y;
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void CEntityCamera::ResetViewport()
{
    SetViewport(0, 0, m_designWidth, m_designHeight);
}

void CEntityCamera::SetMargins(float x, float y)
{
    m_marginX = x;
    m_marginY = y;
}

// The current zoom stays as it is until the next SetZoom.
void CEntityCamera::SetZoomRange(float minimum, float maximum)
{
    m_minZoom = minimum;
    m_maxZoom = maximum;
}

void CEntityCamera::ApplyMainView() const
{
    rkGraphics::GetInstance().SetCamera(m_mainView);
}

void CEntityCamera::ApplyRotatedView() const
{
    rkGraphics::GetInstance().SetCamera(m_rotatedView);
}

// Takes the coordinates of the standing pictures: height in y and the negated ground row in z.
void CEntityCamera::ProjectRotated(float x, float y, float z, float& screenX, float& screenY) const
{
    const rkVec2 screen = m_rotatedView.Project(x, y, z);
    screenX = screen.x;
    screenY = screen.y;
}

void CEntityCamera::ScreenToWorld(float& x, float& y) const
{
    // Casts a ray from the near to the far plane through the point and meets it with the plane z =
    // 0, so it works at any tilt.
    const rkVec3 nearPoint = m_mainView.Unproject(x, y, 0);
    const rkVec3 farPoint = m_mainView.Unproject(x, y, 1);
    rkRay ray;
    ray.origin = nearPoint;
    Vec3Subtract(&ray.direction, farPoint, nearPoint);
    rkVec3 hit;
    if (!RayPlaneIntersect(&hit, ray, {{0, 0, 1}, 0}))
        return;
    x = hit.x;
    y = hit.y;
}

void CEntityCamera::ProjectToScreen(float& x, float& y) const
{
    const rkVec2 screen = m_mainView.Project(x, y, 0);
    x = screen.x;
    y = screen.y;
}

// Rectangles that merely touch the edge count as visible.
bool CEntityCamera::IsRectVisible(float x, float y, float width, float height) const
{
    return !(x + width < m_visible[0] || m_visible[0] + m_visible[2] < x || y + height < m_visible[1] ||
             y > m_visible[1] + m_visible[3]);
}

bool CEntityCamera::IsRectComfortablyVisible(float x, float y, float width, float height) const
{
    // Measured from centre and viewport, not from the visible rectangle, so the tilt plays no
    // part. At zoom 1 with a 1000 by 800 viewport, a rectangle has to stay 72 to 928 across and 64
    // to 736 down; the tutorial band lowers the bottom limit to 715, or 630 on a tablet.
    const float hw = m_viewportWidth * 0.5f / m_zoom;
    const float hh = m_viewportHeight * 0.5f / m_zoom;
    if (x < m_centerX - hw + kComfortX || x + width > m_centerX + hw - kComfortX || y < m_centerY - hh + kComfortY ||
        y + height > m_centerY + hh - kComfortY)
        return false;
    if (m_tutorialRunning) {
        const float band = rkGraphics::GetInstance().IsTablet() ? kTutorialBandTablet : kTutorialBandPhone;
        if (y + height > m_centerY + hh - band / m_zoom)
            return false;
    }
    return true;
}
