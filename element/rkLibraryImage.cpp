/*
 * Keeps four vertices ready for one atlas rectangle and submits them as a quad. SetImage fixes the
 * texture coordinates and resets anchor and colour, so SetAnchor and SetColor belong after it.
 * Positions are computed afresh in each draw, which lets the same picture be drawn under different
 * matrices.
 */
#include "element/rkLibraryImage.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"

void rkLibraryImage::SetImage(rkTexture* texture, float x, float y, float w, float h)
{
    // A size of 1 keeps the divisions below valid without a texture; the coordinates then simply
    // stay in pixels.
    const float textureWidth = texture ? static_cast<float>(texture->GetWidth()) : 1;
    const float textureHeight = texture ? static_cast<float>(texture->GetHeight()) : 1;
    m_texture = texture;
    m_shader = rkGraphics::GetInstance().GetStockShader(kShaderSpriteNormal);
    m_width = w;
    m_height = h;
    m_anchorX = 0;
    m_anchorY = 0;
    // Pixels become fractions of the texture: x 64 and w 32 on a texture 256 wide give left 0.25
    // and right 0.375.
    const float left = x / textureWidth, right = (x + w) / textureWidth;
    const float top = y / textureHeight, bottom = (y + h) / textureHeight;
    m_color = 0xFFFFFFFFu;
    m_vertices[0] = {0, 0, 0, m_color, left, top};
    m_vertices[1] = {0, 0, 0, m_color, right, top};
    m_vertices[2] = {0, 0, 0, m_color, right, bottom};
    m_vertices[3] = {0, 0, 0, m_color, left, bottom};
}

void rkLibraryImage::SetAnchor(float x, float y)
{
    m_anchorX = x;
    m_anchorY = y;
}

void rkLibraryImage::SetColor(uint32_t color)
{
    // This shortcut holds only while m_color matches all four vertices, so code that writes vertex
    // colours must update both.
    if (color == m_color)
        return;
    m_color = color;
    for (rkBatchVertex& vertex : m_vertices)
        vertex.color = color;
}

void rkLibraryImage::DrawWithMatrix(const rkAffineTransform& matrix, float z)
{
    // Subtracting the anchor makes it the local origin, so it lands on the matrix's translation.
    // Width 40 with anchor 10 spans x from -10 to 30.
    const float corners[4][2] = {{-m_anchorX, -m_anchorY},
                                 {m_width - m_anchorX, -m_anchorY},
                                 {m_width - m_anchorX, m_height - m_anchorY},
                                 {-m_anchorX, m_height - m_anchorY}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        m_vertices[i].x = matrix.a * x + matrix.c * y + matrix.tx;
        m_vertices[i].y = matrix.b * x + matrix.d * y + matrix.ty;
        m_vertices[i].z = z;
    }
    rkGraphics& device = rkGraphics::GetInstance();
    // The device is shared, so shader, texture and blend mode are set for each quad before it is
    // added.
    device.SetShader(m_shader);
    device.SetTexture(m_texture);
    device.SetBlendMode(kBlendAlpha);
    device.AddQuad(m_vertices[0], m_vertices[1], m_vertices[2], m_vertices[3]);
}
