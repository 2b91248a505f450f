/*
 * The defaults of a texture with no device behind it: the virtual uploads report failure and Bind
 * does nothing until a subclass overrides them, while the shared code forwards decoded image data
 * to InitWithData and records format and sizes.
 */
#include "core/graphics/rkTexture.h"

#include "core/graphics/rkTextureData.h"

bool rkTexture::InitWithData(const void*, size_t, int, int, int, float)
{
    return false;
}

bool rkTexture::InitWithText(const char*, const char*, float, int, float, float)
{
    return false;
}

bool rkTexture::UpdateData(const void*, int, int, int, int)
{
    return false;
}

void rkTexture::Bind(int) {}

bool rkTexture::InitWithTextureData(const rkTextureData* data)
{
    if (!data)
        return false;
    return InitWithData(data->GetPixels(), data->GetByteCount(), data->GetPixelFormat(), data->GetWidth(),
                        data->GetHeight(), data->GetScale());
}

bool rkTexture::HasPowerOfTwoSize(int width, int height)
{
    // Subtracting 1 and masking leaves 0 only for a power of two or 0: 64 & 63 is 0, but 96 & 95
    // is 64.
    return (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
}

void rkTexture::SetContents(int format, int width, int height, int contentWidth, int contentHeight, bool powerOfTwo)
{
    m_pixelFormat = format;
    m_width = width;
    m_height = height;
    m_contentWidth = contentWidth;
    m_contentHeight = contentHeight;
    m_powerOfTwo = powerOfTwo;
}

void rkTexture::SetSize(int width, int height, int contentWidth, int contentHeight)
{
    m_width = width;
    m_height = height;
    m_contentWidth = contentWidth;
    m_contentHeight = contentHeight;
}
