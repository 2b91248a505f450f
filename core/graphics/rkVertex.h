#pragma once

#include <cstdint>

// Vertex layouts the device uploads as they are. Colours are packed RGBA words (red in the lowest
// byte), which in memory read R, G, B, A: the colour attribute takes them as four normalised bytes.

// The colour that leaves a texture's own colours as they are.
constexpr uint32_t kVertexWhite = 0xFFFFFFFFu;

// A vertex of the draw batch (24 bytes).
struct rkBatchVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};

// A vertex with coordinates for texture units 0 and 1 (32 bytes).
struct rkTwoTexVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u0 = 0, v0 = 0;
    float u1 = 0, v1 = 0;
};

// An untextured vertex of lines and filled shapes (12 bytes).
struct rkPrimitiveVertex {
    float x = 0, y = 0;
    uint32_t color = 0;
};

static_assert(sizeof(rkBatchVertex) == 24);
static_assert(sizeof(rkTwoTexVertex) == 32);
static_assert(sizeof(rkPrimitiveVertex) == 12);
