#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "core/graphics/rkVertex.h"

#include <array>
#include <cstdint>

class rkShader;
class rkTexture;

// The picture of an image item: a rectangle of the atlas texture with an anchor, drawn as one quad
// through an affine matrix. The atlas holds the texture's reference.
class rkLibraryImage {
public:
    // The texture's size comes from the texture (1 x 1 without one); the anchor goes back to 0.
    void SetImage(rkTexture* texture, float x, float y, float w, float h);
    void SetAnchor(float x, float y);
    // Rewrites the vertex colours only when the colour changed.
    void SetColor(uint32_t color);
    // The corners (-ax, -ay), (w - ax, -ay), (w - ax, h - ay), (-ax, h - ay) through the matrix,
    // submitted to the draw batch with alpha blending.
    void DrawWithMatrix(const rkAffineTransform& matrix, float z);

    rkTexture* GetTexture() const { return m_texture; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetAnchorX() const { return m_anchorX; }
    float GetAnchorY() const { return m_anchorY; }

private:
    rkTexture* m_texture = nullptr;
    rkShader* m_shader = nullptr;
    float m_width = 0;
    float m_height = 0;
    float m_anchorX = 0;
    float m_anchorY = 0;
    // Top-left, top-right, bottom-right, bottom-left.
    std::array<rkBatchVertex, 4> m_vertices{};
    uint32_t m_color = 0xFFFFFFFFu;
};
