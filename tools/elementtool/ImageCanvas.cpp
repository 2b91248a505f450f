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

template <typename Inside> void CImageCanvas::Paint(uint32_t color, Inside inside)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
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
    Paint(color, [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void CImageCanvas::FillEllipse(float cx, float cy, float rx, float ry, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    Paint(color, [=](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

void CImageCanvas::FillRing(float cx, float cy, float rx, float ry, float width, uint32_t color)
{
    if (rx <= 0 || ry <= 0)
        return;
    const float irx = rx - width, iry = ry - width;
    Paint(color, [=](float px, float py) {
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
    Paint(color, [&](float px, float py) {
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
