#pragma once

#include "gui/elements/Element.h"
#include "gui/controls/FlingTracker.h"

// A drag-and-fling scroller on its own, for a view that moves its content by offsets: it follows
// the finger past the edges with resistance (at most half the viewport), flings on release,
// slowing down per second, and springs back inside the edges.
class CKineticScroll {
public:
    void Reset();
    // Only the sizes count; the offsets start at 0.
    void SetBounds(const GuiRect& viewport, const GuiRect& content);
    // Each returns whether it took the touch.
    bool TouchBegan(int id, float x, float y);
    bool TouchMoved(int id, float x, float y);
    bool TouchEnded(int id, float x, float y);
    // Moves the fling and the spring-back on; true when an offset changed. The out values are the
    // offsets rounded down.
    bool Update(float dt, float& x, float& y);

    float GetOffsetX() const { return m_offsetX; }
    float GetOffsetY() const { return m_offsetY; }
    float GetSpeed() const { return m_speed; }
    bool IsDragging() const { return m_dragging; }

private:
    static constexpr float kDragThreshold = 8.0f;
    static constexpr float kDeceleration = 6000.0f;
    static constexpr float kEdgeDeceleration = 60000.0f;

    bool IsScrollable() const;
    bool TakesTouch(int id) const;
    bool IsPastEdgeX() const;
    bool IsPastEdgeY() const;
    void StartFling();

    CFlingTracker m_tracker;
    float m_lastX = 0;
    float m_lastY = 0;
    float m_startX = 0;
    float m_startY = 0;
    int m_touchId = 0;
    float m_directionX = 0;
    float m_directionY = 0;
    float m_speed = 0;
    float m_deceleration = 0;
    bool m_dragging = false;
    bool m_touching = false;
    GuiSize m_viewport;
    GuiSize m_content;
    float m_offsetX = 0;
    float m_offsetY = 0;
};
