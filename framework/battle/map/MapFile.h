#pragma once

#include "framework/battle/map/MapCellRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A battle map file: a 16-byte header (magic "QORV", version 4, columns, rows; little-endian
// int32s), one cell record per cell row after row, then one int16 city link per cell (the id of
// the city area the cell belongs to; -1 or an id out of range for none).
struct CMapFile {
    static constexpr uint32_t MAGIC = 0x56524F51;
    static constexpr int32_t VERSION = 4;
    static constexpr size_t HEADER_SIZE = 16;
    static constexpr size_t BYTES_PER_CELL = sizeof(MapCellRecord) + sizeof(int16_t);
    // City links are int16 ids, so a grid beyond 32767 cells could not link its far cells; no
    // map comes near that, and the limit bounds what a damaged header can make us allocate.
    static constexpr int MAX_SIDE = 1024;
    static constexpr int MAX_CELLS = 32767;

    int columns = 0;
    int rows = 0;
    std::vector<MapCellRecord> cells;
    std::vector<int16_t> cityLinks;

    // A grid of empty cells without city links.
    static CMapFile MakeEmpty(int columns, int rows);

    // The map in the bytes, or nothing (with the reason logged under the name) for a wrong magic
    // or version, a size outside the limits, or a length other than the header's grid needs.
    [[nodiscard]] static std::optional<CMapFile> Parse(const uint8_t* data, size_t size, const std::string& name);
    // The whole file read and parsed; nothing when it cannot be read.
    [[nodiscard]] static std::optional<CMapFile> Load(const std::string& path);

    std::vector<uint8_t> Serialize() const;
    // Written atomically; false (logged) when the write fails.
    [[nodiscard]] bool Save(const std::string& path) const;

    static bool IsValidSize(int columns, int rows);
};
