#pragma once

// What the device's GL driver takes beyond plain OpenGL ES 2, read from its extension string.
// Texture loading consults it to decide which compressed data must be converted in software.
struct rkGraphicsCaps {
    bool bgra8888 = false;
    bool pvrtc = false;
    bool etc1 = false;
    bool compressedFamily4 = false;
    bool vertexArrayObject = false;
    bool compressedFamily5 = false;
    bool compressedFamily6 = false;

    bool AnyCompressed() const { return pvrtc || etc1 || compressedFamily4 || compressedFamily5 || compressedFamily6; }
};
