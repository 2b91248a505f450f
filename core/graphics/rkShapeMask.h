#pragma once

#include <cstdint>

// A hit-test mask: one byte per 4 x 4 block of design units, non-zero where the shape is. The
// bytes belong to the shape resource that holds the mask.
class rkShapeMask {
public:
    rkShapeMask(int width, int height, const uint8_t* bits) : m_width(width), m_height(height), m_bits(bits) {}

    // Whether the point (design units, from the mask's top-left corner) lies on the shape.
    bool HitTest(float x, float y) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    const uint8_t* m_bits = nullptr;
};
