/*
 * Gives the off-screen target inert defaults: Init always fails, so a usable target overrides it.
 */
#include "core/graphics/rkRenderTexture.h"

#include "core/graphics/rkGraphics.h"

rkRenderTexture::~rkRenderTexture()
{
    rkGraphics::GetInstance().ReleaseTexture(m_texture);
}

bool rkRenderTexture::Init(int, int, int)
{
    return false;
}

void rkRenderTexture::Begin() {}

void rkRenderTexture::End() {}
