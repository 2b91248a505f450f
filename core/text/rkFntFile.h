#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bitmap-font description file (".fnt", little-endian): glyph count (int32), line height in
// pixels (int32), then 12 bytes a glyph: code unit (uint16), x, y in the page (int16), width,
// height (uint8), anchor x, anchor y (int8), advance (uint8), one unused byte. The page image is
// the file's name with "png" in place of "fnt".
struct rkFntGlyph {
    uint16_t code = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t anchorX = 0;
    int8_t anchorY = 0;
    uint8_t advance = 0;
};

struct rkFntFile {
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kGlyphSize = 12;

    int32_t lineHeight = 0;
    std::vector<rkFntGlyph> glyphs;

    // False, with the reason in error, for a short file or a count that does not fit it.
    [[nodiscard]] bool Parse(const uint8_t* bytes, size_t size, std::string* error);
    std::vector<uint8_t> Serialize() const;
};
