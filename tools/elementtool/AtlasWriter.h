#pragma once

#include "tools/elementtool/ElementDescription.h"

#include <cstdint>
#include <string>
#include <vector>

// Where each image landed on the atlas texture, in pixels.
struct CAtlasPlacement {
    int x = 0;
    int y = 0;
};

// Packs the images on shelves, tallest first, one pixel apart, on a texture 256 pixels wide (wider
// when an image needs it) and as tall as the next power of two.
class CAtlasWriter {
public:
    explicit CAtlasWriter(const std::vector<CAtlasImage>& images);

    int GetTextureWidth() const { return m_width; }
    int GetTextureHeight() const { return m_height; }
    const std::vector<CAtlasPlacement>& GetPlacements() const { return m_placements; }

    // <folder>/<name>.png and <folder>/<name>.xml: a "Texture" element naming the PNG and "Images"
    // with one "Image" per picture, named picture + ".png". False, logged, when a write fails.
    [[nodiscard]] bool Write(const std::string& folder, const std::string& name) const;

private:
    const std::vector<CAtlasImage>& m_images;
    std::vector<CAtlasPlacement> m_placements;
    int m_width = 0;
    int m_height = 0;
};

// Packed RGBA words (red in the lowest byte, straight alpha) as a PNG file, written atomically.
// False, logged, when it cannot be encoded or written.
[[nodiscard]] bool WritePngFile(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
