#pragma once

#include "core/gl2/rkGL2OffscreenContext.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kGLTestFrameSize = 64;

// The program's one offscreen context, 64 x 64, with the GL device initialised over a design area
// of the same size (one design unit per pixel) and the file lookup reading the build's bundle.
// Null when no context can be made.
rkGL2OffscreenContext* SharedGLContext();

// Installs the file lookup over the build's bundle again, dropping added search paths.
void InstallTestBundle();

// Writes the frame to $HEXMARCH_FRAME_DIR/<name>.png when that variable is set, so what a test
// drew can be looked at.
void SaveFrame(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height);

// The RGBA bytes of one pixel of a frame read back by the context.
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};
Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);
