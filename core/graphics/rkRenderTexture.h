#pragma once

#include "core/graphics/rkPixelFormat.h"

class rkTexture;

// An off-screen target: a texture drawn into between Begin and End. Begin and End leave the
// device's batch alone, so callers flush what they drew before End.
class rkRenderTexture {
public:
    rkRenderTexture() = default;
    // Releases the texture through the device.
    virtual ~rkRenderTexture();
    rkRenderTexture(const rkRenderTexture&) = delete;
    rkRenderTexture& operator=(const rkRenderTexture&) = delete;

    [[nodiscard]] virtual bool Init(int width, int height, int format);
    virtual void Begin();
    virtual void End();

    rkTexture* GetTexture() const { return m_texture; }
    int GetPixelFormat() const { return m_pixelFormat; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

protected:
    rkTexture* m_texture = nullptr;
    int m_pixelFormat = kPixelFormatRGBA8888;
    int m_width = 0;
    int m_height = 0;
};
