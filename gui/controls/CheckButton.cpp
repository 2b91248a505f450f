/*
 * Keeps a checked flag, flips it when a tracked touch lifts inside the rectangle, and draws the
 * matching picture with the caption on top. Init passes through SetImages, which sets up the
 * caption, exchanges both pictures and clears the touch and checked state. The sprites are
 * borrowed through TakeImageSprite and handed back before being replaced or at destruction.
 */
#include "gui/controls/CheckButton.h"

#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/RapidXml.h"

CCheckButton::CCheckButton()
{
    m_className = "CheckButton";
}

CCheckButton::~CCheckButton()
{
    ReturnImageSprite(m_normal);
    ReturnImageSprite(m_checkedImage);
}

void CCheckButton::Init(const CXmlNode& node)
{
    CElement::Init(node);
    const std::string key = m_text;
    SetImages(node.GetString("NormalImage", ""), node.GetString("CheckedImage", ""), m_font);
    if (!key.empty()) {
        // The caption still shows the raw key here. Clearing m_text gets past the equal-text
        // return in SetText, after which m_text holds the looked-up text.
        m_text.clear();
        SetText(CGuiManager::LookupText(key));
    }
}

void CCheckButton::SetImages(const std::string& normal, const std::string& checked, const std::string& font)
{
    SetFont(font);
    if (m_caption)
        m_caption->SetColor(m_color);
    ReturnImageSprite(m_normal);
    ReturnImageSprite(m_checkedImage);
    m_normal = TakeImageSprite(normal, m_drawMode);
    m_checkedImage = TakeImageSprite(checked, m_drawMode);
    m_touchId = 0;
    m_tracking = false;
    // New pictures also uncheck the button, so SetChecked has to come after SetImages.
    m_checked = false;
}

void CCheckButton::SetFont(const std::string& name)
{
    // The caption is tested too, because Init passes m_font itself: by name alone the first
    // caption would never be made.
    if (m_caption && name == m_font)
        return;
    m_font = name;
    // A button without a font shows no caption.
    if (name.empty()) {
        m_caption.reset();
        return;
    }
    m_caption = std::make_unique<rkText>();
    m_caption->SetFont(name);
    m_caption->SetText(m_text.c_str());
}

void CCheckButton::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_caption)
        m_caption->SetText(text.c_str());
}

void CCheckButton::SetAlpha(float alpha)
{
    CElement::SetAlpha(alpha);
    for (rkSprite* sprite : {m_normal, m_checkedImage}) {
        // Passed on here because Draw does not set the alpha of the pictures.
        if (sprite)
            sprite->SetAlpha(-1, m_alpha);
    }
}

int CCheckButton::OnEvent(const CGuiEvent& event)
{
    if (!m_visible || !m_enabled)
        return GUI_EVENT_NOT_TAKEN;
    if (event.type != GUI_EVENT_TOUCH)
        return CElement::OnEvent(event);
    if (event.code == TOUCH_BEGAN && HitTest(event.x, event.y)) {
        m_touchId = event.touchId;
        m_tracking = true;
        return GUI_EVENT_TAKEN;
    }
    // Moves are not followed, so a finger that slides off and returns before lifting still flips
    // the button.
    if (event.code == TOUCH_ENDED && m_tracking && event.touchId == m_touchId) {
        m_tracking = false;
        // A finger that slid off before lifting changes its mind, as on a push button.
        if (!HitTest(event.x, event.y))
            return GUI_EVENT_TAKEN;
        // Flipped before the notification, so a listener reads the new state from IsChecked.
        m_checked = !m_checked;
        Notify(GUI_NOTIFY_CLICK, 0);
        return GUI_EVENT_TAKEN;
    }
    return CElement::OnEvent(event);
}

void CCheckButton::Draw()
{
    if (rkSprite* sprite = m_checked ? m_checkedImage : m_normal)
        sprite->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
    if (!m_caption)
        return;
    m_caption->SetColor(m_color);
    m_caption->Draw(kTextAlignLeft, m_screen.x + (m_screen.w - m_caption->GetLineWidth(0, true)) / 2,
                    m_screen.y + (m_screen.h - m_caption->GetHeight()) / 2);
}
