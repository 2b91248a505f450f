/*
 * Turns touches and zoom steps into camera movement and area clicks on the battle map. The first
 * finger drags the map and feeds the fling, a second one makes it a pinch, and a short touch
 * without a pinch is a tap on an area. Glide is meant to run over time: it carries the fling on
 * and lets the camera spring back only once the fling has ended. The owner is asked whether the
 * player may act before touches have an effect.
 */
#include "framework/scenes/battle/BattleMapInput.h"

#include "framework/mapview/EntityCamera.h"
#include "framework/mapview/EntityMapView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The counter is shared by all instances and is created on first use, so it can be set before any
// map input exists.
std::function<int()>& TouchCounter()
{
    static std::function<int()> counter;
    return counter;
}

float Distance(float x0, float y0, float x1, float y1)
{
    return std::hypot(x1 - x0, y1 - y0);
}

} // namespace

void CBattleMapInput::SetTouchCounter(std::function<int()> counter)
{
    TouchCounter() = std::move(counter);
}

void CBattleMapInput::Reset()
{
    m_first = Finger{};
    m_second = Finger{};
    m_pinched = false;
    m_fling.Reset();
}

void CBattleMapInput::Glide(float dt)
{
    if (!m_view)
        return;
    m_fling.Update(dt);
    float vx = 0;
    float vy = 0;
    if (m_fling.GetVelocity(vx, vy)) {
        // The map moves against the fling: 500 units a second to the right over 0.02 seconds
        // scrolls by -10. A true result from ScrollBy ends the fling.
        if (m_view->ScrollBy(-dt * vx, -dt * vy))
            m_fling.Stop();
        return;
    }
    if (m_springBackPending) {
        m_view->GetCamera().SetSpringBack(true);
        m_springBackPending = false;
    }
}

void CBattleMapInput::Zoom(float delta)
{
    if (!m_view || !m_owner.CanPlayerAct() || m_owner.IsTutorialRunning())
        return;
    CEntityCamera& camera = m_view->GetCamera();
    if (camera.IsMoving())
        return;
    // The clamp keeps a step at the limit from overshooting the camera's zoom range.
    const float zoom = std::clamp(camera.GetZoom() + kZoomStep * delta, camera.GetMinZoom(), camera.GetMaxZoom());
    camera.SetPositionAndZoom(camera.GetCenterX(), camera.GetCenterY(), zoom);
    DropSelectionWhenZoomedOut();
}

void CBattleMapInput::DropSelectionWhenZoomedOut()
{
    if (m_view->GetCamera().GetZoom() < kZoomedOut && m_owner.HasSelection())
        m_owner.ClearSelection();
}

void CBattleMapInput::TouchBegan(int touchId, float x, float y)
{
    if (!m_view || !m_owner.CanPlayerAct())
        return;
    const std::function<int()>& counter = TouchCounter();
    // When the counter reports a single touch, any finger still marked as down is stale, and Reset
    // clears it. Without a counter only the fingers' own marks can tell.
    const bool onlyTouch = counter ? counter() == 1 : !m_first.down && !m_second.down;
    if (onlyTouch)
        Reset();
    if (!m_first.down) {
        m_first = Finger{true, touchId, x, y, x, y};
        m_pinched = false;
        m_fling.TouchBegan(touchId, x, y);
    } else if (!m_second.down) {
        m_second = Finger{true, touchId, x, y, x, y};
    }
    // The spring-back would pull against the finger, so it stays off until the touch has ended and
    // Glide turns it on again.
    m_view->GetCamera().SetSpringBack(false);
    m_springBackPending = false;
}

void CBattleMapInput::TouchMoved(int touchId, float x, float y)
{
    if (!m_view || !m_owner.CanPlayerAct())
        return;
    // While two fingers are down the map does not drag, and a third touch is ignored.
    if (m_first.down && m_second.down) {
        if (touchId == m_first.id)
            Pinch(m_first, m_second, x, y);
        else if (touchId == m_second.id)
            Pinch(m_second, m_first, x, y);
        return;
    }
    if (!m_first.down || touchId != m_first.id)
        return;
    m_fling.TouchMoved(touchId, x, y);
    // The difference is old minus new: a finger going from 100 to 110 scrolls by -10, so the map
    // follows it.
    m_view->ScrollBy(m_first.lastX - x, m_first.lastY - y);
    m_first.lastX = x;
    m_first.lastY = y;
}

void CBattleMapInput::Pinch(Finger& moving, const Finger& pivot, float x, float y)
{
    m_pinched = true;
    const float before = Distance(moving.lastX, moving.lastY, pivot.lastX, pivot.lastY);
    const float after = Distance(x, y, pivot.lastX, pivot.lastY);
    // The new position is stored before the early return, so that the next move is measured from
    // here even when this one is too short to use.
    moving.lastX = x;
    moving.lastY = y;
    if (before <= kPinchMinimum || after <= kPinchMinimum)
        return;
    CEntityCamera& camera = m_view->GetCamera();
    float px = pivot.lastX;
    float py = pivot.lastY;
    camera.ScreenToWorld(px, py);
    // Fingers going from 100 to 200 apart give a ratio of 0.5: the zoom doubles and the centre
    // comes twice as close to the world point under the resting finger, which therefore stays
    // under it.
    const float ratio = before / after;
    camera.SetPositionAndZoom(px + ratio * (camera.GetCenterX() - px), py + ratio * (camera.GetCenterY() - py),
                              camera.GetZoom() / ratio);
    DropSelectionWhenZoomedOut();
}

void CBattleMapInput::TouchEnded(int touchId, float x, float y)
{
    const bool first = m_first.down && touchId == m_first.id;
    const Finger ended = first ? m_first : m_second;
    // The finger is released before the owner is asked, or one lifted while the player may not act
    // would stay marked as down.
    if (first)
        m_first.down = false;
    else if (m_second.down && touchId == m_second.id)
        m_second.down = false;
    else
        return;
    if (!m_view || !m_owner.CanPlayerAct())
        return;
    // The spring-back is only noted here, because a fling may start below and has to run out
    // first.
    m_springBackPending = true;
    if (!first)
        return;
    // The lift that follows a pinch is neither a fling nor a tap, even if the first finger hardly
    // moved.
    if (m_pinched) {
        m_fling.Reset();
        return;
    }
    m_fling.TouchEnded(touchId, x, y);
    // The distance is taken from where the touch began, on each axis separately, so a slow drag
    // does not count as a tap unless it ends near its start.
    if (std::fabs(x - ended.startX) < kTapDistance && std::fabs(y - ended.startY) < kTapDistance) {
        const int area = m_view->GetAreaAtScreen(x, y);
        if (area >= 0)
            m_owner.OnAreaClicked(area);
    }
}
