/*
 * Looks a point up in the mask's bytes, stored row by row.
 */
#include "core/graphics/rkShapeMask.h"

bool rkShapeMask::HitTest(float x, float y) const
{
    // Checked before the casts, which would truncate -0.5 to 0 and test the first block.
    if (x < 0 || y < 0)
        return false;
    const int column = static_cast<int>(x) / 4;
    const int row = static_cast<int>(y) / 4;
    if (column >= m_width || row >= m_height)
        return false;
    return m_bits[row * m_width + column] != 0;
}
