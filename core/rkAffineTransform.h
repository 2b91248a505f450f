#pragma once

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct rkAffineTransform {
    float a, b, c, d, tx, ty;
};
