/*
 * Moves one content element behind a viewport by touch, by fling or from code. Touch events gather
 * deltas in m_pendingX and m_pendingY, and OnUpdate applies them once a frame, adding the fling
 * the tracker reports. Scrolls from code go straight to ApplyDelta, which queues them while no
 * arrange is valid. All of these end in ClampOffset, which keeps the offset between 0 at the
 * beginning and a negative end. The two bars are ordinary children, recognised by id and kept
 * apart from the content.
 */
#include "gui/controls/ScrollViewer.h"

#include "gui/elements/GuiManager.h"
#include "gui/controls/ScrollBar.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBarIds[2] = {"inner_scrollbar_horizontal", "inner_scrollbar_vertical"};
constexpr float kBarThickness = 10.0f;
constexpr float kStill = 0.0001f;

int ScrollModeOf(const std::string& name)
{
    if (StrEqualNoCase(name.c_str(), "horizontal"))
        return SCROLL_HORIZONTAL;
    if (StrEqualNoCase(name.c_str(), "vertical"))
        return SCROLL_VERTICAL;
    if (StrEqualNoCase(name.c_str(), "both"))
        return SCROLL_BOTH;
    return SCROLL_NONE;
}

// One axis of the offset held between the end of the content and 0 (content smaller than the
// viewport stays at 0); reaching either stops the axis.
float ClampAxis(float offset, float end, float& velocity)
{
    // The order of the two tests matters for small content. With a viewport of 300 and an extent
    // of 200 the end is 100: an offset of 0 is first raised to 100, then brought back to 0 by the
    // second test.
    if (offset < end) {
        offset = end;
        velocity = 0;
    }
    if (offset > 0) {
        offset = 0;
        velocity = 0;
    }
    return offset;
}

bool IsBar(const CElement* element)
{
    return element->GetId() == kBarIds[0] || element->GetId() == kBarIds[1];
}

} // namespace

CScrollViewer::CScrollViewer()
{
    m_className = "ScrollViewer";
    m_clipped = true;
    const int drawModes[2] = {GUI_DRAW_HEXTEND, GUI_DRAW_VEXTEND};
    for (int axis = 0; axis < 2; ++axis) {
        auto* bar = new CScrollBar();
        bar->SetId(kBarIds[axis]);
        bar->SetDrawMode(drawModes[axis]);
        AddChild(bar, true);
        // MeasureOverride measures only the content, so the bars get their measure here.
        bar->Measure({0, 0});
        m_bars[axis] = bar;
    }
    m_tracker.Reset();
}

void CScrollViewer::Init(const CXmlNode& node)
{
    CContentControl::Init(node);
    m_clipped = node.GetBool("clipped", true);
    m_showBars = node.GetBool("scrollbars", false);
    m_touchEnabled = node.GetBool("touch", true);
    // A missing attribute means both axes, while an unknown name gives SCROLL_NONE.
    m_mode = ScrollModeOf(node.GetString("scrollmode", "both"));
    m_bars[0]->SetBarImage(node.GetString("hscrollbarimage", ""));
    m_bars[1]->SetBarImage(node.GetString("vscrollbarimage", ""));
    m_content = nullptr;
    // The content is the first child that is not a bar. The bars were added by the constructor and
    // are told apart by id, so a layout element must not use either of their ids.
    for (CElement* child = m_firstChild; child && !m_content; child = child->GetNextSibling()) {
        if (!IsBar(child))
            m_content = child;
    }
    // A layout may leave the viewer empty: it then scrolls nothing.
    if (!m_content) {
        LogError("layout \"%s\": scroll viewer \"%s\" has no content",
                 CGuiManager::Instance()->GetBuildingLayout().c_str(), m_id.c_str());
    }
    // The bars draw over the content and see touches first.
    BringToFront(m_bars[0]);
    BringToFront(m_bars[1]);
}

bool CScrollViewer::CanScroll(int direction) const
{
    RK_ASSERT(direction >= 0 && direction < 2);
    return (m_mode & (direction == 0 ? SCROLL_HORIZONTAL : SCROLL_VERTICAL)) != 0;
}

