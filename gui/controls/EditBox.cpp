/*
 * Shows one line of filtered text and tracks its focus, blinking caret and selection. SetText
 * fills m_text for drawing and m_buffer for measuring, and ArrangeOverride hands the text to the
 * system-font image. The selection calls turn a horizontal distance into a byte index through
 * GetCharIndexByDist and back into a width through WidthThrough. BeginSelection sets the anchor,
 * DragSelection moves the other end and EndSelection stops the drag.
 */
#include "gui/controls/EditBox.h"

#include "core/text/rkFontManager.h"
#include "core/graphics/rkSprite.h"
#include "core/text/rkSysFontText.h"
#include "core/text/rkText.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "gui/controls/Utf8Steps.h"
#include "utility/Assert.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <array>

namespace {

// How long the caret stays shown or hidden before it changes over.
constexpr float kBlinkSeconds = 0.5f;

} // namespace

CEditBox::CEditBox()
{
    m_className = "EditBox";
}

CEditBox::~CEditBox()
{
    ReturnImageSprite(m_backImage);
    ReturnImageSprite(m_cursorImage);
}

void CEditBox::Init(const CXmlNode& node)
{
    CElement::Init(node);
    const std::string sysFont = node.GetString("sysfont", "");
    m_fontSize = node.GetInt("fontsize", 24);
    const std::array<float, 4> textPos = node.GetFloat4("textpos", {0, 0, 0, 0});
    m_textPos = {textPos[0], textPos[1], textPos[2], textPos[3]};
    m_backImage = TakeImageSprite(node.GetString("backimage", ""), m_drawMode);
    m_cursorImage = TakeImageSprite(node.GetString("cursorimage", ""), GUI_DRAW_EXTEND);
    if (!sysFont.empty())
        m_sysFont = rkFontManager::GetInstance().GetSysFontFile(sysFont);
    // Caret steps measure with the engine font of the element ("font"), the nearest to the
    // system font the box draws with.
    m_measure = std::make_unique<rkText>();
    m_measure->SetFont(m_font.empty() ? "font_text_2" : m_font);
    m_textImage = std::make_unique<rkSysFontText>();
    // Text from the node takes the same filtering and cutting as later text. A copy is passed
    // because SetText assigns m_text itself.
    if (!m_text.empty())
        SetText(std::string(m_text));
}

void CEditBox::SetText(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // Spaces go as well as tabs and line feeds: "a b" becomes "ab". Testing single bytes
        // cannot damage UTF-8, whose longer sequences contain no ASCII bytes.
        if (c != '\t' && c != '\n' && c != ' ')
            kept.push_back(c);
    }
    // Cut after the filtering, so dropped characters do not count towards the limit.
    kept.resize(Utf8HeadByUnits(kept, m_maxLength).size());
    m_text = kept;
    m_buffer = std::move(kept);
    m_scrollStart = 0;
    // Caret indexes are byte offsets into m_buffer, and -1 stands for the place before the first
    // character.
    m_caretIndex = -1;
    m_caretX = 0;
    // The text image gets new text only in ArrangeOverride, so the layout has to run again.
    InvalidateMeasure();
}

void CEditBox::ArrangeOverride(GuiSize& size)
{
    const float uiScale = CGuiManager::GetUIScale();
    // The image is made in screen pixels: 100 layout units at a UI scale of 2 need 200.
    m_textImage->Init(m_sysFont, m_fontSize, 0, static_cast<int>(size.w * uiScale), static_cast<int>(size.h * uiScale));
    m_textImage->SetColor(m_color);
    m_textImage->SetText(m_text);
    CElement::ArrangeOverride(size);
}

void CEditBox::LoseFocus()
{
    m_focused = false;
    m_caretVisible = false;
    m_selectionVisible = false;
}

int CEditBox::OnEvent(const CGuiEvent& event)
{
    if (!m_visible || !m_enabled)
        return GUI_EVENT_NOT_TAKEN;
    if (event.type == GUI_EVENT_TOUCH) {
        const bool inside = HitTest(event.x, event.y);
        if (event.code == TOUCH_BEGAN && inside) {
            m_focused = true;
            Notify(GUI_NOTIFY_CLICK, 0);
            CGuiManager::OpenKeyboard(this);
        } else if (event.code == TOUCH_MOVED) {
            // Has an effect only after BeginSelection has set m_selecting.
            DragSelection(static_cast<int>(event.x), static_cast<int>(event.y));
        } else if (event.code == TOUCH_ENDED && inside) {
            EndSelection();
        } else if (event.code == TOUCH_ENDED) {
            // Lifting a finger outside gives up the focus; the keyboard is closed only if this box
            // had it.
            if (m_focused)
                CGuiManager::CloseKeyboard();
            m_focused = false;
            // The caret shows at the first update after the next focus.
            m_blinkTimer = 10;
        }
    }
    return CElement::OnEvent(event);
}

