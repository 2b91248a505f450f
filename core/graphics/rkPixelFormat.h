#pragma once

// The engine's pixel formats. The codes are stored in texture files' decoded data and passed
// between the loaders and the device, so they keep these values.
enum rkPixelFormat : int {
    kPixelFormatNone = -1,
    kPixelFormatBGRA8888 = 0,
    kPixelFormatRGBA8888 = 1,
    kPixelFormatRGB888 = 2,
    kPixelFormatRGB565 = 3,
    kPixelFormatA8 = 4,
    kPixelFormatL8 = 5,
    kPixelFormatLA88 = 6,
    kPixelFormatRGBA4444 = 7,
    kPixelFormatRGB5A1 = 8,
    kPixelFormatPVRTC4RGB = 9,
    kPixelFormatPVRTC4RGBA = 10,
    kPixelFormatPVRTC2RGB = 11,
    kPixelFormatPVRTC2RGBA = 12,
    // Formats without an upload: data in them must be converted (ETC1) or cannot become a texture.
    kPixelFormatETC1 = 13,
    kPixelFormatDDS = 16,
};

// Bits per pixel of a format that can be uploaded; 0 for one that cannot (ETC1, DDS, unknown).
int GetPixelFormatBits(int format);
bool IsPixelFormatCompressed(int format);
bool PixelFormatHasAlpha(int format);