int CScrollViewer::OnEvent(const CGuiEvent& event)
{
    if (event.type != GUI_EVENT_TOUCH || !m_touchEnabled)
        return CContentControl::OnEvent(event);
    if (!m_visible || !m_enabled)
        return GUI_EVENT_NOT_TAKEN;
    const float uiScale = CGuiManager::GetUIScale();
    switch (event.code) {
    case TOUCH_BEGAN:
        // Taken here means that DispatchEvent does not offer the touch to the children, so parts
        // of the content outside the viewport cannot be pressed. A touch inside is reported as not
        // taken, and the controls below get their chance.
        if (!HitTest(event.x, event.y)) {
            m_dragging = false;
            return GUI_EVENT_TAKEN;
        }
        m_velocityX = 0;
        m_velocityY = 0;
        m_tracker.Reset();
        // The tracker works in layout units, as the offsets do.
        m_tracker.TouchBegan(event.touchId, event.x / uiScale, event.y / uiScale);
        m_lastTouchX = event.x;
        m_lastTouchY = event.y;
        m_touchId = event.touchId;
        m_dragX = 0;
        m_dragY = 0;
        return GUI_EVENT_NOT_TAKEN;
    case TOUCH_MOVED: {
        // Only the finger that last went down inside the viewer scrolls it; others are ignored.
        if (event.touchId != m_touchId || !HitTest(event.x, event.y) || m_mode == SCROLL_NONE)
            return GUI_EVENT_NOT_TAKEN;
        m_tracker.TouchMoved(event.touchId, event.x / uiScale, event.y / uiScale);
        // Deltas run against the finger. A move of 10 pixels to the right at a UI scale of 2 adds
        // -5, and ApplyDelta subtracts that, so the content moves 5 units to the right with the
        // finger.
        if (CanScroll(0))
            m_pendingX -= (event.x - m_lastTouchX) / uiScale;
        if (CanScroll(1))
            m_pendingY -= (event.y - m_lastTouchY) / uiScale;
        m_dragX += m_pendingX;
        m_dragY += m_pendingY;
        // Until the movement passes the threshold the controls still get the touch, so a slightly
        // unsteady tap can press a button. After that the viewer takes the finger.
        if (!m_dragging && std::hypot(m_dragX, m_dragY) > kDragThreshold) {
            m_dragging = true;
            m_pendingX = m_dragX;
            m_pendingY = m_dragY;
        }
        m_lastTouchX = event.x;
        m_lastTouchY = event.y;
        return m_dragging ? GUI_EVENT_TAKEN : CContentControl::OnEvent(event);
    }
    case TOUCH_ENDED: {
        if (event.touchId != m_touchId)
            return GUI_EVENT_NOT_TAKEN;
        m_tracker.TouchEnded(event.touchId, event.x / uiScale, event.y / uiScale);
        m_lastTouchX = event.x;
        m_lastTouchY = event.y;
        // A lift that ends a drag is taken, so the control under the finger does not count it as a
        // tap.
        const bool wasDragging = m_dragging;
        m_dragging = false;
        return wasDragging ? GUI_EVENT_TAKEN : GUI_EVENT_NOT_TAKEN;
    }
    default:
        return GUI_EVENT_NOT_TAKEN;
    }
}

// The viewer looks at an event before its children do, since it has to be able to take a finger
// from them in the middle of a touch. Otherwise the first child that returns a result ends the
// search.
int CScrollViewer::DispatchEvent(const CGuiEvent& event)
{
    if (!m_visible)
        return GUI_EVENT_NOT_TAKEN;
    const bool touch = event.type == GUI_EVENT_TOUCH;
    if (OnEvent(event) & 1) {
        if (touch && event.code == TOUCH_BEGAN)
            return GUI_EVENT_NOT_TAKEN;
        // The viewer took the finger: a control underneath sees it leave and does not fire.
        CGuiEvent away = event;
        away.x = kSizeInfinite;
        away.y = kSizeInfinite;
        for (CElement* child = m_firstChild; child; child = child->GetNextSibling()) {
            if (const int result = child->DispatchEvent(away))
                return result;
        }
        return GUI_EVENT_TAKEN;
    }
    for (CElement* child = m_firstChild; child; child = child->GetNextSibling()) {
        if (const int result = child->DispatchEvent(event))
            return result;
        // A visible modal child stops a touch it did not take itself, so nothing behind it is
        // reached.
        if (touch && child->IsModal() && child->IsVisible())
            return GUI_EVENT_STOPPED_BY_MODAL;
    }
    return GUI_EVENT_NOT_TAKEN;
}

