/*
 * Draws a piece of a texture as one quad, as a triangle fan or as up to nine cells. The setters
 * prepare texture coordinates, colours and depth in four vertices; a quad draw then rewrites only
 * their positions and hands them to the shared device. Fans are built afresh on each call, while
 * the nine-slice vertices are a separate set, kept until the mode, destination or insets change.
 * Shader, texture and blend mode go to the device before any geometry. SetImage resets colours,
 * flips, depth, shader and blend mode, so those are set after it.
 */
#include "core/graphics/rkSprite.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
// Rim points of a sector lie this far out, so that chords of up to a quarter turn still cover
// the circle.
constexpr float kSectorRimFactor = 1.42f;
constexpr float kNineSliceTolerance = 0.001f;

// Index order of m_vertices, clockwise from the top left; SetRotatedCorners and DrawWithMatrix
// list their offsets in the same order.
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// Alpha is the top byte of the colour, so the value must already lie in 0 to 255.
void SetAlphaByte(rkBatchVertex& vertex, uint32_t alpha)
{
    vertex.color = (vertex.color & 0x00FFFFFF) | (alpha << 24);
}

} // namespace

rkSprite::rkSprite(rkTexture* texture, float x, float y, float w, float h, float anchorX, float anchorY)
{
    SetImage(texture, x, y, w, h, anchorX, anchorY);
}

rkSprite::rkSprite(rkTexture* texture, const rkSpriteRect& rect)
    : rkSprite(texture, rect.x, rect.y, rect.w, rect.h, rect.anchorX, rect.anchorY)
{
}

// Texture size and source rectangle must be stored before UpdateTexCoords divides one by the
// other; without a texture the size is 1, which avoids a division by zero.
void rkSprite::SetImage(rkTexture* texture, float x, float y, float w, float h, float anchorX, float anchorY)
{
    std::fill(std::begin(m_lastNineSlice), std::end(m_lastNineSlice), -10000.0f);
    m_textureWidth = texture ? static_cast<float>(texture->GetWidth()) : 1;
    m_textureHeight = texture ? static_cast<float>(texture->GetHeight()) : 1;
    m_texture = texture;
    m_shader = rkGraphics::GetInstance().GetStockShader(kShaderSpriteNormal);
    m_sourceX = x;
    m_sourceY = y;
    m_sourceWidth = w;
    m_sourceHeight = h;
    m_depth = 0;
    for (rkBatchVertex& vertex : m_vertices) {
        vertex.color = kVertexWhite;
        vertex.z = 0;
    }
    UpdateTexCoords();
    m_blendMode = kBlendAlpha;
    m_anchorX = anchorX;
    m_anchorY = anchorY;
    m_flipX = false;
    m_flipY = false;
    m_mirrorAnchor = false;
}

void rkSprite::AllocateNineSlice()
{
    if (m_nineSlice)
        return;
    m_nineSlice = std::make_unique<NineSliceVertices>();
    for (rkBatchVertex& vertex : *m_nineSlice)
        vertex = {0, 0, m_depth, kVertexWhite, 0, 0};
}

// Mode 0 frees the vertices; a later DrawNineSlice allocates them again, because it treats missing
// vertices as a change.
void rkSprite::SetNineSlice(int mode, float left, float right, float top, float bottom)
{
    m_nineSliceMode = mode;
    if (mode == 0) {
        m_nineSlice.reset();
        return;
    }
    AllocateNineSlice();
    m_insetLeft = left;
    m_insetRight = right;
    m_insetTop = top;
    m_insetBottom = bottom;
    // New insets must show at the next draw even when the destination stays.
    std::fill(std::begin(m_lastNineSlice), std::end(m_lastNineSlice), -10000.0f);
}

