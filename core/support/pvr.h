#pragma once

#include <cstddef>
#include <cstdint>

// Software decoding of PVRTC (version 1) data for devices without the compressed format.
// Blocks are 8 bytes: 4 x 4 texels at 4 bits per pixel, 8 x 4 at 2 bits per pixel.

// Bytes of compressed data a width x height image reads. Images smaller than two blocks in a
// direction still read two, because every texel blends the four blocks around it.
size_t PvrtcDataSize(int width, int height, bool twoBitMode);

// True when the sizes can be decoded: both positive powers of two.
bool IsPvrtcSizeValid(int width, int height);

// Writes width x height RGBA8888 pixels (rows top to bottom) to output and returns the bytes of
// compressed data read. The caller checks the sizes with IsPvrtcSizeValid and provides
// PvrtcDataSize bytes.
size_t DecompressPVRTC(const uint8_t* compressed, int width, int height, uint8_t* output, bool twoBitMode);

// Index of block (XPos, YPos) in the data: the bits of both positions interleaved (y in the lower
// bit of each pair) over the smaller dimension, the remaining high bits of the longer one above.
uint32_t TwiddleUV(uint32_t YSize, uint32_t XSize, uint32_t YPos, uint32_t XPos);
