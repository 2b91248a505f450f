#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Encodes test images in memory. Samples are rows top to bottom without padding; 16-bit samples
// are given as values 0-65535, one per element.
struct PngPicture {
    PngPicture(int width, int height, int colourType, int bitDepth, std::vector<int> samples,
            std::vector<uint8_t> paletteRgb = {}, std::vector<uint8_t> paletteAlpha = {})
        : width(width), height(height), colourType(colourType), bitDepth(bitDepth), samples(std::move(samples)),
          paletteRgb(std::move(paletteRgb)), paletteAlpha(std::move(paletteAlpha))
    {
    }

    int width = 0;
    int height = 0;
    int colourType = 6; // PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA
    int bitDepth = 8;
    std::vector<int> samples;
    std::vector<uint8_t> paletteRgb; // three bytes per entry
    std::vector<uint8_t> paletteAlpha; // the tRNS chunk of a palette image
};

std::string EncodePng(const PngPicture& picture);

// Lossless, so the decoded pixels equal these. Four bytes per pixel with alpha, three without.
std::string EncodeWebP(int width, int height, const std::vector<uint8_t>& pixels, bool alpha);
