#pragma once

#include "core/graphics/rkAffineTransform.h"
#include "core/graphics/rkVertex.h"

#include <array>
#include <memory>
#include <string>

class rkShader;
class rkTexture;

// A source rectangle and anchor within a rectangle record {x, y, w, h, anchor x, anchor y}.
struct rkSpriteRect {
    float x = 0, y = 0, w = 0, h = 0, anchorX = 0, anchorY = 0;
};

// How DrawNineSlice lays out the source rectangle, cut in thirds, over the destination.
enum rkNineSliceMode : int {
    kNineSliceNatural = 0,       // the whole source at its size
    kNineSliceRow = 1,           // left, stretched middle, right; the source's height
    kNineSliceRowStretched = 2,  // the same row over the destination's height
    kNineSliceColumn = 3,        // top, stretched middle, bottom; the source's width
    kNineSliceColumnStretched = 4,
    kNineSliceFrame = 5,         // the 3 x 3 grid without its centre
    kNineSliceGrid = 6,          // the full 3 x 3 grid
    kNineSliceStretched = 7,     // the whole source over the destination
};

// A textured quad cut from a texture: a source rectangle in design units, an anchor (the point of
// the source rectangle that lands on the draw position), four coloured vertices, a shader and a
// blend mode. Every draw writes the positions and submits to the draw batch; nothing is drawn at
// once. The sprite does not count its texture: whoever made it holds the texture's reference.
class rkSprite {
public:
    rkSprite(rkTexture* texture, float x, float y, float w, float h, float anchorX, float anchorY);
    rkSprite(rkTexture* texture, const rkSpriteRect& rect);
    rkSprite(const rkSprite&) = delete;
    rkSprite& operator=(const rkSprite&) = delete;

    // Starts over: white vertices at depth 0, the normal shader, alpha blending, no flips.
    void SetImage(rkTexture* texture, float x, float y, float w, float h, float anchorX, float anchorY);
    // Mode 0 drops the nine-slice vertices; the insets say how far the drawn area reaches beyond
    // the destination rectangle on each side.
    void SetNineSlice(int mode, float left, float right, float top, float bottom);
    // Keeps the flips.
    void SetSourceRect(float x, float y, float w, float h);
    void SetRect(const rkSpriteRect& rect);
    // With anchor mirroring on, a flipped axis mirrors the anchor inside the source rectangle too.
    void SetFlip(bool horizontal, bool vertical, bool mirrorAnchor);
    void SetGray(bool gray);
    void SetDepth(float z);
    // Index 0-3 (top-left, top-right, bottom-right, bottom-left) or -1 for every vertex.
    void SetVertexColor(uint32_t color, int index);
    // Alpha 0-1 into the alpha byte of one vertex (0-3) or, for any other index, of all of them.
    void SetAlpha(int index, float alpha);
    void SetShader(rkShader* shader) { m_shader = shader; }
    void SetBlendMode(int mode) { m_blendMode = mode; }
    void SetName(const std::string& name) { m_name = name; }

    void Draw(float x, float y);
    // Draws even without a texture: the quad then shows its vertex colours.
    void DrawStretched(float x, float y, float w, float h);
    // Scaled about the anchor and turned by the angle (radians); scaleY 0 means scaleX.
    void DrawTransformed(float x, float y, float angle, float scaleX, float scaleY);
    // Angle 0 scales about the rectangle's centre; otherwise the sprite turns about the pivot
    // (pivotX, pivotY) measured from (x, y).
    void DrawRotated(float x, float y, float scaleX, float scaleY, float angle, float pivotX, float pivotY);
    void DrawWithMatrix(const rkAffineTransform& matrix);
    // A clock wipe: the part swept from 12 o'clock towards the left edge by the angle. (x, y) is the
    // top-left corner of the scaled sprite.
    void DrawRadial(float x, float y, float angle, float scale);
    // A fan from (x, y), the anchor, over a circle of the radius, from the start angle through the
    // sweep.
    void DrawSector(float x, float y, float startAngle, float sweep, float radius, float scale);
    void DrawNineSlice(int mode, float x, float y, float w, float h);

    const std::string& GetName() const { return m_name; }
    rkTexture* GetTexture() const { return m_texture; }
    rkShader* GetShader() const { return m_shader; }
    int GetBlendMode() const { return m_blendMode; }
    float GetSourceWidth() const { return m_sourceWidth; }
    float GetSourceHeight() const { return m_sourceHeight; }
    float GetAnchorX() const { return m_anchorX; }
    float GetAnchorY() const { return m_anchorY; }
    float GetDepth() const { return m_depth; }
    const std::array<rkBatchVertex, 4>& GetVertices() const { return m_vertices; }
    bool IsFlippedX() const { return m_flipX; }
    bool IsFlippedY() const { return m_flipY; }

private:
    static constexpr int kNineSliceVertices = 36;
    using NineSliceVertices = std::array<rkBatchVertex, kNineSliceVertices>;

    void UpdateTexCoords();
    void SetCorners(float left, float top, float right, float bottom);
    // Each corner's offset (dx, dy) turned by the angle about (x, y).
    void SetRotatedCorners(float x, float y, float angle, float left, float top, float right, float bottom);
    // Sets shader, texture and blend mode on the device.
    void PrepareDevice() const;
    void SubmitQuad() const;
    rkBatchVertex FanVertex(float x, float y, float u, float v) const;
    void AllocateNineSlice();
    void BuildNineSlice(int mode, float x, float y, float w, float h);

    std::string m_name;
    rkTexture* m_texture = nullptr;
    rkShader* m_shader = nullptr;
    float m_sourceX = 0;
    float m_sourceY = 0;
    float m_sourceWidth = 0;
    float m_sourceHeight = 0;
    float m_depth = 0;
    float m_anchorX = 0;
    float m_anchorY = 0;
    float m_textureWidth = 1;
    float m_textureHeight = 1;
    int m_nineSliceMode = 0;
    std::array<rkBatchVertex, 4> m_vertices{};
    std::unique_ptr<NineSliceVertices> m_nineSlice;
    // Places of the grid (bit 0 top-left ... bit 8 bottom-right) the last build filled.
    int m_nineSlicePlaces = 0;
    float m_lastNineSlice[4] = {-10000, -10000, -10000, -10000};
    float m_insetLeft = 0;
    float m_insetRight = 0;
    float m_insetTop = 0;
    float m_insetBottom = 0;
    int m_blendMode = 2;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_mirrorAnchor = false;
};
