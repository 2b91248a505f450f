#pragma once

#include <cstdint>
#include <vector>

// Text drawn with a platform font. The platform shell installs the renderer at start-up; without
// one, text textures cannot be made.
struct rkSysFontTextResult {
    // White text, premultiplied, on transparent black; rows top to bottom. The buffer's sides are
    // the text size rounded up to powers of two, with the text in its top-left corner.
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int textWidth = 0;
    int textHeight = 0;
};

// Sizes in pixels; a box side of 0 is unbounded. False when no font or drawing context is there.
using rkSysFontRenderer = bool (*)(const char* text, const char* fontFile, int fontSize, int boxWidth, int boxHeight,
                                   int alignment, rkSysFontTextResult* result);

void SetSysFontRenderer(rkSysFontRenderer renderer);
rkSysFontRenderer GetSysFontRenderer();