// Turns source units into texture coordinates: x 32 and w 64 in a 256 wide texture give u 0.125 to
// 0.375. The result is unflipped, so callers reapply the flips or clear their flags.
void rkSprite::UpdateTexCoords()
{
    const float left = m_sourceX / m_textureWidth;
    const float right = (m_sourceX + m_sourceWidth) / m_textureWidth;
    const float top = m_sourceY / m_textureHeight;
    const float bottom = (m_sourceY + m_sourceHeight) / m_textureHeight;
    m_vertices[kTopLeft].u = left;
    m_vertices[kTopLeft].v = top;
    m_vertices[kTopRight].u = right;
    m_vertices[kTopRight].v = top;
    m_vertices[kBottomRight].u = right;
    m_vertices[kBottomRight].v = bottom;
    m_vertices[kBottomLeft].u = left;
    m_vertices[kBottomLeft].v = bottom;
}

void rkSprite::SetSourceRect(float x, float y, float w, float h)
{
    m_sourceX = x;
    m_sourceY = y;
    m_sourceWidth = w;
    m_sourceHeight = h;
    UpdateTexCoords();
    // UpdateTexCoords has just undone the swaps, so the flags are cleared to make SetFlip see a
    // change and swap again.
    const bool flipX = std::exchange(m_flipX, false);
    const bool flipY = std::exchange(m_flipY, false);
    const bool mirror = std::exchange(m_mirrorAnchor, false);
    SetFlip(flipX, flipY, mirror);
}

void rkSprite::SetRect(const rkSpriteRect& rect)
{
    SetSourceRect(rect.x, rect.y, rect.w, rect.h);
    m_anchorX = rect.anchorX;
    m_anchorY = rect.anchorY;
}

void rkSprite::SetFlip(bool horizontal, bool vertical, bool mirrorAnchor)
{
    // The earlier mirroring is undone first, with the old flags, as it is its own inverse: anchor
    // 10 in a 64 wide source becomes 54, and 64 - 54 gives 10 again.
    if (m_mirrorAnchor) {
        if (m_flipX)
            m_anchorX = m_sourceWidth - m_anchorX;
        if (m_flipY)
            m_anchorY = m_sourceHeight - m_anchorY;
    }
    m_mirrorAnchor = mirrorAnchor;
    if (mirrorAnchor) {
        if (horizontal)
            m_anchorX = m_sourceWidth - m_anchorX;
        if (vertical)
            m_anchorY = m_sourceHeight - m_anchorY;
    }
    auto swapCoords = [this](int a, int b) {
        std::swap(m_vertices[a].u, m_vertices[b].u);
        std::swap(m_vertices[a].v, m_vertices[b].v);
    };
    // Swapping twice restores the coordinates, so a swap may happen only when the flag really
    // changes.
    if (horizontal != m_flipX) {
        swapCoords(kTopLeft, kTopRight);
        swapCoords(kBottomLeft, kBottomRight);
        m_flipX = horizontal;
    }
    if (vertical != m_flipY) {
        swapCoords(kTopLeft, kBottomLeft);
        swapCoords(kTopRight, kBottomRight);
        m_flipY = vertical;
    }
}

// Switching gray off restores the normal shader only if the gray one is in place, so some other
// shader survives; switching it on replaces whatever was set.
void rkSprite::SetGray(bool gray)
{
    const rkGraphics& device = rkGraphics::GetInstance();
    rkShader* grayShader = device.GetStockShader(kShaderSpriteGray);
    if (gray)
        m_shader = grayShader;
    else if (m_shader == grayShader)
        m_shader = device.GetStockShader(kShaderSpriteNormal);
}

void rkSprite::SetDepth(float z)
{
    if (z == m_depth)
        return;
    m_depth = z;
    for (rkBatchVertex& vertex : m_vertices)
        vertex.z = z;
    if (m_nineSlice)
        for (rkBatchVertex& vertex : *m_nineSlice)
            vertex.z = z;
}

// Indexes 0 to 3 follow Corner and colour one vertex of the plain quad; -1 colours all four and
// the nine-slice vertices, and other values do nothing.
void rkSprite::SetVertexColor(uint32_t color, int index)
{
    if (index >= 0 && index < 4) {
        m_vertices[index].color = color;
        return;
    }
    if (index != -1)
        return;
    for (rkBatchVertex& vertex : m_vertices)
        vertex.color = color;
    if (m_nineSlice)
        for (rkBatchVertex& vertex : *m_nineSlice)
            vertex.color = color;
}

