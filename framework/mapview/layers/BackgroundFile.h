#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A map's background file "map<id>.bin" ("map<id>_hd.bin" at double resolution): the picture's
// width and height in the file's pixels, then one int32 per tile of tileSize pixels, row by row
// (-1 sea, 0 or more a land tile of the page images, anything else empty). Little-endian.
struct CBackgroundFile {
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int32_t> tiles;

    // The file at the full path, or nothing, logged with the file's name, when it cannot be read or
    // its length is not the one its header asks for (checked before anything is allocated).
    [[nodiscard]] static std::optional<CBackgroundFile> Load(const std::string& path, int tileSize);
    [[nodiscard]] static std::optional<CBackgroundFile> Parse(const uint8_t* data, size_t size, int tileSize,
                                                              const std::string& name);
    std::vector<uint8_t> Serialize() const;
};
