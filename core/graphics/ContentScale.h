#pragma once

// The global screen scale factor: 2 when the platform shell turned on the high-resolution display
// on a screen whose scale is not 1, else 1. Set once before the kernel starts; texture, font, text
// and element loading read it ("@2x" files, line widths, system-font sizes).
extern float contentScale;
