#include "tools/elementtool/ImageCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kSamples = 4;

float Channel(uint32_t color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

} // namespace

CImageCanvas::CImageCanvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, 0)
{
}

CImageCanvas::CImageCanvas(int width, int height, std::vector<uint32_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels))
{
    m_pixels.resize(static_cast<size_t>(width) * height, 0);
}

template <typename Inside>
void CImageCanvas::Paint(uint32_t color, float left, float top, float right, float bottom, Inside inside)
{
    // Only the pixels the shape's bounds touch are sampled: a large canvas takes small shapes too.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(right)) + 1);
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples))
                        ++hits;
            if (hits > 0)
                Blend(x, y, color, static_cast<float>(hits) / (kSamples * kSamples));
        }
}

void CImageCanvas::Blend(int x, int y, uint32_t color, float coverage)
{
    uint32_t& pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
    const float sourceAlpha = Channel(color, 24) * coverage;
    const float targetAlpha = Channel(pixel, 24);
    const float alpha = sourceAlpha + targetAlpha * (1 - sourceAlpha);
    uint32_t result = 0;
    if (alpha > 0) {
        for (int shift = 0; shift < 24; shift += 8) {
            const float value =
                (Channel(color, shift) * sourceAlpha + Channel(pixel, shift) * targetAlpha * (1 - sourceAlpha)) / alpha;
            result |= static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)) << shift;
        }
        result |= static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)) << 24;
    }
    pixel = result;
}

void CImageCanvas::FillRect(float x, float y, float w, float h, uint32_t color)
{
    Paint(color, x, y, x + w, y + h,
          [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void CImageCanvas::FillEllipse(float cx, float cy, float rx, float ry, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    Paint(color, cx - rx, cy - ry, cx + rx, cy + ry, [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

void CImageCanvas::FillRing(float cx, float cy, float rx, float ry, float width, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    const float irx = rx - width, iry = ry - width;
    Paint(color, cx - rx, cy - ry, cx + rx, cy + ry, [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        if (dx * dx + dy * dy > 1)
            return false;
        if (irx <= 0 || iry <= 0)
            return true;
        const float ix = (px - cx) / irx, iy = (py - cy) / iry;
        return ix * ix + iy * iy > 1;
    });
}

void CImageCanvas::FillPolygon(const std::vector<float>& points, uint32_t color)
{
    const size_t count = points.size() / 2;
    if (count < 3)
        return;
    float left = points[0], top = points[1], right = points[0], bottom = points[1];
    for (size_t i = 1; i < count; ++i) {
        left = std::min(left, points[2 * i]);
        right = std::max(right, points[2 * i]);
        top = std::min(top, points[2 * i + 1]);
        bottom = std::max(bottom, points[2 * i + 1]);
    }
    Paint(color, left, top, right, bottom, [&](float px, float py) {
        // Inside a convex polygon the point lies on the same side of every edge.
        int sign = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t j = (i + 1) % count;
            const float cross = (points[2 * j] - points[2 * i]) * (py - points[2 * i + 1]) -
                                (points[2 * j + 1] - points[2 * i + 1]) * (px - points[2 * i]);
            const int side = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
            if (side == 0)
                continue;
            if (sign == 0)
                sign = side;
            else if (side != sign)
                return false;
        }
        return true;
    });
}
