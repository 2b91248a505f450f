/*
 * Turns touches into clicks and draws the picture of the current state, then shades the children
 * and draws the caption. Init or the image setters fill the two state slots, OnEvent moves m_state
 * and m_tracking between press and release, and OnUpdate runs the cooldown down. A non-null entry
 * in m_textures marks that slot's sprite as made from a texture file rather than the catalogue,
 * and this decides how it is released, drawn and measured.
 */
#include "gui/controls/Button.h"

#include "core/graphics/rkSprite.h"
#include "core/text/rkText.h"
#include "core/graphics/rkTexture.h"
#include "gui/elements/GuiManager.h"
#include "gui/controls/ImageSprites.h"
#include "utility/RapidXml.h"

#include <algorithm>
#include <cmath>


CButton::CButton()
{
    m_className = "Button";
}

CButton::~CButton()
{
    for (int state = 0; state < 2; ++state) {
        // A sprite made from a texture is released together with it, while a catalogue sprite goes
        // back to where TakeImageSprite got it.
        if (m_textures[state])
            ReleaseTextureSprite(m_textures[state], m_sprites[state]);
        else
            ReturnImageSprite(m_sprites[state]);
    }
}

void CButton::Init(const CXmlNode& node)
{
    CControl::Init(node);
    const std::string normalImage = node.GetString("normalimage", "");
    const std::string pressedImage = node.GetString("pressedimage", "");
    const std::string normalTexture = node.GetString("normaltexture", "");
    const std::string pressedTexture = node.GetString("pressedtexture", "");
    const std::string font = node.GetString("font", "font_text_2");
    m_darkPressed = node.GetBool("darkpressed", true);
    m_grayWhenDisabled = node.GetBool("graywhendisabled", true);
    m_sound = node.GetString("sound", "sfx_click.wav");
    m_cooldownLeft = 0;
    // Catalogue images win over texture files when both are given. A missing pressed picture falls
    // back to the normal one, but not the other way round.
    if (!normalImage.empty() || !pressedImage.empty()) {
        m_sprites[GUI_BUTTON_NORMAL] = TakeImageSprite(normalImage, m_drawMode);
        m_sprites[GUI_BUTTON_PRESSED] = TakeImageSprite(pressedImage.empty() ? normalImage : pressedImage, m_drawMode);
    } else if (!normalTexture.empty() || !pressedTexture.empty()) {
        // A texture that does not load is logged with its name; the button draws without it.
        if (!normalTexture.empty())
            (void)LoadTextureSprite(normalTexture, m_textures[GUI_BUTTON_NORMAL], m_sprites[GUI_BUTTON_NORMAL]);
        (void)LoadTextureSprite(pressedTexture.empty() ? normalTexture : pressedTexture,
                                m_textures[GUI_BUTTON_PRESSED], m_sprites[GUI_BUTTON_PRESSED]);
    }
    m_state = GUI_BUTTON_NORMAL;
    m_tracking = false;
    m_touchId = 0;
    // Cleared so that SetFont does not return early when the base already stored the same font
    // name; the caption would then not be made.
    m_font.clear();
    if (!font.empty()) {
        SetFont(font);
        SetText(m_text);
    }
    InvalidateMeasure();
}

void CButton::InitWithImages(const std::string& id, const GuiThickness& margin, const std::string& normal,
                             const std::string& pressed, bool darkPressed)
{
    // No caption is made on this path, so text stays unseen until SetFont creates one.
    InitWithId(id, margin);
    SetNormalImage(normal);
    SetPressedImage(pressed.empty() ? normal : pressed);
    m_darkPressed = darkPressed;
}

void CButton::SetStateImage(int state, const std::string& name)
{
    // The old picture is released by its own kind before the slot is overwritten, since the slot
    // holds the pointer needed to release it.
    if (m_textures[state])
        ReleaseTextureSprite(m_textures[state], m_sprites[state]);
    else
        ReturnImageSprite(m_sprites[state]);
    m_sprites[state] = TakeImageSprite(name, m_drawMode);
    m_state = GUI_BUTTON_NORMAL;
    InvalidateMeasure();
}