// Unlike in SetVertexColor, any index outside 0 to 3 means all vertices. The scaled alpha is
// truncated, then clamped: 0.5 gives 127, while 1.5 gives 382 and so 255.
void rkSprite::SetAlpha(int index, float alpha)
{
    const uint32_t value = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha * 255), 0, 255));
    if (index >= 0 && index < 4) {
        SetAlphaByte(m_vertices[index], value);
        return;
    }
    for (rkBatchVertex& vertex : m_vertices)
        SetAlphaByte(vertex, value);
    if (m_nineSlice)
        for (rkBatchVertex& vertex : *m_nineSlice)
            SetAlphaByte(vertex, value);
}

void rkSprite::SetCorners(float left, float top, float right, float bottom)
{
    m_vertices[kTopLeft].x = left;
    m_vertices[kTopLeft].y = top;
    m_vertices[kTopRight].x = right;
    m_vertices[kTopRight].y = top;
    m_vertices[kBottomRight].x = right;
    m_vertices[kBottomRight].y = bottom;
    m_vertices[kBottomLeft].x = left;
    m_vertices[kBottomLeft].y = bottom;
}

// Turns the offsets about (x, y). As y grows downwards, a positive angle turns clockwise: at a
// quarter turn the offset (10, 0) becomes (0, 10).
void rkSprite::SetRotatedCorners(float x, float y, float angle, float left, float top, float right, float bottom)
{
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float offsets[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int corner = 0; corner < 4; ++corner) {
        const float dx = offsets[corner][0];
        const float dy = offsets[corner][1];
        m_vertices[corner].x = x + cosine * dx - sine * dy;
        m_vertices[corner].y = y + sine * dx + cosine * dy;
    }
}

void rkSprite::PrepareDevice() const
{
    rkGraphics& device = rkGraphics::GetInstance();
    device.SetShader(m_shader);
    device.SetTexture(m_texture);
    device.SetBlendMode(m_blendMode);
}

void rkSprite::SubmitQuad() const
{
    PrepareDevice();
    rkGraphics::GetInstance().AddQuad(m_vertices[kTopLeft], m_vertices[kTopRight], m_vertices[kBottomRight],
                                      m_vertices[kBottomLeft]);
}

void rkSprite::Draw(float x, float y)
{
    if (!m_texture)
        return;
    const float left = x - m_anchorX;
    const float top = y - m_anchorY;
    SetCorners(left, top, left + m_sourceWidth, top + m_sourceHeight);
    SubmitQuad();
}

// The anchor is subtracted unscaled, so it only shifts the rectangle: x 50, w 100 and anchor 10
// span 40 to 140.
void rkSprite::DrawStretched(float x, float y, float w, float h)
{
    SetCorners(x - m_anchorX, y - m_anchorY, x + w - m_anchorX, y + h - m_anchorY);
    SubmitQuad();
}

void rkSprite::DrawTransformed(float x, float y, float angle, float scaleX, float scaleY)
{
    if (!m_texture)
        return;
    // A zero scaleY means the same scale on both axes, which DrawRadial and DrawSector use for a
    // full turn.
    const float scaleV = scaleY != 0 ? scaleY : scaleX;
    const float left = -m_anchorX * scaleX;
    const float right = (m_sourceWidth - m_anchorX) * scaleX;
    const float top = -m_anchorY * scaleV;
    const float bottom = (m_sourceHeight - m_anchorY) * scaleV;
    if (angle == 0)
        SetCorners(x + left, y + top, x + right, y + bottom);
    else
        SetRotatedCorners(x, y, angle, left, top, right, bottom);
    SubmitQuad();
}

