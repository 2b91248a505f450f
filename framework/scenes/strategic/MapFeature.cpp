/*
 * Supplies the parts that map features share: default behaviour for the feature interface, the
 * pixel ratio, a holder pairing a texture with its sprite, and a plain picture feature built on
 * that holder. A picture that fails to load leaves the holder empty, and drawing skips it.
 */
#include "framework/scenes/strategic/MapFeature.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "framework/kernel/Kernel.h"
#include "utility/Log.h"

IMapFeature::Rect IMapFeature::GetRect() const
{
    // Treats x and y as the centre: x 100 with w 40 gives a left edge of 80.
    return {x - w / 2, y - h / 2, w, h};
}

bool IMapFeature::HitTest(CKernel*, float, float)
{
    return false;
}

void IMapFeature::Update(CKernel*, float)
{
}

float MapPixelRatio(const CKernel* kernel)
{
    // The result is above zero even without a kernel, so callers may divide by it.
    return kernel && kernel->GetPixelRatio() > 0 ? kernel->GetPixelRatio() : 1.0f;
}

CTextureSprite::CTextureSprite() = default;

CTextureSprite::~CTextureSprite()
{
    Release();
}

bool CTextureSprite::Load(const std::string& fileName, float insetX, float insetY)
{
    // Lets a holder be loaded again without keeping the earlier texture.
    Release();
    m_texture = rkGraphics::GetInstance().LoadTexture(fileName);
    if (!m_texture) {
        LogWarning("strategic map: the picture %s is missing, drawn without it", fileName.c_str());
        return false;
    }
    // The inset comes off both sides: a width of 100 with an inset of 2 leaves 96.
    const float width = float(m_texture->GetWidth()) - 2 * insetX;
    const float height = float(m_texture->GetHeight()) - 2 * insetY;
    m_sprite = std::make_unique<rkSprite>(m_texture, insetX, insetY, width, height, 0.0f, 0.0f);
    return true;
}

void CTextureSprite::Release()
{
    // The sprite is built on the texture, so it goes first.
    m_sprite.reset();
    if (m_texture)
        rkGraphics::GetInstance().ReleaseTexture(m_texture);
    // Makes a second Release, such as the destructor's, do nothing.
    m_texture = nullptr;
}

CMapImageFeature::CMapImageFeature(std::string fileName) : m_fileName(std::move(fileName))
{
}

CMapImageFeature::~CMapImageFeature() = default;

void CMapImageFeature::Init(CKernel*)
{
    m_picture.Load(m_fileName, m_insetX, m_insetY);
}

void CMapImageFeature::Release(CKernel*)
{
    m_picture.Release();
}

void CMapImageFeature::Render(CKernel* kernel)
{
    if (rkSprite* sprite = m_picture.Get()) {
        const float v = MapPixelRatio(kernel);
        sprite->DrawTransformed(v * x, v * y, 0.0f, v * m_scaleX, v * m_scaleY);
    }
}
