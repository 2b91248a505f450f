#include "gui/controls/KineticScroll.h"

#include <algorithm>
#include <cmath>

namespace {

// How much of a move the content follows once it is past an edge, and how fast (per second) it
// springs back by the distance it is out.
constexpr float kKineticEdgeResistance = 0.4f;
constexpr float kKineticSpringRate = 5.0f;

// One axis of a drag: the move, with resistance once the content is past an edge, then held
// within half the viewport beyond either edge.
float DragAxis(float offset, float move, float viewport, float content, bool pastEdge)
{
    offset += pastEdge ? kKineticEdgeResistance * move : move;
    return std::clamp(offset, viewport / 2 - content, viewport / 2);
}

// One axis of the spring-back towards the edges, at least one unit per update.
float SpringAxis(float offset, float viewport, float content, float dt)
{
    if (content - viewport < 1.0f)
        return offset;
    if (offset > 0)
        offset = std::max(0.0f, offset - std::max(1.0f, offset * dt * kKineticSpringRate));
    if (content + offset < viewport)
        offset = std::min(viewport - content, offset + std::max(1.0f, (viewport - offset - content) * dt * kKineticSpringRate));
    return offset;
}

} // namespace

void CKineticScroll::Reset()
{
    m_dragging = false;
    m_touching = false;
    m_touchId = 0;
    m_speed = 0;
}

void CKineticScroll::SetBounds(const GuiRect& viewport, const GuiRect& content)
{
    m_viewport = {viewport.w, viewport.h};
    m_content = {content.w, content.h};
    m_offsetX = 0;
    m_offsetY = 0;
}

bool CKineticScroll::IsScrollable() const
{
    return m_content.w > m_viewport.w || m_content.h > m_viewport.h;
}

bool CKineticScroll::IsPastEdgeX() const
{
    return m_offsetX > 0 || m_content.w + m_offsetX < m_viewport.w;
}

bool CKineticScroll::IsPastEdgeY() const
{
    return m_offsetY > 0 || m_content.h + m_offsetY < m_viewport.h;
}

bool CKineticScroll::TakesTouch(int id) const
{
    return id == m_touchId && IsScrollable() && m_touching;
}

bool CKineticScroll::TouchBegan(int id, float x, float y)
{
    m_touchId = id;
    if (!IsScrollable())
        return false;
    m_lastX = m_startX = x;
    m_lastY = m_startY = y;
    m_speed = 0;
    m_deceleration = 0;
    m_dragging = false;
    m_touching = true;
    m_tracker.Reset();
    m_tracker.TouchBegan(id, x, y);
    return true;
}

bool CKineticScroll::TouchMoved(int id, float x, float y)
{
    if (!TakesTouch(id))
        return false;
    if (!m_dragging && std::fabs(x - m_startX) < kDragThreshold && std::fabs(y - m_startY) < kDragThreshold)
        return false;
    m_dragging = true;
    m_tracker.TouchMoved(id, x, y);
    const float dx = m_content.w > m_viewport.w ? x - m_lastX : 0.0f;
    const float dy = m_content.h > m_viewport.h ? y - m_lastY : 0.0f;
    m_lastX = x;
    m_lastY = y;
    m_offsetX = DragAxis(m_offsetX, dx, m_viewport.w, m_content.w, IsPastEdgeX());
    m_offsetY = DragAxis(m_offsetY, dy, m_viewport.h, m_content.h, IsPastEdgeY());
    return true;
}

bool CKineticScroll::TouchEnded(int id, float x, float y)
{
    if (!TakesTouch(id))
        return false;
    m_lastX = x;
    m_lastY = y;
    m_tracker.TouchEnded(id, x, y);
    StartFling();
    m_dragging = false;
    m_touching = false;
    return true;
}

void CKineticScroll::StartFling()
{
    m_speed = m_tracker.GetSpeed();
    m_directionX = m_content.w > m_viewport.w ? m_tracker.GetDirectionX() : 0.0f;
    m_directionY = m_content.h > m_viewport.h ? m_tracker.GetDirectionY() : 0.0f;
    m_deceleration = kDeceleration;
    // Released beyond an edge: a short, hard-braked fling, and the spring takes over.
    if (IsPastEdgeX() || IsPastEdgeY()) {
        m_speed *= kKineticEdgeResistance;
        m_deceleration = kEdgeDeceleration;
    }
}

bool CKineticScroll::Update(float dt, float& x, float& y)
{
    if (m_touching)
        m_tracker.Update(dt);
    const float oldX = m_offsetX;
    const float oldY = m_offsetY;
    if (m_deceleration > 0) {
        m_speed -= m_deceleration * dt;
        if (m_speed < 0) {
            m_speed = 0;
            m_deceleration = 0;
        }
        m_offsetX += m_directionX * m_speed * dt;
        m_offsetY += m_directionY * m_speed * dt;
    }
    if (!m_touching) {
        m_offsetX = SpringAxis(m_offsetX, m_viewport.w, m_content.w, dt);
        m_offsetY = SpringAxis(m_offsetY, m_viewport.h, m_content.h, dt);
    }
    x = std::floor(m_offsetX);
    y = std::floor(m_offsetY);
    return m_offsetX != oldX || m_offsetY != oldY;
}
