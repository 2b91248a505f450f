#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The style's colours by name: "name #rrggbb" (or #rrggbbaa) lines; blank lines and lines starting
// with "# " are skipped.
using CPalette = std::map<std::string, std::string>;
[[nodiscard]] std::optional<CPalette> ReadPalette(const std::string& file, std::string& error);

// An SVG source with "{name}" colour tokens replaced from the palette; nothing, with the reason,
// when a token names no colour.
[[nodiscard]] std::optional<std::string> ApplyPalette(const std::string& svg, const CPalette& palette,
                                                      std::string& error);

// A picture rendered from SVG text at a scale: packed RGBA (red in the lowest byte), straight
// alpha, rows top down.
struct CRenderedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
std::optional<CRenderedPicture> RenderSvg(const std::string& svg, double scale, std::string& error);
