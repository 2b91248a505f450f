/*
 * Lays out pictures of different sizes on one texture and writes it as a PNG with an XML index of
 * their rectangles. The constructor does the whole layout and fixes the texture's size; Write only
 * reads the result. The pictures are held by reference, so they must outlive the writer and keep
 * their sizes. The PNG is written first, and when that fails the index is not touched.
 */
#include "tools/elementtool/AtlasWriter.h"

#include "utility/Log.h"
#include "utility/rkFile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr int kPadding = 1;
constexpr int kMinimumWidth = 256;

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

} // namespace

CAtlasWriter::CAtlasWriter(const std::vector<CAtlasImage>& images) : m_images(images), m_placements(images.size())
{
    int widest = 0;
    for (const CAtlasImage& image : images)
        widest = std::max(widest, image.canvas.GetWidth());
    // The padding is added before rounding, so a picture 256 wide asks for 257 and gets a texture
    // of 512. The width thus exceeds that of the widest picture, and each one fits on a shelf.
    m_width = std::max(kMinimumWidth, NextPowerOfTwo(widest + kPadding));

    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    // Only indices are sorted, which keeps m_placements parallel to the pictures. The stable sort
    // leaves equal heights in input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return images[a].canvas.GetHeight() > images[b].canvas.GetHeight();
    });
    int x = 0, y = 0, shelfHeight = 0;
    for (size_t index : order) {
        const CImageCanvas& canvas = images[index].canvas;
        // The padding to the right is not counted here: at width 256, a picture 100 wide still
        // fits at x = 156.
        if (x + canvas.GetWidth() > m_width) {
            x = 0;
            y += shelfHeight + kPadding;
            shelfHeight = 0;
        }
        m_placements[index] = {x, y};
        x += canvas.GetWidth() + kPadding;
        shelfHeight = std::max(shelfHeight, canvas.GetHeight());
    }
    // With no pictures the sum is 0; the 1 keeps the texture at least one pixel high.
    m_height = NextPowerOfTwo(std::max(1, y + shelfHeight));
}

bool CAtlasWriter::Write(const std::string& folder, const std::string& name) const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(m_width) * m_height, 0);
    for (size_t i = 0; i < m_images.size(); ++i) {
        const CImageCanvas& canvas = m_images[i].canvas;
        for (int row = 0; row < canvas.GetHeight(); ++row)
            std::copy_n(canvas.GetPixels().begin() + static_cast<size_t>(row) * canvas.GetWidth(), canvas.GetWidth(),
                        pixels.begin() + static_cast<size_t>(m_placements[i].y + row) * m_width + m_placements[i].x);
    }

    if (!WritePngFile(folder + "/" + name + ".png", pixels, m_width, m_height))
        return false;

    std::string xml = "<Texture name=\"" + name + ".png\"/>\n<Images>\n";
    for (size_t i = 0; i < m_images.size(); ++i) {
        const CAtlasImage& source = m_images[i];
        char line[512];
        std::snprintf(line, sizeof line, "  <Image name=\"%s.png\" x=\"%d\" y=\"%d\" w=\"%d\" h=\"%d\" refx=\"%g\" refy=\"%g\"/>\n",
                      source.name.c_str(), m_placements[i].x, m_placements[i].y, source.canvas.GetWidth(),
                      source.canvas.GetHeight(), source.refX, source.refY);
        xml += line;
    }
    xml += "</Images>\n";
    return WriteFileAtomically(folder + "/" + name + ".xml", xml.data(), xml.size());
}

bool WritePngFile(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed; the second call encodes into a buffer
    // of that size. The row stride of 0 means rows without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        LogError("%s: the picture cannot be encoded: %s", path.c_str(), image.message);
        return false;
    }
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        LogError("%s: the picture cannot be encoded: %s", path.c_str(), image.message);
        return false;
    }
    return WriteFileAtomically(path, png.data(), size);
}
