#pragma once

#include <string>

struct rkSysFontTextResult;

// Text in a platform font, for the engine's system-font textures (installed with
// SetSysFontRenderer at start-up). The font is looked up by the font file name's base name
// (folder and extension dropped) among the fonts fontconfig knows, then as a bundle file, and
// falls back to the system's sans-serif font. The text wraps within the box width at spaces (a
// word longer than the box breaks inside), lines are aligned by the low nibble of the alignment
// (1 right, 2 centre), and a box taller than the text places it by the high nibble (0 top,
// 2 middle, else bottom). Sizes in pixels; a box side of 0 is unbounded.
bool RenderSysFontText(const char* text, const char* fontFile, int fontSize, int boxWidth, int boxHeight,
                       int alignment, rkSysFontTextResult* result);

// The font file that a font file name stands for; empty when neither it nor the system font can
// be found.
std::string FindSysFontFile(const std::string& fontFile);

// A size that is 0, 1 or a power of two stays; any other becomes the next power of two.
int PadToPowerOfTwo(int size);