void rkSprite::DrawRotated(float x, float y, float scaleX, float scaleY, float angle, float pivotX, float pivotY)
{
    if (!m_texture)
        return;
    if (angle == 0) {
        // Without rotation the scaled quad keeps the centre of the unscaled one at (x, y), and
        // anchor and pivot play no part: x 100, width 40 and scale 2 span 80 to 160.
        const float centreX = x + m_sourceWidth / 2;
        const float centreY = y + m_sourceHeight / 2;
        const float halfWidth = m_sourceWidth * scaleX / 2;
        const float halfHeight = m_sourceHeight * scaleY / 2;
        SetCorners(centreX - halfWidth, centreY - halfHeight, centreX + halfWidth, centreY + halfHeight);
    } else {
        // The pivot is added to the centre and taken off each offset, so it chooses the point that
        // stays still during the turn.
        SetRotatedCorners(x + pivotX, y + pivotY, angle, -m_anchorX * scaleX - pivotX,
                          -m_anchorY * scaleY - pivotY, (m_sourceWidth - m_anchorX) * scaleX - pivotX,
                          (m_sourceHeight - m_anchorY) * scaleY - pivotY);
    }
    SubmitQuad();
}

void rkSprite::DrawWithMatrix(const rkAffineTransform& matrix)
{
    if (!m_texture)
        return;
    const float left = -m_anchorX;
    const float top = -m_anchorY;
    const float right = m_sourceWidth - m_anchorX;
    const float bottom = m_sourceHeight - m_anchorY;
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int corner = 0; corner < 4; ++corner) {
        const float cx = corners[corner][0];
        const float cy = corners[corner][1];
        // Corners are relative to the anchor, so the matrix's translation is where the anchor ends
        // up.
        m_vertices[corner].x = matrix.tx + matrix.a * cx + matrix.c * cy;
        m_vertices[corner].y = matrix.ty + matrix.b * cx + matrix.d * cy;
    }
    SubmitQuad();
}

// Fans take one colour for all their vertices, that of the top left corner.
rkBatchVertex rkSprite::FanVertex(float x, float y, float u, float v) const
{
    return {x, y, m_depth, m_vertices[kTopLeft].color, u, v};
}

// Shows the part of the image swept from straight up, as a fan about the centre. For a partial
// sweep (x, y) is the top left of the scaled rectangle, and scale must not be 0, since point
// divides by it.
void rkSprite::DrawRadial(float x, float y, float angle, float scale)
{
    if (angle <= 0)
        return;
    if (angle >= kTwoPi) {
        DrawTransformed(x, y, 0, scale, 0);
        return;
    }
    const float width = m_sourceWidth * scale;
    const float height = m_sourceHeight * scale;
    const float halfWidth = width / 2;
    const float halfHeight = height / 2;
    // A point of the scaled rectangle as a vertex whose coordinates fall in proportion inside the
    // source rectangle.
    auto point = [&](float px, float py) {
        return FanVertex(x + px, y + py, (m_sourceX + px / scale) / m_textureWidth,
                         (m_sourceY + py / scale) / m_textureHeight);
    };
    const rkBatchVertex centre = point(halfWidth, halfHeight);
    const rkBatchVertex topCentre = point(halfWidth, 0);
    const rkBatchVertex corners[4] = {point(0, 0), point(0, height), point(width, height), point(width, 0)};

    // Angles are measured from straight up, turning towards the left edge first.
    const float cornerAngle = std::atan2(halfWidth, halfHeight);
    // The angles at which the sweep passes each entry of corners: top left, bottom left, bottom
    // right, top right. In a square they are 45, 135, 225 and 315 degrees.
    const float cornerAngles[4] = {cornerAngle, std::numbers::pi_v<float> - cornerAngle,
                                   std::numbers::pi_v<float> + cornerAngle, kTwoPi - cornerAngle};
    int passed = 0;
    while (passed < 4 && angle > cornerAngles[passed])
        ++passed;

    const float dx = -std::sin(angle);
    const float dy = -std::cos(angle);
    // Distance from the centre to the rectangle's edge along the sweep direction, the nearer of
    // the two edges it heads for. A zero component never meets its edge and is skipped to avoid
    // dividing by zero.
    float reach = INFINITY;
    if (dx != 0)
        reach = std::min(reach, halfWidth / std::fabs(dx));
    if (dy != 0)
        reach = std::min(reach, halfHeight / std::fabs(dy));
    const rkBatchVertex end = point(halfWidth + dx * reach, halfHeight + dy * reach);

    PrepareDevice();
    rkGraphics& device = rkGraphics::GetInstance();
    // The last piece runs from the final corner passed, or from the top centre, to the end point.
    // At 180 degrees in a square two corners are passed: this triangle covers bottom left to
    // bottom centre, and two more cover the way from the top centre to the bottom left.
    device.AddTriangle(end, centre, passed == 0 ? topCentre : corners[passed - 1]);
    if (passed >= 1)
        device.AddTriangle(corners[0], centre, topCentre);
    for (int k = 2; k <= passed; ++k)
        device.AddTriangle(corners[k - 1], centre, corners[k - 2]);
}

