/*
 * Keeps a value and a thumb position in step, from either side. A touch places the thumb and
 * derives the value from it in SetValueFromPoint; SetValue changes the value and leaves the thumb
 * to ArrangeOverride. Thumb positions are in layout units, while touches and the screen rectangle
 * are in screen units.
 */
#include "gui/controls/Slider.h"

#include "core/graphics/rkSprite.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <limits>

CSlider::CSlider()
{
    m_className = "Slider";
}

CSlider::~CSlider()
{
    ReturnImageSprite(m_thumb);
    ReturnImageSprite(m_back);
}

void CSlider::Init(const CXmlNode& node)
{
    CControl::Init(node);
    m_orientation = ReadOrientation(node);
    m_range.Read(node);
    SetThumbImage(node.GetString("thumbimage", ""));
    SetBackImage(node.GetString("backimage", ""));
}

// Unlike a drag, this raises no notification itself.
void CSlider::SetValue(float value)
{
    m_range.value = m_range.Clamp(value);
    InvalidateArrange();
}

// The old picture is returned first, so a failed load leaves no thumb and ThumbLength then gives
// 0.
bool CSlider::SetThumbImage(const std::string& name)
{
    ReturnImageSprite(m_thumb);
    m_thumb = TakeImageSprite(name, m_drawMode);
    if (!m_thumb)
        LogError("slider \"%s\" has no thumb picture (\"%s\")", m_id.c_str(), name.c_str());
    InvalidateMeasure();
    return m_thumb != nullptr;
}

void CSlider::SetBackImage(const std::string& name)
{
    // An empty name keeps the present background.
    if (!name.empty()) {
        ReturnImageSprite(m_back);
        m_back = TakeImageSprite(name, m_drawMode);
    }
    InvalidateMeasure();
}

float CSlider::ThumbLength() const
{
    if (!m_thumb)
        return 0;
    const float length = m_orientation == GUI_ORIENTATION_VERTICAL ? m_thumb->GetSourceHeight() : m_thumb->GetSourceWidth();
    return length / CGuiManager::GetUIScale();
}

void CSlider::SetValueFromPoint(float x, float y)
{
    const float uiScale = CGuiManager::GetUIScale();
    const bool vertical = m_orientation == GUI_ORIENTATION_VERTICAL;
    const float length = (vertical ? m_screen.h : m_screen.w) / uiScale;
    const float thumb = ThumbLength();
    float p = vertical ? (y - m_screen.y) / uiScale : (x - m_screen.x) / uiScale;
    // Keeps the whole thumb on the track. The lower bound is applied last, so a thumb longer than
    // the track starts at 0.
    p = std::max(std::min(p, length - thumb / 2), thumb / 2);
    const float start = p - thumb / 2;
    // The thumb's start travels only length - thumb: with 200 and 20, a touch at 60 gives 50 /
    // 180, about 0.28, or 0.72 when vertical. The epsilon avoids a division by zero when the thumb
    // fills the track.
    float fraction = std::clamp(start / std::max(length - thumb, std::numeric_limits<float>::epsilon()), 0.0f, 1.0f);
    if (vertical) {
        m_thumbY = start;
        fraction = 1 - fraction; // the top is the maximum
    } else {
        m_thumbX = start;
    }
    m_range.value = m_range.ValueAt(fraction);
    Notify(GUI_NOTIFY_VALUE_CHANGED, 0);
}

int CSlider::OnEvent(const CGuiEvent& event)
{
    if (!m_visible || !m_enabled)
        return GUI_EVENT_NOT_TAKEN;
    if (event.type != GUI_EVENT_TOUCH)
        return CControl::OnEvent(event);
    if (event.code == TOUCH_BEGAN && HitTest(event.x, event.y)) {
        // A later touch that begins on the slider takes the drag over from the earlier one.
        m_touchId = event.touchId;
        m_dragging = true;
        SetValueFromPoint(event.x, event.y);
        return GUI_EVENT_TAKEN;
    }
    // There is no hit test here, so the drag goes on when the finger leaves the slider.
    if (m_dragging && event.touchId == m_touchId) {
        if (event.code == TOUCH_MOVED) {
            SetValueFromPoint(event.x, event.y);
        } else if (event.code == TOUCH_ENDED) {
            m_dragging = false;
            CGuiManager::PlaySound("sfx_pop.wav");
        }
    }
    return CControl::OnEvent(event);
}

void CSlider::ArrangeOverride(GuiSize& size)
{
    const float fraction = m_range.Fraction();
    if (m_orientation == GUI_ORIENTATION_VERTICAL) {
        m_thumbX = 0;
        // Vertical travel is turned round to match SetValueFromPoint: the maximum puts the thumb
        // at 0, the top.
        m_thumbY = (1 - fraction) * (size.h - ThumbLength());
    } else {
        m_thumbX = fraction * (size.w - ThumbLength());
        m_thumbY = 0;
    }
    CControl::ArrangeOverride(size);
}

void CSlider::Draw()
{
    const float uiScale = CGuiManager::GetUIScale();
    if (m_back)
        m_back->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    if (m_thumb)
        m_thumb->Draw(m_screen.x + m_thumbX * uiScale, m_screen.y + m_thumbY * uiScale);
}
