#pragma once

#include <cstdint>

// One cell of a map file (and of a battle file's cell block): three terrain layers with their
// image variants and decoration offsets, and the two edge masks. Stored as these 16 bytes.
struct MapCellRecord {
    static constexpr uint8_t EMPTY_TERRAIN = 63;
    static constexpr uint8_t NO_VARIANT = 255;

    uint8_t baseTerrain = 0;
    uint8_t baseVariant = NO_VARIANT;
    int8_t baseOffsetX = 0;
    int8_t baseOffsetY = 0;
    uint8_t overlayTerrain = EMPTY_TERRAIN;
    uint8_t overlayVariant = NO_VARIANT;
    int8_t overlayOffsetX = 0;
    int8_t overlayOffsetY = 0;
    uint8_t decorationTerrain = EMPTY_TERRAIN;
    uint8_t decorationVariant = NO_VARIANT;
    int8_t decorationOffsetX = 0;
    int8_t decorationOffsetY = 0;
    uint8_t reserved[2] = {0, 0};
    // Bit d: entering this cell across side d costs the crossing price.
    uint8_t landEdgeMask = 0;
    // Bit d: this sea cell cannot be entered across side d.
    uint8_t seaEdgeMask = 0;

    bool operator==(const MapCellRecord&) const = default;
};
static_assert(sizeof(MapCellRecord) == 16, "the cell record is stored byte for byte");
