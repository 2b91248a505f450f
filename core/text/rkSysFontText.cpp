/*
 * Turns a string into one texture through rkGraphics and draws it with a single sprite. Init only
 * stores the font settings, so it has to come before SetText, which rebuilds the texture from
 * them. Draw applies the current colour, so a colour change needs no new texture.
 */
#include "core/text/rkSysFontText.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"

#include <algorithm>

// Defined here because the unique_ptr member needs the complete rkSprite, which the header only
// declares.
rkSysFontText::rkSysFontText() = default;

rkSysFontText::~rkSysFontText()
{
    ReleaseTexture();
}

void rkSysFontText::Init(const std::string& fontName, int fontSize, int alignment, int width, int height)
{
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_alignment = alignment;
    m_width = width;
    m_height = height;
    m_color = 0xFFFFFFFFu;
}

void rkSysFontText::SetText(const std::string& text)
{
    m_text = text;
    Rebuild();
}

void rkSysFontText::SetAlpha(float a)
{
    const auto alpha = static_cast<uint32_t>(std::clamp(a * 255, 0.0f, 255.0f));
    m_color = (m_color & 0x00FFFFFFu) | (alpha << 24);
}

void rkSysFontText::Draw(float x, float y)
{
    if (!m_sprite)
        return;
    m_sprite->SetVertexColor(m_color, -1);
    m_sprite->Draw(x, y);
}

void rkSysFontText::ReleaseTexture()
{
    // The sprite goes first because it was built on the texture.
    m_sprite.reset();
    if (m_texture) {
        rkGraphics::GetInstance().ReleaseTexture(m_texture);
        m_texture = nullptr;
    }
}

void rkSysFontText::Rebuild()
{
    ReleaseTexture();
    if (m_text.empty())
        return;
    int width = 0;
    int height = 0;
    m_texture = rkGraphics::GetInstance().CreateTextureFromText(m_fontName.c_str(), static_cast<float>(m_fontSize),
                                                                m_text.c_str(), &width, &height);
    if (!m_texture)
        return;
    // The texture's size replaces the one from Init; empty text or a failed creation leaves the
    // last size.
    m_width = width;
    m_height = height;
    m_sprite = std::make_unique<rkSprite>(m_texture, 0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0);
}