void CScrollViewer::OnUpdate(float dt)
{
    m_tracker.Update(dt);
    float vx = 0;
    float vy = 0;
    if (m_dragging) {
        m_scrolledByCode = false;
        // Without elapsed time no speed can be computed; the earlier one stays.
        if (dt > 0) {
            m_velocityX = m_pendingX / dt;
            m_velocityY = m_pendingY / dt;
        }
    } else if (m_scrolledByCode) {
        // A scroll from code this frame: no fling on top of it.
        m_scrolledByCode = false;
    } else if (m_tracker.GetVelocity(vx, vy)) {
        m_velocityX = vx;
        m_velocityY = vy;
        // Added to what the finger moved just before it lifted this frame, which is not lost.
        m_pendingX -= vx * dt;
        m_pendingY -= vy * dt;
    } else {
        m_velocityX = 0;
        m_velocityY = 0;
    }
    if (std::fabs(m_pendingX) > kStill || std::fabs(m_pendingY) > kStill)
        ApplyDelta(m_pendingX, m_pendingY, false);
    if (m_showBars) {
        // Fading comes after ApplyDelta: an axis that has just reached its end had its velocity
        // set to 0 by ClampAxis, so its bar already starts to fade.
        FadeBar(m_bars[0], m_velocityX, dt);
        FadeBar(m_bars[1], m_velocityY, dt);
    }
    // The deltas are spent; left in place they would be applied again in the next frame.
    m_pendingX = 0;
    m_pendingY = 0;
}

void CScrollViewer::FadeBar(CScrollBar* bar, float velocity, float dt) const
{
    if (std::fabs(velocity) >= kStill) {
        bar->SetBarColor(m_movingBarColor);
        return;
    }
    const uint32_t color = bar->GetBarColor();
    const float alpha = static_cast<float>(color >> 24);
    // A full alpha of 255 fades out in about one second. From 200, a step of 0.1 seconds takes off
    // 25.5 and leaves 174 after truncation. The max keeps a long frame from going below 0.
    const auto faded = static_cast<uint32_t>(std::max(0.0f, alpha - 255.0f * dt));
    bar->SetBarColor((color & 0x00FFFFFFu) | (faded << 24));
}

// Also hides both bars at once instead of letting them fade.
void CScrollViewer::StopFling()
{
    m_bars[0]->SetBarColor(0);
    m_bars[1]->SetBarColor(0);
    m_velocityX = 0;
    m_velocityY = 0;
    m_tracker.Stop();
}

// Positive deltas scroll towards the end. The flag holds back the fling in the next OnUpdate, so
// that it does not add to this movement.
void CScrollViewer::ScrollBy(float dx, float dy, bool stopFling)
{
    m_scrolledByCode = true;
    ApplyDelta(dx, dy, stopFling);
}

void CScrollViewer::ScrollToBegin(int direction, bool stopFling)
{
    if (stopFling)
        StopFling();
    m_scrolledByCode = true;
    if (!CanScroll(direction))
        return;
    // An infinite delta needs no knowledge of the extent: the offset becomes plus infinity and
    // ClampAxis brings it to 0. ScrollToEnd does the same in the other direction and lands on the
    // end.
    ApplyDelta(direction == 0 ? -kSizeInfinite : 0.0f, direction == 1 ? -kSizeInfinite : 0.0f, false);
}

void CScrollViewer::ScrollToEnd(int direction, bool stopFling)
{
    if (stopFling)
        StopFling();
    m_scrolledByCode = true;
    if (!CanScroll(direction))
        return;
    ApplyDelta(direction == 0 ? kSizeInfinite : 0.0f, direction == 1 ? kSizeInfinite : 0.0f, false);
}

void CScrollViewer::ApplyDelta(float dx, float dy, bool stopFling)
{
    if (stopFling)
        StopFling();
    if (!m_content)
        return;
    if (!m_arrangeValid) {
        // The extent is not known yet: the next arrange applies the deltas in order.
        InvalidateArrange();
        m_queued.push_back({dx, dy});
        return;
    }
    // ClampOffset ignores an axis the mode does not scroll, so callers may pass both deltas.
    ClampOffset(m_scrollX - dx, m_scrollY - dy);
    m_contentOffsetX = m_scrollX + m_padding.left;
    m_contentOffsetY = m_scrollY + m_padding.top;
    m_layoutMoved = true;
}

// Margins and padding count as part of what scrolls. The content must exist; both paths that lead
// here check it first.
GuiSize CScrollViewer::Extent() const
{
    const GuiSize content = m_content->GetArrangedSize();
    const GuiThickness& margin = m_content->GetMargin();
    return {content.w + margin.left + margin.right + m_padding.left + m_padding.right,
            content.h + margin.top + margin.bottom + m_padding.top + m_padding.bottom};
}

// With a viewport of 300 and an extent of 1000 an offset may lie between -700 and 0.
void CScrollViewer::ClampOffset(float x, float y)
{
    const GuiSize extent = Extent();
    if (CanScroll(0))
        m_scrollX = ClampAxis(x, m_viewport.w - extent.w, m_velocityX);
    if (CanScroll(1))
        m_scrollY = ClampAxis(y, m_viewport.h - extent.h, m_velocityY);
}