// Draws a pie slice around the anchor, which lands on (x, y). Angles start at the right and grow
// clockwise; radius is in source units, and scale enlarges positions but not texture coordinates.
void rkSprite::DrawSector(float x, float y, float startAngle, float sweep, float radius, float scale)
{
    if (sweep <= 0)
        return;
    if (sweep >= kTwoPi) {
        DrawTransformed(x, y, 0, scale, 0);
        return;
    }
    const float anchorU = m_sourceX + m_anchorX;
    const float anchorV = m_sourceY + m_anchorY;
    // Halfway along a quarter-turn chord the distance from the centre is 1.42 times the cosine of
    // 45 degrees, about 1.004 radii. Texture coordinates reach out as far as the rim and can leave
    // the source rectangle.
    const float rim = kSectorRimFactor * radius;
    const rkBatchVertex centre = FanVertex(x, y, anchorU / m_textureWidth, anchorV / m_textureHeight);
    auto rimPoint = [&](float angle) {
        const float dx = rim * std::cos(angle);
        const float dy = rim * std::sin(angle);
        return FanVertex(x + dx * scale, y + dy * scale, (dx + anchorU) / m_textureWidth,
                         (dy + anchorV) / m_textureHeight);
    };

    PrepareDevice();
    rkGraphics& device = rkGraphics::GetInstance();
    const float end = startAngle + sweep;
    // The quarter turn at or before the start; floor keeps this true for negative angles. Start 30
    // and sweep 100 degrees give boundary 0 and the pieces 30 to 90 and 90 to 130.
    const float firstBoundary = std::floor(startAngle / kQuarterTurn) * kQuarterTurn;
    float current = startAngle;
    // Pieces end at quarter turns; a sweep needing a fifth piece stops after the fourth.
    for (int piece = 1; piece <= 4; ++piece) {
        const float next = std::min(firstBoundary + piece * kQuarterTurn, end);
        device.AddTriangle(rimPoint(current), centre, rimPoint(next));
        if (next >= end)
            break;
        current = next;
    }
}

