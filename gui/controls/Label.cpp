/*
 * Shows a text through an engine text or a system-font text, the system one taking precedence
 * where both could apply. Setting the text or its alignment just stores it and invalidates. The
 * next arrange turns alignment into flags, lays the text out if its inputs changed and works out
 * its offset inside the label; the transform pass makes a screen position of that offset for Draw.
 * Sizes and offsets are in layout units and are multiplied by the UI scale on their way to the
 * renderers.
 */
#include "gui/controls/Label.h"

#include "core/text/rkFontManager.h"
#include "core/graphics/rkSprite.h"
#include "core/text/rkSysFontText.h"
#include "core/text/rkText.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "gui/layout/LayoutValues.h"
#include "utility/RapidXml.h"

#include <cmath>

namespace {

// By alignment value: horizontal 0 left, 1 center, 2 right; vertical 0 bottom, 1 center, 2 top.
constexpr int kHorizontalFlags[] = {kTextAlignLeft, kTextAlignCenter, kTextAlignRight};
constexpr int kVerticalFlags[] = {kTextAlignBottom, kTextAlignMiddle, kTextAlignTop};

} // namespace

CLabel::CLabel()
{
    m_className = "Label";
}

CLabel::~CLabel()
{
    ReturnImageSprite(m_backSprite);
}

void CLabel::Init(const CXmlNode& node)
{
    CElement::Init(node);
    const std::string sysFont = node.GetString("sysfont", "");
    // The size goes only to a system-font text, scaled in LayOutText; an engine text is given just
    // a font name.
    m_fontSize = node.GetInt("fontsize", 24);
    m_breakWords = node.GetBool("breakwords", false);
    m_adaptive = node.GetBool("adaptive", false);
    m_charSpacing = node.GetFloat("horblank", 0);
    m_lineSpacing = node.GetFloat("verblank", 0);
    ReadHAlign(node, "htextalign", m_hTextAlign);
    ReadVAlign(node, "vtextalign", m_vTextAlign);
    m_font = node.GetString("font", "font_text_2");
    if (!sysFont.empty()) {
        m_sysFontName = rkFontManager::GetInstance().GetSysFontFile(sysFont);
        m_systemText = std::make_unique<rkSysFontText>();
    } else {
        MakeEngineText(m_font);
    }
    // A literal wins over the key. Without one, m_text is used as the key here, and SetText
    // overwrites it with the text found.
    const std::string literal = node.GetString("string", "");
    if (!literal.empty())
        SetString(literal);
    else
        SetText(m_text);
    const std::string back = node.GetString("backimage", "");
    if (!back.empty())
        m_backSprite = TakeImageSprite(back, m_drawMode);
}

// Drops any system-font text, so SetFont also turns a system-font label into an engine-font one.
// The new rkText knows nothing of the label, so spacing and colour are given again. m_laidOut has
// to be reset because it does not include the font: with an unchanged text LayOutText would return
// early and leave the new object without its text.
void CLabel::MakeEngineText(const std::string& font)
{
    m_systemText.reset();
    m_engineText = std::make_unique<rkText>();
    m_engineText->SetFont(font);
    const float uiScale = CGuiManager::GetUIScale();
    m_engineText->SetSpacing(m_charSpacing * uiScale, m_lineSpacing * uiScale);
    m_engineText->SetColor(m_color);
    m_laidOut = {};
    InvalidateMeasure();
}

void CLabel::SetText(const std::string& key)
{
    m_text = CGuiManager::LookupText(key);
    m_markup = true;
    m_laidOut = {};
    InvalidateMeasure();
}

void CLabel::SetString(const std::string& text)
{
    m_text = text;
    m_literal = text;
    m_markup = false;
    m_laidOut = {};
    InvalidateMeasure();
}

void CLabel::InitWithText(const std::string& id, const GuiThickness& margin, const std::string& font,
                          const std::string& text, bool localise)
{
    InitWithId(id, margin);
    SetFont(font);
    if (localise)
        SetText(text);
    else
        SetString(text);
}

void CLabel::SetFont(const std::string& name)
{
    m_font = name;
    MakeEngineText(name);
}

void CLabel::SetTextColor(uint32_t color)
{
    m_color = color;
    if (m_engineText)
        m_engineText->SetColor(color);
    if (m_systemText)
        m_systemText->SetColor(color);
}

void CLabel::SetColor(uint32_t color)
{
    SetTextColor(color);
    if (m_backSprite)
        m_backSprite->SetVertexColor(color, -1);
}

void CLabel::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    // The base call comes first because m_alpha is read here.
    SetTextColor(GuiColorAlpha(m_color, m_alpha));
    if (m_backSprite)
        m_backSprite->SetAlpha(-1, m_alpha);
}

// Alignment does not change the size of the text, so a new arrange is enough; flags and offsets
// are updated there.
void CLabel::SetHTextAlign(int align)
{
    m_hTextAlign = align;
    InvalidateArrange();
}

void CLabel::SetVTextAlign(int align)
{
    m_vTextAlign = align;
    InvalidateArrange();
}

