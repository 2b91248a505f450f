#pragma once

#include "gui/controls/ContentControl.h"
#include "gui/controls/FlingTracker.h"

#include <cstdint>
#include <vector>

class CScrollBar;

enum ScrollMode : int {
    SCROLL_NONE = 0,
    SCROLL_HORIZONTAL = 1,
    SCROLL_VERTICAL = 2,
    SCROLL_BOTH = 3,
};

// Shows its one content child through a clipped viewport: the player drags and flings it along
// the axes of the scroll mode, code scrolls it, and it always stays inside the viewport. Two thin
// bars show while the content moves and fade out in a second afterwards. Offsets and speeds are in
// layout units.
class CScrollViewer : public CContentControl {
public:
    CScrollViewer();

    void Init(const CXmlNode& node) override;
    int DispatchEvent(const CGuiEvent& event) override;
    int OnEvent(const CGuiEvent& event) override;
    void OnUpdate(float dt) override;
    GuiSize MeasureOverride(GuiSize available) override;
    void ArrangeOverride(GuiSize& size) override;
    void UpdateTransform(float parentX, float parentY, bool force) override;

    // Direction 0 horizontal, 1 vertical.
    bool CanScroll(int direction) const;
    // A positive delta moves the content towards its end.
    void ScrollBy(float dx, float dy, bool stopFling);
    void ScrollToBegin(int direction, bool stopFling);
    void ScrollToEnd(int direction, bool stopFling);

    int GetScrollMode() const { return m_mode; }
    // The directions a drag scrolls (SCROLL_NONE: none); code can still scroll.
    void SetScrollMode(int mode) { m_mode = mode; }
    float GetScrollOffsetX() const { return m_scrollX; }
    float GetScrollOffsetY() const { return m_scrollY; }
    float GetVelocityX() const { return m_velocityX; }
    float GetVelocityY() const { return m_velocityY; }
    bool IsDragging() const { return m_dragging; }
    GuiSize GetViewportSize() const { return m_viewport; }
    // 0 horizontal, 1 vertical.
    CScrollBar* GetBar(int direction) const { return m_bars[direction]; }
    const CFlingTracker& GetFlingTracker() const { return m_tracker; }

private:
    static constexpr float kDragThreshold = 10.0f;

    void StopFling();
    void ApplyDelta(float dx, float dy, bool stopFling);
    // Sets the offset to the point, held inside the viewport on the axes that scroll.
    void ClampOffset(float x, float y);
    GuiSize Extent() const;
    void LayOutBars();
    void PlaceBars();
    void FadeBar(CScrollBar* bar, float velocity, float dt) const;

    CFlingTracker m_tracker;
    bool m_showBars = false;
    CScrollBar* m_bars[2] = {nullptr, nullptr};
    int m_mode = SCROLL_BOTH;
    bool m_dragging = false;
    bool m_scrolledByCode = false;
    uint32_t m_movingBarColor = 0xFFFFFFFFu;
    float m_velocityX = 0;
    float m_velocityY = 0;
    float m_lastTouchX = 0;
    float m_lastTouchY = 0;
    int m_touchId = 0;
    GuiSize m_viewport;
    float m_scrollX = 0;
    float m_scrollY = 0;
    float m_dragX = 0;
    float m_dragY = 0;
    float m_pendingX = 0;
    float m_pendingY = 0;
    struct Delta {
        float x = 0;
        float y = 0;
    };
    std::vector<Delta> m_queued;
    bool m_touchEnabled = true;
};