// Fills the kept vertices for one destination and records it for DrawNineSlice's comparison. Only
// positions and texture coordinates are written; colour and depth stay as they were.
void rkSprite::BuildNineSlice(int mode, float x, float y, float w, float h)
{
    AllocateNineSlice();
    m_lastNineSlice[0] = x;
    m_lastNineSlice[1] = y;
    m_lastNineSlice[2] = w;
    m_lastNineSlice[3] = h;
    m_nineSliceMode = mode;

    const float x0 = x - m_insetLeft;
    const float y0 = y - m_insetTop;
    const float x1 = x + w + m_insetRight;
    const float y1 = y + h + m_insetBottom;
    // Cells are thirds of the source; where an axis is split, the outer ones keep their size and
    // the middle stretches: a source 30 wide drawn from 0 to 100 gives 0 to 10, 10 to 90 and 90 to
    // 100. The destination, insets included, must span at least two thirds of the source or the
    // outer cells overlap.
    const float cw = m_sourceWidth / 3;
    const float ch = m_sourceHeight / 3;
    const float sx = m_sourceX;
    const float sy = m_sourceY;
    const float sw = m_sourceWidth;
    const float sh = m_sourceHeight;

    // Spans of destination and source, one per third, or one for a whole axis.
    struct Span {
        float from = 0, to = 0, sourceFrom = 0, sourceTo = 0;
    };
    const Span columns[3] = {{x0, x0 + cw, sx, sx + cw}, {x0 + cw, x1 - cw, sx + cw, sx + sw - cw},
                             {x1 - cw, x1, sx + sw - cw, sx + sw}};
    const Span rows[3] = {{y0, y0 + ch, sy, sy + ch}, {y0 + ch, y1 - ch, sy + ch, sy + sh - ch},
                          {y1 - ch, y1, sy + sh - ch, sy + sh}};
    const Span naturalWidth = {x0, x0 + sw, sx, sx + sw};
    const Span naturalHeight = {y0, y0 + sh, sy, sy + sh};
    const Span fullWidth = {x0, x1, sx, sx + sw};
    const Span fullHeight = {y0, y1, sy, sy + sh};

    // One bit for each cell that put fills, so cells left from an earlier mode are not drawn.
    m_nineSlicePlaces = 0;
    auto put = [&](int place, const Span& column, const Span& row) {
        rkBatchVertex* quad = &(*m_nineSlice)[place * 4];
        const float left = column.sourceFrom / m_textureWidth;
        const float right = column.sourceTo / m_textureWidth;
        const float top = row.sourceFrom / m_textureHeight;
        const float bottom = row.sourceTo / m_textureHeight;
        const float positions[4][4] = {{column.from, row.from, left, top},
                                       {column.to, row.from, right, top},
                                       {column.to, row.to, right, bottom},
                                       {column.from, row.to, left, bottom}};
        for (int corner = 0; corner < 4; ++corner) {
            quad[corner].x = positions[corner][0];
            quad[corner].y = positions[corner][1];
            quad[corner].u = positions[corner][2];
            quad[corner].v = positions[corner][3];
        }
        m_nineSlicePlaces |= 1 << place;
    };
    switch (mode) {
    case kNineSliceNatural: put(0, naturalWidth, naturalHeight); break;
    case kNineSliceRow:
    case kNineSliceRowStretched:
        for (int i = 0; i < 3; ++i)
            put(i, columns[i], mode == kNineSliceRow ? naturalHeight : fullHeight);
        break;
    case kNineSliceColumn:
    case kNineSliceColumnStretched:
        for (int i = 0; i < 3; ++i)
            put(i, mode == kNineSliceColumn ? naturalWidth : fullWidth, rows[i]);
        break;
    case kNineSliceFrame:
    case kNineSliceGrid:
        // Cells count row by row from the top left, so place 4 is the centre, which the frame mode
        // leaves out.
        for (int place = 0; place < 9; ++place)
            if (mode == kNineSliceGrid || place != 4)
                put(place, columns[place % 3], rows[place / 3]);
        break;
    case kNineSliceStretched: put(0, fullWidth, fullHeight); break;
    default: break;
    }
}

void rkSprite::DrawNineSlice(int mode, float x, float y, float w, float h)
{
    if (!m_texture || mode < 0 || mode > kNineSliceStretched)
        return;
    const float rect[4] = {x, y, w, h};
    bool changed = mode != m_nineSliceMode || !m_nineSlice;
    // Compares with the destination last built, not last drawn, so slow movement adds up until it
    // passes the tolerance.
    for (int i = 0; i < 4 && !changed; ++i)
        changed = std::fabs(rect[i] - m_lastNineSlice[i]) > kNineSliceTolerance;
    if (changed)
        BuildNineSlice(mode, x, y, w, h);

    PrepareDevice();
    rkGraphics& device = rkGraphics::GetInstance();
    for (int place = 0; place < 9; ++place) {
        if (m_nineSlicePlaces & (1 << place)) {
            const rkBatchVertex* quad = &(*m_nineSlice)[place * 4];
            device.AddQuad(quad[0], quad[1], quad[2], quad[3]);
        }
    }
}
