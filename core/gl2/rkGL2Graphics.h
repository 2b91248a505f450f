#pragma once

#include "core/rkGraphics.h"
#include "utility/MathUtil.h"

#include <cstdint>

// The one graphics device, over OpenGL ES 2. Init needs a current GL context.
class rkGL2Graphics : public rkGraphics {
public:
    static rkGL2Graphics& GetInstance();

    void Init(int designWidth, int designHeight, int orientation, int deviceWidth, int deviceHeight, bool retina,
              bool tablet) override;
    int GetBitsPerPixel(int format) override;
    void BeginFrame() override;
    void SetCamera(const rkCamera& camera) override;
    void SetViewTransform(float x, float y, float sx, float sy) override;
    void SetClipRect(float x, float y, float w, float h) override;
    void SetLineWidth(float width) override;
    [[nodiscard]] rkTexture* CreateTexture() override;
    [[nodiscard]] rkShader* CreateShader(const std::string& name) override;
    [[nodiscard]] rkRenderTexture* CreateRenderTexture() override;
    using rkGraphics::CreateRenderTexture;
    void DrawPrimitives(const rkPrimitiveVertex* vertices, int count, int mode) override;
    void DrawMultiTexVertices(const rkTwoTexVertex* vertices, int count, int mode) override;
    void Flush() override;
    void ApplyBlendMode(int mode) override;
    void ApplyShader(rkShader* shader) override;

    const rkMat4& GetProjectionMatrix() const { return m_projection; }
    const rkMat4& GetModelViewMatrix() const { return m_modelView; }
    const rkMat4& GetModelViewProjectionMatrix() const { return m_modelViewProjection; }

private:
    rkGL2Graphics() = default;
    ~rkGL2Graphics() override;

    // Points attributes 0..count-1 at the bound buffer (position with positionSize floats, colour,
    // then two-float coordinates) and disables the others.
    void SetVertexLayout(int count, int positionSize, int stride);
    uint32_t DrawMode(int mode) const;

    rkMat4 m_projection{};
    rkMat4 m_modelView{};
    rkMat4 m_modelViewProjection{};
    uint32_t m_batchBuffer = 0;
    uint32_t m_twoTexBuffer = 0;
    uint32_t m_primitiveBuffer = 0;
    // Drawn for runs without a texture, so they show their vertex colours instead of sampling
    // whatever texture was bound last.
    rkTexture* m_whiteTexture = nullptr;
};
