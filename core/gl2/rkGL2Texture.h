#pragma once

#include "core/graphics/rkTexture.h"

#include <cstdint>

// A texture over OpenGL ES 2. Every draw that binds it samples linearly; textures whose sides are
// powers of two repeat, others clamp to their edges.
class rkGL2Texture : public rkTexture {
public:
    rkGL2Texture() = default;

    [[nodiscard]] bool InitWithData(const void* pixels, size_t byteCount, int format, int width, int height, float scale) override;
    [[nodiscard]] bool InitWithText(const char* text, const char* fontName, float fontSize, int alignment, float boxWidth,
                      float boxHeight) override;
    [[nodiscard]] bool UpdateData(const void* pixels, int x, int y, int w, int h) override;
    void Bind(int unit) override;

    uint32_t GetGLName() const { return m_name; }

protected:
    ~rkGL2Texture() override;

private:
    void DeleteName();

    uint32_t m_name = 0;
};
