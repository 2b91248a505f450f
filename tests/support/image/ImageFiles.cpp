/*
 * Builds PNG and WebP files in memory for tests. For a PNG, the samples are first packed from one
 * int each into the byte layout their bit depth asks for, then handed row by row to libpng, whose
 * output callback appends to a string. For WebP, libwebp's lossless encoder fills a buffer that is
 * copied into the result.
 */
#include "tests/support/image/ImageFiles.h"

#include <png.h>
#include <webp/encode.h>

#include <csetjmp>
#include <stdexcept>

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    // The io pointer is the output string that EncodePng passes to png_set_write_fn.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

int Channels(int colourType)
{
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    // Grey and palette images have one sample per pixel, the grey value or the palette index.
    default: return 1;
    }
}

// Packs samples into PNG rows: big-endian 16-bit, or several samples per byte below 8 bits.
std::vector<png_byte> PackRows(const PngPicture& picture)
{
    const int perRow = picture.width * Channels(picture.colourType);
    // A PNG row ends on a whole byte, so the bits are rounded up: 5 samples of 2 bits are 10 bits,
    // and (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (static_cast<size_t>(perRow) * picture.bitDepth + 7) / 8;
    std::vector<png_byte> rows(rowBytes * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        png_byte* row = &rows[y * rowBytes];
        for (int i = 0; i < perRow; ++i) {
            const int value = picture.samples[y * perRow + i];
            if (picture.bitDepth == 16) {
                row[2 * i] = static_cast<png_byte>(value >> 8);
                row[2 * i + 1] = static_cast<png_byte>(value & 0xFF);
            } else if (picture.bitDepth == 8) {
                row[i] = static_cast<png_byte>(value);
            } else {
                const int bit = i * picture.bitDepth;
                // The first sample takes the highest bits. At depth 2, sample 1 has bit = 2 and is
                // shifted by 8 - 2 - 2 = 4. This needs the rows to start as zeros and a value to
                // fit its depth, or it would run into its neighbours.
                row[bit / 8] |= static_cast<png_byte>(value << (8 - picture.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

} // namespace

std::string EncodePng(const PngPicture& picture)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> rows = PackRows(picture);
    // The picture needs at least one row, since the height is the divisor.
    const size_t rowBytes = rows.size() / picture.height;
    // libpng reports an error by jumping back to this point, where setjmp then answers nonzero;
    // the error leaves as an exception once the structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete last entry is left out: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < picture.paletteRgb.size(); i += 3)
        palette.push_back({picture.paletteRgb[i], picture.paletteRgb[i + 1], picture.paletteRgb[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    // The palette and its alpha have to be set before this call, which writes the chunks that
    // precede the pixels.
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, &rows[y * rowBytes]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeWebP(int width, int height, const std::vector<uint8_t>& pixels, bool alpha)
{
    uint8_t* output = nullptr;
    const size_t size = alpha ? WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output)
                              : WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &output);
    std::string out(reinterpret_cast<const char*>(output), size);
    // The buffer was allocated by libwebp, so it is copied above and given back through WebPFree.
    WebPFree(output);
    return out;
}
