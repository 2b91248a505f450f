#pragma once

#include <array>
#include <cstdint>

// Packed colours are 32-bit RGBA words with red in the lowest byte and alpha in the highest;
// white is 0xFFFFFFFF.

// Entry i * 256 + j is floor(i * j / 255): one colour byte scaled by another.
const std::array<uint8_t, 256 * 256>& GetColorTable();

// Scales each byte of c1 by the matching byte of c2; c1 is changed in place and returned.
uint32_t MultiplyColor(uint32_t& c1, uint32_t c2);
