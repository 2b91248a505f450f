#pragma once

#include "core/graphics/rkRenderTexture.h"

#include <cstdint>

// A texture attached to a framebuffer object. End binds framebuffer 0 and the device's viewport
// again; the scissor box is then the whole device whatever the clip rectangle was.
class rkGL2RenderTexture : public rkRenderTexture {
public:
    rkGL2RenderTexture() = default;
    ~rkGL2RenderTexture() override;

    [[nodiscard]] bool Init(int width, int height, int format) override;
    void Begin() override;
    void End() override;

private:
    uint32_t m_framebuffer = 0;
};