void CButton::SetNormalImage(const std::string& name)
{
    SetStateImage(GUI_BUTTON_NORMAL, name);
}

void CButton::SetPressedImage(const std::string& name)
{
    SetStateImage(GUI_BUTTON_PRESSED, name);
}

void CButton::SetImage(const std::string& name)
{
    SetNormalImage(name);
    SetPressedImage(name);
}

void CButton::MakeCaption(const std::string& font)
{
    m_caption = std::make_unique<rkText>();
    m_caption->SetFont(font);
}

void CButton::ShowCaption(const std::string& text)
{
    if (!m_caption)
        return;
    m_caption->SetText(text.c_str());
    // Kept in whole units for the vertical centring in Draw, so it must be refreshed with each
    // change of text.
    m_captionHeight = static_cast<int>(m_caption->GetHeight());
}

void CButton::SetString(const std::string& text)
{
    // Shows the text as given and leaves m_text alone, whereas SetText stores a key and shows what
    // it looks up.
    ShowCaption(text);
    InvalidateMeasure();
}

void CButton::SetText(const std::string& key)
{
    m_text = key;
    ShowCaption(CGuiManager::LookupText(key));
    InvalidateMeasure();
}

void CButton::SetFont(const std::string& name)
{
    if (name == m_font)
        return;
    m_font = name;
    MakeCaption(name);
    if (!m_text.empty())
        ShowCaption(m_text);
    InvalidateMeasure();
}

int CButton::OnEvent(const CGuiEvent& event)
{
    if (!m_visible)
        return GUI_EVENT_NOT_TAKEN;
    // During the cooldown events are taken without effect, so a second tap within the default 0.1
    // seconds raises no click.
    if (m_cooldownLeft > 0)
        return GUI_EVENT_TAKEN;
    // Notifications still reach the base while the button is disabled; touches are refused.
    if (event.type == GUI_EVENT_NOTIFY || !m_enabled)
        return event.type == GUI_EVENT_NOTIFY ? CControl::OnEvent(event) : GUI_EVENT_NOT_TAKEN;
    const bool inside = HitTest(event.x, event.y);
    switch (event.code) {
    case TOUCH_BEGAN:
        if (inside) {
            m_tracking = true;
            m_touchId = event.touchId;
            m_state = GUI_BUTTON_PRESSED;
            return GUI_EVENT_TAKEN;
        }
        break;
    case TOUCH_MOVED:
        if (inside)
            return GUI_EVENT_TAKEN;
        // Leaving the button ends the press for good: sliding back does not restore it, since only
        // TOUCH_BEGAN sets m_tracking.
        if (m_tracking && m_touchId == event.touchId) {
            m_tracking = false;
            m_state = GUI_BUTTON_NORMAL;
        }
        break;
    case TOUCH_ENDED:
        // The touch id keeps another finger's release from ending this press.
        if (m_tracking && m_touchId == event.touchId) {
            m_tracking = false;
            m_state = GUI_BUTTON_NORMAL;
            if (inside) {
                // The state is reset and the cooldown started before the notification, so a
                // listener sees the button already released.
                m_cooldownLeft = m_cooldownDuration;
                CGuiManager::PlaySound(m_sound);
                Notify(GUI_NOTIFY_CLICK, 0);
                return GUI_EVENT_TAKEN;
            }
        }
        break;
    default:
        break;
    }
    return CControl::OnEvent(event);
}

void CButton::OnUpdate(float dt)
{
    // It may end slightly below zero, which is why the tests ask for more than 0.
    if (m_cooldownLeft > 0)
        m_cooldownLeft -= dt;
}

void CButton::ShadeChildren(float factor)
{
    for (CElement* child = m_firstChild; child; child = child->GetNextSibling()) {
        const float brightness = child->GetBrightness();
        // Children already at this brightness are skipped, so the rescaling does not pile up from
        // frame to frame. A brightness of 0 is skipped because it would be a divisor.
        if (brightness == factor || brightness <= 0)
            continue;
        const uint32_t color = child->GetColor();
        const auto shade = [&](int shift) {
            // Dividing by the present brightness undoes the earlier shading: 200 at brightness 1
            // becomes 160 at 0.8, and 160 * 1 / 0.8 brings back 200. The cap keeps a channel
            // within its byte.
            return std::min(255, static_cast<int>(GuiColorChannel(color, shift) * factor / brightness));
        };
        // The child takes the button's alpha in place of its own.
        child->SetColor(PackGuiColor(shade(0), shade(8), shade(16), static_cast<int>(m_alpha * 255)));
        child->SetBrightness(factor);
    }
}