// Layout units, from the renderer's pixels. The renderer gets a new text in LayOutText, so after
// SetText or SetString this still measures the old one until the next arrange.
float CLabel::GetTextWidth() const
{
    const float uiScale = CGuiManager::GetUIScale();
    if (m_systemText)
        return static_cast<float>(m_systemText->GetWidth()) / uiScale;
    if (m_engineText)
        return m_engineText->GetLineWidth(0, m_breakWords) / uiScale;
    return 0;
}

float CLabel::GetTextHeight() const
{
    const float uiScale = CGuiManager::GetUIScale();
    if (m_systemText)
        return static_cast<float>(m_systemText->GetHeight()) / uiScale;
    if (m_engineText)
        return m_engineText->GetHeight() / uiScale;
    return 0;
}

void CLabel::LayOutText(GuiSize size)
{
    const float uiScale = CGuiManager::GetUIScale();
    // The colour is part of the comparison, so a new colour alone causes another layout at the
    // next arrange, although SetTextColor has already passed it on.
    const LaidOut wanted{m_text, m_color, size.w, size.h, m_hFlags | m_vFlags};
    // Laying a system-font text out renders a texture: only a change is worth it.
    if (wanted == m_laidOut)
        return;
    m_laidOut = wanted;
    ++m_layoutCount;
    if (m_systemText) {
        m_systemText->Init(m_sysFontName, static_cast<int>(m_fontSize * uiScale), m_hFlags | m_vFlags,
                           static_cast<int>(size.w * uiScale), static_cast<int>(size.h * uiScale));
        m_systemText->SetColor(m_color);
        m_systemText->SetText(m_text);
    } else if (m_engineText) {
        m_engineText->SetColor(m_color);
        m_engineText->SetMarkupParsed(m_markup);
        m_engineText->SetSpacing(m_charSpacing * uiScale, m_lineSpacing * uiScale);
        if (m_breakWords && size.w > 0)
            m_engineText->SetTextWrapped(m_text.c_str(), size.w * uiScale);
        else
            m_engineText->SetText(m_text.c_str());
    }
}

// An axis follows the text when its offer is infinite or the label has no size set for it;
// otherwise it keeps the offer. Offered 200 x 50 with only the height set, a text of 80 x 20 gives
// 80 x 50. A text without extent collapses the label to 0 x 0, even on an axis with a set size.
GuiSize CLabel::AdaptiveSize(GuiSize offered) const
{
    if (!m_systemText && !m_engineText)
        return offered;
    const float tw = GetTextWidth();
    const float th = GetTextHeight();
    if (tw <= 0 || th <= 0)
        return {0, 0};
    if (std::isinf(offered.w) && std::isinf(offered.h))
        return {tw, th};
    return {std::isinf(offered.w) || IsSizeUnset(m_width) ? tw : offered.w,
            std::isinf(offered.h) || IsSizeUnset(m_height) ? th : offered.h};
}

void CLabel::ArrangeOverride(GuiSize& size)
{
    // A value outside 0 to 2 keeps the earlier flag. The flags must be ready before LayOutText,
    // which uses them, and the layout before AdaptiveSize, which measures its result.
    if (m_hTextAlign >= 0 && m_hTextAlign <= 2)
        m_hFlags = kHorizontalFlags[m_hTextAlign];
    if (m_vTextAlign >= 0 && m_vTextAlign <= 2)
        m_vFlags = kVerticalFlags[m_vTextAlign];
    LayOutText(size);
    if (m_adaptive)
        size = AdaptiveSize(size);

    // The engine text anchors itself by its flags; the system text is drawn from its top-left.
    const float spanX = m_systemText ? size.w - GetTextWidth() : size.w;
    const float spanY = m_systemText ? size.h - GetTextHeight() : size.h;
    // Centred in a label 100 wide, a system text 60 wide starts at (100 - 60) / 2 = 20, while an
    // engine text is anchored at 50.
    m_textOffsetX = m_hTextAlign == GUI_ALIGN_RIGHT ? spanX : m_hTextAlign == GUI_ALIGN_CENTER ? spanX / 2 : 0;
    m_textOffsetY = m_vTextAlign == GUI_ALIGN_BOTTOM ? spanY : m_vTextAlign == GUI_ALIGN_CENTER ? spanY / 2 : 0;
    CElement::ArrangeOverride(size);
}

void CLabel::UpdateTransform(float parentX, float parentY, bool force)
{
    const bool recompute = NeedsTransform(force);
    if (recompute) {
        ComputeRectangles(parentX, parentY);
        const float uiScale = CGuiManager::GetUIScale();
        m_textX = m_screen.x + m_textOffsetX * uiScale;
        m_textY = m_screen.y + m_textOffsetY * uiScale;
    }
    // Children are forced to recompute whenever this label did, since their positions build on its
    // own.
    for (CElement* child = m_firstChild; child; child = child->GetNextSibling())
        child->UpdateTransform(m_absolute.x, m_absolute.y, recompute);
}

void CLabel::Draw()
{
    if (m_backSprite)
        m_backSprite->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    if (m_systemText)
        m_systemText->Draw(m_textX, m_textY);
    else if (m_engineText)
        m_engineText->Draw(m_hFlags | m_vFlags, m_textX, m_textY);
}