GuiSize CScrollViewer::MeasureOverride(GuiSize available)
{
    const float padW = m_padding.left + m_padding.right;
    const float padH = m_padding.top + m_padding.bottom;
    if (!m_content)
        return {padW, padH};
    GuiSize inner{available.w - padW, available.h - padH};
    // A scrolling axis offers endless room, so the content reports its natural size instead of
    // being fitted to the viewport.
    if (CanScroll(0))
        inner.w = kSizeInfinite;
    if (CanScroll(1))
        inner.h = kSizeInfinite;
    m_content->Measure(inner);
    const GuiSize desired = m_content->GetDesiredSize();
    return {desired.w + padW, desired.h + padH};
}

void CScrollViewer::ArrangeOverride(GuiSize& size)
{
    m_viewport = size;
    if (m_content) {
        GuiSize inner{size.w - m_padding.left - m_padding.right, size.h - m_padding.top - m_padding.bottom};
        const GuiSize desired = m_content->GetDesiredSize();
        // On a scrolling axis the content keeps its desired size but is never smaller than the
        // viewport inside the padding, so short content still fills it.
        if (CanScroll(0))
            inner.w = std::max(desired.w, inner.w);
        if (CanScroll(1))
            inner.h = std::max(desired.h, inner.h);
        m_content->Arrange(inner, !m_visible);
        if (m_showBars)
            LayOutBars();
        // Even without a new scroll the old offset is clamped again, as the content or viewport
        // may have changed size. This has to follow the content's arrange, whose result Extent
        // reads.
        if (m_queued.empty())
            ClampOffset(m_scrollX, m_scrollY);
        // Each delta is clamped before the next one is applied. A scroll to the end followed by
        // -50 stops 50 before the end; a sum of the two would still be infinite and lose the 50.
        for (const Delta& delta : m_queued)
            ClampOffset(m_scrollX - delta.x, m_scrollY - delta.y);
    }
    m_contentOffsetX = m_scrollX + m_padding.left;
    m_contentOffsetY = m_scrollY + m_padding.top;
    m_layoutMoved = true;
    m_queued.clear();
}

void CScrollViewer::LayOutBars()
{
    m_bars[0]->Arrange({0, 0}, false);
    m_bars[1]->Arrange({0, 0}, false);
    const GuiSize content = m_content->GetArrangedSize();
    const GuiThickness& margin = m_content->GetMargin();
    const float contentW = content.w + margin.left + margin.right;
    const float contentH = content.h + margin.top + margin.bottom;
    // The bar's share of the viewport equals the visible share of the content: 300 of 1200 gives
    // 300 * 0.25 = 75. Content that fits gives a full-length bar, and an axis that does not scroll
    // gives length 0.
    const float lengthX = CanScroll(0) && contentW > 0 ? m_viewport.w * std::min(1.0f, m_viewport.w / contentW) : 0;
    const float lengthY = CanScroll(1) && contentH > 0 ? m_viewport.h * std::min(1.0f, m_viewport.h / contentH) : 0;
    m_bars[0]->Arrange({lengthX, std::min(m_viewport.h, kBarThickness)}, !m_visible);
    m_bars[1]->Arrange({std::min(m_viewport.w, kBarThickness), lengthY}, !m_visible);
}

void CScrollViewer::UpdateTransform(float parentX, float parentY, bool force)
{
    // Asked before the base call, which does its own transform. The bars are placed after it so
    // that their scroll position is the one that remains.
    const bool recompute = NeedsTransform(force);
    CContentControl::UpdateTransform(parentX, parentY, force);
    if (recompute && m_showBars && m_content)
        PlaceBars();
}

void CScrollViewer::PlaceBars()
{
    const GuiSize content = m_content->GetArrangedSize();
    const GuiRect& viewer = m_absolute;
    if (CanScroll(0)) {
        const float range = content.w - m_viewport.w;
        // The ratio runs from 0 down to negative values, hence the minus below. Without margin or
        // padding, content of 1000 in a viewport of 300 scrolled to -350 gives -350 / 700 = -0.5,
        // which puts a bar of 90 at 0.5 * 210 = 105. A range near 0 would make the division
        // meaningless, so the bar then stays at the start.
        const float ratio = range > kStill ? m_scrollX / range : 0.0f;
        const GuiSize bar = m_bars[0]->GetArrangedSize();
        m_bars[0]->UpdateTransform(viewer.x - ratio * (viewer.w - bar.w), viewer.y + viewer.h - bar.h, true);
    }
    if (CanScroll(1)) {
        const float range = content.h - m_viewport.h;
        const float ratio = range > kStill ? m_scrollY / range : 0.0f;
        const GuiSize bar = m_bars[1]->GetArrangedSize();
        m_bars[1]->UpdateTransform(viewer.x + viewer.w - bar.w, viewer.y - ratio * (viewer.h - bar.h), true);
    }
}
