#pragma once

#include <cstdint>
#include <vector>

// A picture painted from simple filled shapes, for the sample art of the element libraries. Pixels
// are packed RGBA words (red in the lowest byte) with straight alpha; shapes are blended over what
// is there, with edges smoothed by sampling each pixel at 4 x 4 points.
class CImageCanvas {
public:
    CImageCanvas(int width, int height);
    // A picture painted elsewhere: width x height packed RGBA words, straight alpha, rows top down.
    CImageCanvas(int width, int height, std::vector<uint32_t> pixels);

    void FillRect(float x, float y, float w, float h, uint32_t color);
    void FillEllipse(float cx, float cy, float rx, float ry, uint32_t color);
    // The band between the ellipse and the one `width` inside it.
    void FillRing(float cx, float cy, float rx, float ry, float width, uint32_t color);
    // A convex polygon of (x, y) pairs, in either winding.
    void FillPolygon(const std::vector<float>& points, uint32_t color);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<uint32_t>& GetPixels() const { return m_pixels; }

private:
    // Blends color over every pixel by the share of its sample points for which inside(x, y) holds.
    // Only pixels within the bounds are looked at.
    template <typename Inside>
    void Paint(uint32_t color, float left, float top, float right, float bottom, Inside inside);
    void Blend(int x, int y, uint32_t color, float coverage);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels;
};
