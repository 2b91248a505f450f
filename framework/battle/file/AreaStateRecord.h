#pragma once

#include <cstddef>
#include <cstdint>

// The changeable state of one area in battle files and battle saves: 12 bytes, little-endian.
// Only areas that have state are written.
struct AreaStateRecord {
    static constexpr size_t SIZE = 12;

    uint16_t areaId = 0;
    int16_t cityNameIndex = 0;
    uint8_t marker = 0;
    int8_t occupationTrigger = 0;
    // Packed into one byte: bits 0-1 the level, bits 2-7 the country.
    uint8_t fireLevel = 0;
    uint8_t fireCountry = 0;
    uint8_t fireTurns = 0;
    uint8_t fortificationId = 0;
    int8_t buildingOffsetX = 0;
    int8_t seaSite = 0;
    int8_t buildingOffsetY = 0;

    void Write(uint8_t* out) const;
    static AreaStateRecord Read(const uint8_t* in);

    bool operator==(const AreaStateRecord&) const = default;
};
