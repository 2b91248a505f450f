/*
 * Turns a value within a range into the size of a bar picture drawn over a back picture. Setting
 * the value or maximum only invalidates; the arrange computes the bar's size and offset in layout
 * units, and Draw scales them to the screen and picks the draw mode.
 */
#include "gui/controls/ProgressBar.h"

#include "core/graphics/rkSprite.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"

CProgressBar::CProgressBar()
{
    m_className = "ProgressBar";
    m_drawMode = GUI_DRAW_EXTEND;
}

CProgressBar::~CProgressBar()
{
    ReturnImageSprite(m_bar);
    ReturnImageSprite(m_back);
}

void CProgressBar::Init(const CXmlNode& node)
{
    CControl::Init(node);
    SetBarImage(node.GetString("barimage", ""));
    SetBackImage(node.GetString("backimage", ""));
    m_orientation = ReadOrientation(node);
    m_range.Read(node);
    if (m_range.IsInverted())
        LogError("layout \"%s\": progress bar \"%s\" has \"min\" %g above \"max\" %g; it shows empty",
                 CGuiManager::Instance()->GetBuildingLayout().c_str(), m_id.c_str(), m_range.minimum,
                 m_range.maximum);
}

void CProgressBar::SetValue(float value)
{
    m_range.value = m_range.Clamp(value);
    InvalidateArrange();
}

void CProgressBar::SetMaximum(float maximum)
{
    m_range.maximum = maximum;
    InvalidateArrange();
}

// An empty name keeps the present picture. Otherwise the old sprite is returned before the new one
// is taken, as the bar holds one sprite for each picture.
void CProgressBar::SetBarImage(const std::string& name)
{
    if (!name.empty()) {
        ReturnImageSprite(m_bar);
        m_bar = TakeImageSprite(name, m_drawMode);
    }
    InvalidateMeasure();
}

void CProgressBar::SetBackImage(const std::string& name)
{
    if (!name.empty()) {
        ReturnImageSprite(m_back);
        m_back = TakeImageSprite(name, m_drawMode);
    }
    InvalidateMeasure();
}

// A vertical bar grows from the bottom, so its top moves down by the unfilled part: at a fraction
// of 0.25 in a height of 100 the bar is 25 high and m_barY is 75. A horizontal bar starts at the
// left edge.
void CProgressBar::ArrangeOverride(GuiSize& size)
{
    const float fraction = m_range.IsInverted() ? 0 : m_range.Fraction();
    if (m_orientation == GUI_ORIENTATION_VERTICAL) {
        m_barSize = {size.w, fraction * size.h};
        m_barY = size.h - m_barSize.h;
    } else {
        m_barSize = {fraction * size.w, size.h};
        m_barY = 0;
    }
    CControl::ArrangeOverride(size);
}

void CProgressBar::SetAlpha(float alpha)
{
    CControl::SetAlpha(alpha);
    // Draw hands this colour to the bar sprite, so nothing has to be passed on here.
    m_color = GuiColorAlpha(m_color, m_alpha);
}

void CProgressBar::Draw()
{
    if (m_back)
        m_back->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    if (!m_bar)
        return;
    const float uiScale = CGuiManager::GetUIScale();
    const bool vertical = m_orientation == GUI_ORIENTATION_VERTICAL;
    // Extend needs room for both end caps: a shorter bar is squeezed whole instead.
    const bool shorter = vertical ? m_barSize.h * uiScale < m_bar->GetSourceHeight()
                                  : m_barSize.w * uiScale < m_bar->GetSourceWidth();
    // Both sides of the comparison are in pixels: a bar 10 units long at a UI scale of 2 is 20
    // pixels, so a picture 32 pixels long is stretched.
    const int mode = m_drawMode == GUI_DRAW_EXTEND && shorter ? GUI_DRAW_STRETCH : m_drawMode;
    m_bar->SetVertexColor(m_color, -1);
    m_bar->DrawNineSlice(NineSliceModeOf(mode), m_screen.x, m_screen.y + m_barY * uiScale, m_barSize.w * uiScale,
                         m_barSize.h * uiScale);
}
