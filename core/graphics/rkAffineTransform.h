#pragma once

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct rkAffineTransform {
    float a = 0, b = 0, c = 0, d = 0, tx = 0, ty = 0;
};
