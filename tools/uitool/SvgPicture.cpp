/*
 * Turns SVG text with named colours into pixels in three steps that the caller chains: the palette
 * text is parsed into a map, the map's colours replace the tokens in the SVG source, and librsvg
 * draws the result through Cairo. Each step returns nothing and sets the error text when it fails.
 * Tokens must be replaced before rendering, since the renderer knows nothing of the palette.
 */
#include "tools/uitool/SvgPicture.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

bool IsColourText(const std::string& text)
{
    // Seven characters are #rrggbb, nine are #rrggbbaa; the short #rgb form is refused.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    return text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

} // namespace

std::optional<CPalette> ReadPalette(const std::string& file, std::string& error)
{
    CPalette palette;
    std::istringstream lines(file);
    std::string line;
    // The number also advances on skipped lines, so an error names the line as an editor shows it.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos || line.rfind("# ", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string colour;
        std::string rest;
        fields >> name >> colour >> rest;
        if (name.empty() || !IsColourText(colour) || !rest.empty()) {
            error = "line " + std::to_string(number) + ": expected \"name #rrggbb\"";
            return std::nullopt;
        }
        // A name given twice keeps its later colour.
        palette[name] = colour;
    }
    return palette;
}

std::optional<std::string> ApplyPalette(const std::string& svg, const CPalette& palette, std::string& error)
{
    std::string result;
    std::string::size_type at = 0;
    while (true) {
        // Any opening brace counts as a token, even one in a CSS block or an XML comment of the
        // SVG.
        const std::string::size_type open = svg.find('{', at);
        if (open == std::string::npos)
            break;
        const std::string::size_type close = svg.find('}', open);
        if (close == std::string::npos) {
            error = "a colour token \"{\" is not closed";
            return std::nullopt;
        }
        const std::string name = svg.substr(open + 1, close - open - 1);
        const auto colour = palette.find(name);
        if (colour == palette.end()) {
            error = "colour \"" + name + "\" is not in the palette";
            return std::nullopt;
        }
        // Copies the text before the token, then the colour. The search goes on behind the closing
        // brace, so inserted text is not scanned again.
        result += svg.substr(at, open - at) + colour->second;
        at = close + 1;
    }
    return result + svg.substr(at);
}

namespace {

struct GObjectFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Cairo keeps premultiplied native-endian ARGB words; the atlas wants straight RGBA.
uint32_t StraightRgba(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    // A fully transparent pixel has no colour to recover, and the division below needs a non-zero
    // alpha.
    if (a == 0)
        return 0;
    const auto channel = [&](int shift) {
        const uint32_t premultiplied = (argb >> shift) & 0xFF;
        // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap keeps a channel larger than its alpha from spilling into the next byte.
        return std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a);
    };
    return channel(16) | channel(8) << 8 | channel(0) << 16 | a << 24;
}

} // namespace

std::optional<CRenderedPicture> RenderSvg(const std::string& svg, double scale, std::string& error)
{
    GError* failure = nullptr;
    std::unique_ptr<RsvgHandle, GObjectFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure));
    if (!handle) {
        error = failure ? failure->message : "not an SVG picture";
        if (failure)
            g_error_free(failure);
        return std::nullopt;
    }
    gdouble width = 0;
    gdouble height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width <= 0 || height <= 0) {
        error = "the picture needs a width and a height in pixels";
        return std::nullopt;
    }
    CRenderedPicture picture;
    // Rounded to whole pixels, while the viewport below keeps the exact size: 15 units at scale
    // 0.5 give 8 pixels and a viewport 7.5 wide.
    picture.width = static_cast<int>(std::lround(width * scale));
    picture.height = static_cast<int>(std::lround(height * scale));
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    // Declared after the surface so that it is destroyed first.
    std::unique_ptr<cairo_t, CairoFree> cairo(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, width * scale, height * scale};
    if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &failure)) {
        error = failure ? failure->message : "the picture does not render";
        if (failure)
            g_error_free(failure);
        return std::nullopt;
    }
    // Cairo requires a flush before the pixels are read directly, as drawing may still be pending.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows are stepped by the stride in bytes, which Cairo chooses and which may exceed four times
    // the width.
    const int stride = cairo_image_surface_get_stride(surface.get());
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = StraightRgba(row[x]);
    }
    return picture;
}
