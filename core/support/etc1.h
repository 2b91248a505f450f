#pragma once

#include <cstddef>
#include <cstdint>

// ETC1 (individual and differential modes, flip bit, eight modifier tables) and its 16-byte PKM
// container header.

constexpr size_t kEtc1BlockSize = 8;
constexpr size_t kPkmHeaderSize = 16;

// Decodes one block into a 4 x 4 tile of RGB888 texels, rows top to bottom.
void DecodeEtc1Block(const uint8_t* block, uint8_t* output);

// Bytes of ETC1 blocks a width x height image reads (whole blocks, row-major).
size_t Etc1DataSize(int width, int height);

// Decodes the blocks of a width x height image into output, whose rows are stride bytes apart.
// Pixel size 3 writes R, G, B; pixel size 2 writes little-endian RGB565. Texels of edge blocks
// outside the image are skipped. Returns 0, or -1 for another pixel size.
[[nodiscard]] int DecodeEtc1Image(const uint8_t* data, uint8_t* output, int width, int height, int pixelSize,
                                  int stride);

// The header reads "PKM 10", format 0, and extended sizes at most 3 above the original sizes.
bool IsValidPkmHeader(const uint8_t* header);
int GetPkmWidth(const uint8_t* header);
int GetPkmHeight(const uint8_t* header);
