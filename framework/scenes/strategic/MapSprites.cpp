/*
 * Holds one sprite of the image catalogue at a time and draws it by its centre or top centre,
 * wherever the sprite's own anchor lies. Each sprite the catalogue created is given back to it
 * once, on reload, release or destruction. Without a sprite the sizes are 0 and the draws do
 * nothing.
 */
#include "framework/scenes/strategic/MapSprites.h"

#include "core/graphics/ImageResource.h"
#include "core/graphics/rkSprite.h"

CCatalogueSprite::~CCatalogueSprite()
{
    Release();
}

void CCatalogueSprite::Load(const std::string& name)
{
    // Gives back the sprite held so far, whose pointer the assignment below overwrites.
    Release();
    m_sprite = CImageResource::Instance().CreateSprite(name.c_str(), 0);
}

void CCatalogueSprite::Release()
{
    if (m_sprite)
        CImageResource::Instance().ReleaseSprite(m_sprite);
    // Cleared so that a second Release, such as the destructor's, does not give the sprite back
    // again.
    m_sprite = nullptr;
}

float CCatalogueSprite::GetWidth() const
{
    return m_sprite ? m_sprite->GetSourceWidth() : 0.0f;
}

float CCatalogueSprite::GetHeight() const
{
    return m_sprite ? m_sprite->GetSourceHeight() : 0.0f;
}

void CCatalogueSprite::DrawCentred(float x, float y, float scale) const
{
    if (!m_sprite)
        return;
    // The anchor is where the draw position lands; move it so that the middle does.
    const float dx = (m_sprite->GetAnchorX() - GetWidth() / 2) * scale;
    // A sprite 40 high with its anchor at 10, drawn at scale 2, is moved by (10 - 20) * 2 = -20:
    // its top then lies 40 above y, half of the drawn 80.
    const float dy = (m_sprite->GetAnchorY() - GetHeight() / 2) * scale;
    m_sprite->DrawTransformed(x + dx, y + dy, 0.0f, scale, scale);
}

void CCatalogueSprite::DrawTopCentred(float x, float y) const
{
    if (!m_sprite)
        return;
    m_sprite->DrawTransformed(x + m_sprite->GetAnchorX() - GetWidth() / 2, y + m_sprite->GetAnchorY(), 0.0f, 1.0f,
                              1.0f);
}