void CButton::Draw()
{
    float factor = 1.0f;
    int shade = 255;
    if (m_enabled && m_darkPressed && m_state == GUI_BUTTON_PRESSED) {
        factor = kPressedFactor;
        shade = kPressedShade;
    }
    if (rkSprite* sprite = m_sprites[m_state]) {
        sprite->SetGray(!m_enabled && m_grayWhenDisabled);
        // A pressed button at brightness 0.5 gives 210 * 0.5 = 105 in each channel.
        const int v = static_cast<int>(shade * m_brightness);
        sprite->SetVertexColor(PackGuiColor(v, v, v, static_cast<int>(m_alpha * 255)), -1);
        // A texture is stretched to the rectangle and follows the button's scale, a sliced image
        // fills the rectangle unscaled, and a plain one keeps its own size.
        if (m_textures[m_state])
            sprite->DrawStretched(m_screen.x, m_screen.y, m_screen.w * m_scaleX, m_screen.h * m_scaleY);
        else if (m_drawMode != GUI_DRAW_PLAIN)
            sprite->DrawNineSlice(NineSliceModeOf(m_drawMode), m_screen.x, m_screen.y, m_screen.w, m_screen.h);
        else
            sprite->Draw(m_screen.x, m_screen.y);
    }
    ShadeChildren(factor);
    if (m_caption) {
        const float dim = m_enabled ? 1.0f : 0.5f;
        const auto channel = [&](int shift) { return static_cast<int>(GuiColorChannel(m_color, shift) * dim); };
        // The caption fades with its button, as the button's picture does.
        const int alpha = static_cast<int>(static_cast<float>(GuiColorChannel(m_color, 24)) * m_alpha);
        m_caption->SetColor(PackGuiColor(channel(0), channel(8), channel(16), alpha));
        // The alignment centres it horizontally around the middle; vertically, a caption 30 high
        // in a button 80 high starts 25 below the top.
        m_caption->Draw(kTextAlignCenter, m_screen.x + m_screen.w / 2,
                        m_screen.y + (m_screen.h - static_cast<float>(m_captionHeight)) / 2);
    }
}

GuiSize CButton::NaturalSize(GuiSize offered) const
{
    GuiSize base;
    if (m_textures[GUI_BUTTON_NORMAL]) {
        base = {static_cast<float>(m_textures[GUI_BUTTON_NORMAL]->GetWidth()),
                static_cast<float>(m_textures[GUI_BUTTON_NORMAL]->GetHeight())};
    } else if (const rkSprite* sprite = m_sprites[GUI_BUTTON_NORMAL]) {
        const float uiScale = CGuiManager::GetUIScale();
        // Catalogue pictures are measured in screen pixels, so 200 pixels at a UI scale of 2 count
        // as 100 layout units. Texture sizes above are used as they are.
        base = {sprite->GetSourceWidth() / uiScale, sprite->GetSourceHeight() / uiScale};
    } else {
        // Without a normal picture the button fills whatever it is offered.
        return offered;
    }
    if (base.w <= 0 || base.h <= 0)
        return {0, 0};
    // With no limit in either direction there is nothing to fit to, so the picture keeps its own
    // size.
    if (std::isinf(offered.w) && std::isinf(offered.h))
        return base;
    const GuiSize scale = NaturalScale(base, offered, m_drawMode);
    return {base.w * scale.w, base.h * scale.h};
}

void CButton::ArrangeOverride(GuiSize& size)
{
    // Written back through the reference, so the base arranges with the fitted size and the caller
    // sees it too.
    size = NaturalSize(size);
    CControl::ArrangeOverride(size);
}
