/*
 * Keeps a capped queue of lines and draws them bottom-aligned through one shared rkText, whose
 * string is replaced for each line drawn. OnEvent feeds touches to the scroller, OnUpdate takes
 * the resulting vertical offset from it, and Draw adds that offset to the line positions. Init
 * creates the text object, so it has to run before Draw. BeginDraw and EndDraw bracket the drawing
 * with the box's clip.
 */
#include "gui/controls/TextBox.h"

#include "core/graphics/rkGraphics.h"
#include "core/text/rkText.h"
#include "utility/RapidXml.h"

#include <algorithm>

CTextBox::CTextBox()
{
    m_className = "TextBox";
}

CTextBox::~CTextBox() = default;

void CTextBox::Init(const CXmlNode& node)
{
    CElement::Init(node);
    m_rowBlank = node.GetInt("RowBlank", 5);
    m_text = std::make_unique<rkText>();
    m_text->SetFont(m_font.empty() ? "font_text_2" : m_font);
    m_text->SetMarkupParsed(false);
    m_scroller.Reset();
    // Last, because the scroll bounds it sets depend on the row step, which needs the text object
    // and its font.
    SetMaxRows(node.GetInt("MaxRows", 100));
}

int CTextBox::GetRowStep() const
{
    return (m_text ? m_text->GetLineHeight() : 0) + m_rowBlank;
}

void CTextBox::SetMaxRows(int rows)
{
    m_maxRows = rows;
    // A negative limit counts as 0 and empties the list.
    while (static_cast<int>(m_lines.size()) > std::max(rows, 0))
        m_lines.pop_front();
    ResetScrollBounds();
}

void CTextBox::ResetScrollBounds()
{
    // The size is remembered so that OnUpdate can notice a new layout. The content height covers
    // the maximum number of rows, not the current count: a step of 25 with 100 rows gives 2500.
    m_boundsSize = {m_screen.w, m_screen.h};
    m_scroller.SetBounds(m_screen, {0, 0, m_screen.w, static_cast<float>(GetRowStep() * m_maxRows)});
}

void CTextBox::AddLine(const std::string& line)
{
    m_lines.push_back(line);
    while (static_cast<int>(m_lines.size()) > std::max(m_maxRows, 0))
        m_lines.pop_front();
}

int CTextBox::OnEvent(const CGuiEvent& event)
{
    if (event.type == GUI_EVENT_TOUCH && m_visible && m_enabled) {
        // Only the start of a touch must hit the box; moves and ends are passed on from anywhere,
        // so a drag may leave the rectangle.
        if (event.code == TOUCH_BEGAN && HitTest(event.x, event.y)) {
            // A new finger while one drags is the same gesture.
            if (!m_scroller.IsDragging())
                m_scroller.Reset();
            m_scroller.TouchBegan(event.touchId, event.x, event.y);
        } else if (event.code == TOUCH_MOVED) {
            m_scroller.TouchMoved(event.touchId, event.x, event.y);
        } else if (event.code == TOUCH_ENDED) {
            m_scroller.TouchEnded(event.touchId, event.x, event.y);
        }
    }
    // The box only watches: the touch stays free for what lies below.
    return CElement::OnEvent(event);
}

void CTextBox::OnUpdate(float dt)
{
    // The scroll range follows the box once it is laid out.
    if (m_boundsSize.w != m_screen.w || m_boundsSize.h != m_screen.h)
        ResetScrollBounds();
    // The box scrolls vertically only, so the x result is dropped.
    float x = 0;
    float y = m_offset;
    m_scroller.Update(dt, x, y);
    m_offset = y;
}

void CTextBox::BeginDraw()
{
    rkGraphics& graphics = rkGraphics::GetInstance();
    graphics.GetClipRect(&m_savedClip.x, &m_savedClip.y, &m_savedClip.w, &m_savedClip.h);
    graphics.SetClipRect(m_screen.x, m_screen.y, m_screen.w, m_screen.h);
}

void CTextBox::EndDraw()
{
    rkGraphics::GetInstance().SetClipRect(m_savedClip.x, m_savedClip.y, m_savedClip.w, m_savedClip.h);
}

void CTextBox::Draw()
{
    m_text->SetColor(GuiColorAlpha(m_color, m_alpha));
    const int step = GetRowStep();
    // With a height of 200, a step of 25 and three lines, the tops are 125, 150 and 175, so the
    // newest line's row ends at the bottom edge.
    float y = m_screen.h - static_cast<float>(step * static_cast<int>(m_lines.size()));
    for (const std::string& line : m_lines) {
        if (y >= 0) {
            m_text->SetText(line.c_str());
            m_text->Draw(kTextAlignLeft, m_screen.x + 2, m_screen.y + y + m_offset);
        }
        y += static_cast<float>(step);
    }
}