void CEditBox::OnUpdate(float dt)
{
    if (!m_focused)
        return;
    m_blinkTimer += dt;
    if (m_blinkTimer > kBlinkSeconds) {
        m_caretVisible = !m_caretVisible;
        // Restarted from zero, so one long frame changes the caret once instead of several times.
        m_blinkTimer = 0;
    }
}

void CEditBox::Draw()
{
    if (m_backImage)
        m_backImage->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    const float uiScale = CGuiManager::GetUIScale();
    m_textImage->SetColor(m_color);
    m_textImage->Draw(m_screen.x + m_textPos.left * uiScale, m_screen.y + m_textPos.top * uiScale);
}

// Measures the bytes from "from" up to but not including "to"; both must lie on character
// boundaries. It overwrites the text of m_measure, which is kept for measuring only.
int CEditBox::MeasureWidth(int from, int to) const
{
    if (to <= from)
        return 0;
    m_measure->SetText(m_buffer.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)).c_str());
    return static_cast<int>(m_measure->GetLineWidth(0, true));
}

int CEditBox::WidthThrough(int index) const
{
    // The character at the index is included, so the caret stands behind it.
    return index < 0 ? 0 : MeasureWidth(m_scrollStart, Utf8Next(m_buffer, index));
}

int CEditBox::GetCharIndexByDist(int start, int distance) const
{
    if (m_buffer.empty())
        return -1;
    // An empty buffer has no valid start, which is why it is answered before this check.
    RK_ASSERT(start >= 0 && start < static_cast<int>(m_buffer.size()));
    const int size = static_cast<int>(m_buffer.size());
    for (int pos = start; pos < size; pos = Utf8Next(m_buffer, pos)) {
        // With three characters 10 wide and a distance of 15, the widths run 0, 10, 20; 20 is
        // enough at index 2, so 1 is returned, the character under the point. A distance of 0 or
        // less gives -1, and one past the end gives the last character.
        if (MeasureWidth(start, pos) >= distance)
            return pos == start ? -1 : Utf8Prev(m_buffer, pos);
    }
    return Utf8Prev(m_buffer, size);
}

bool CEditBox::BeginSelection(int x, int /*y*/)
{
    // A repeated call during a selection keeps the anchor and only renews the focus and the caret.
    if (!m_selecting) {
        m_selectionVisible = false;
        m_selecting = true;
        const int index = m_buffer.empty() ? -1 : GetCharIndexByDist(m_scrollStart, x - static_cast<int>(m_screen.x));
        int width = 0;
        if (index >= 0) {
            // Start, end and caret begin together, so the selection is empty until a drag parts
            // them.
            m_caretIndex = m_selectionStartIndex = m_selectionEndIndex = index;
            width = WidthThrough(index);
        }
        m_caretX = m_selectionStartX = m_selectionEndX = width;
    }
    m_focused = true;
    m_caretVisible = true;
    m_blinkTimer = 0;
    return true;
}

bool CEditBox::DragSelection(int x, int /*y*/)
{
    const int distance = x - static_cast<int>(m_screen.x);
    // A drag past the right edge is ignored and keeps the last end. One past the left edge gives
    // index -1 and width 0.
    if (!m_selecting || distance >= static_cast<int>(m_screen.w) || m_buffer.empty())
        return true;
    m_selectionEndIndex = GetCharIndexByDist(m_scrollStart, distance);
    m_caretX = m_selectionEndX = WidthThrough(m_selectionEndIndex);
    if (m_selectionEndX != m_selectionStartX) {
        PlaceSelectionRect(m_selectionStartX, m_selectionEndX);
        m_selectionVisible = true;
    }
    return true;
}

bool CEditBox::EndSelection()
{
    m_selecting = false;
    return true;
}

bool CEditBox::SelectAll()
{
    m_selectionStartIndex = 0;
    // One past the last byte, so that the range covers the whole buffer.
    m_selectionEndIndex = static_cast<int>(m_buffer.size());
    m_selectionStartX = 0;
    // Text wider than the box is marked only up to the box's width.
    m_selectionEndX = std::min(static_cast<int>(m_screen.w), MeasureWidth(0, static_cast<int>(m_buffer.size())));
    PlaceSelectionRect(m_selectionStartX, m_selectionEndX);
    m_selectionVisible = true;
    return true;
}

void CEditBox::PlaceSelectionRect(int startX, int endX)
{
    // Holds left, top, right and bottom edges, not a width and height. The smaller x comes first,
    // so a leftward drag works too: from 40 to 10 in a box at x = 100 gives 112 to 142.
    m_selectionRect = {m_screen.x + static_cast<float>(std::min(startX, endX)) + 2, m_screen.y + 3,
                       m_screen.x + static_cast<float>(std::max(startX, endX)) + 2, m_screen.y + m_screen.h - 2};
}
