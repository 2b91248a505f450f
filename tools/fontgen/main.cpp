// hexmarch_fontgen: draws a bitmap font (".fnt" plus its PNG page) from an outline font file.
//
//   hexmarch_fontgen <font file> <pixel size> <outline pixels> <character set> <out.fnt>
//
// Character sets: "numbers" (fight numbers) and "labels" (map labels: ASCII and the Latin letters
// of our languages). Glyphs are white; with an outline they sit on a black border. The page is a
// power-of-two square big enough for the set, and the font's metrics are those the engine's
// outline fonts use, so a bitmap font lines up with an outline font of the same size.

#include "core/text/rkFntFile.h"
#include "core/text/rkFreeType.h"
#include "core/text/rkGlyphPacker.h"
#include "utility/rkFile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::u16string CharacterSet(const std::string& name)
{
    if (name == "numbers")
        return u" 0123456789+-%x/";
    if (name == "labels") {
        std::u16string set;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            set.push_back(c);
        for (char16_t c = 0xC0; c <= 0xFF; ++c)
            set.push_back(c);
        set += u"\u011E\u011F\u0130\u0131\u015E\u015F\u0152\u0153";
        return set;
    }
    return {};
}

struct Page {
    int size = 0;
    std::vector<uint8_t> rgba;
};

void WritePng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool EncodePng(const Page& page, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WritePng, nullptr);
    png_set_IHDR(png, info, page.size, page.size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(page.size);
    for (int y = 0; y < page.size; ++y)
        rows[y] = const_cast<png_bytep>(page.rgba.data() + static_cast<size_t>(y) * page.size * 4);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// White glyph coverage over a black border: colour from the glyph, alpha from whichever covers more.
void Blit(const rkGlyphBitmap& bitmap, int x, int y, Page* page)
{
    for (int row = 0; row < bitmap.height; ++row) {
        for (int column = 0; column < bitmap.width; ++column) {
            const uint8_t* source = &bitmap.pixels[(static_cast<size_t>(row) * bitmap.width + column) * bitmap.channels];
            const uint8_t glyph = bitmap.channels == 2 ? source[1] : source[0];
            const uint8_t border = bitmap.channels == 2 ? source[0] : 0;
            uint8_t* to = &page->rgba[(static_cast<size_t>(y + row) * page->size + x + column) * 4];
            to[0] = to[1] = to[2] = glyph;
            to[3] = std::max(glyph, border);
        }
    }
}

bool Fits(int value, int low, int high)
{
    return value >= low && value <= high;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "hexmarch_fontgen: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return Fail("usage: hexmarch_fontgen <font file> <pixel size> <outline pixels> <numbers|labels> <out.fnt>");
    const std::string fontPath = argv[1];
    const int size = std::atoi(argv[2]);
    const int outline = std::atoi(argv[3]);
    const std::u16string characters = CharacterSet(argv[4]);
    const std::string output = argv[5];
    if (size <= 0 || size > 100 || outline < 0 || outline > 8)
        return Fail("the size must be 1-100 pixels and the outline 0-8");
    if (characters.empty())
        return Fail(std::string("unknown character set ") + argv[4]);
    if (output.size() < 5 || output.compare(output.size() - 4, 4, ".fnt") != 0)
        return Fail("the output must be a .fnt file");

    std::ifstream input(fontPath, std::ios::binary);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(input),
                                                              std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof())
        return Fail("cannot read " + fontPath);
    auto face = rkFreeTypeFace::Open(bytes, fontPath);
    if (!face || !face->SelectCharMap() || FT_Set_Char_Size(face->Get(), size * 64, size * 64, 72, 72) != 0)
        return Fail("cannot open " + fontPath + " at size " + std::to_string(size));
    std::unique_ptr<rkFreeTypeStroker> stroker;
    if (outline > 0 && !(stroker = rkFreeTypeStroker::Create(static_cast<float>(outline))))
        return Fail("cannot make the outline stroker");

    const FT_Size_Metrics& metrics = face->Get()->size->metrics;
    const int lineHeight = static_cast<int>(metrics.height >> 6) + 2 * outline;
    const int ascender = static_cast<int>(metrics.ascender >> 6);

    std::vector<rkGlyphBitmap> bitmaps(characters.size());
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!RenderGlyphBitmap(face->Get(), stroker ? stroker->Get() : nullptr, characters[i], &bitmaps[i]))
            return Fail("the font has no glyph for U+" + std::to_string(characters[i]));
    }

    // The smallest square page that holds every glyph on one page.
    for (int pageSize = 64; pageSize <= 2048; pageSize *= 2) {
        rkGlyphPacker packer(lineHeight, pageSize);
        rkFntFile file;
        file.lineHeight = lineHeight;
        bool fits = true;
        std::vector<rkGlyphPacker::Placement> cells(characters.size());
        for (size_t i = 0; i < characters.size() && fits; ++i) {
            const rkGlyphBitmap& bitmap = bitmaps[i];
            rkFntGlyph glyph;
            glyph.code = characters[i];
            glyph.advance = static_cast<uint8_t>(std::clamp(bitmap.advance, 0, 255));
            if (bitmap.width > 0 && bitmap.height > 0) {
                cells[i] = packer.Place(bitmap.width + 2, bitmap.height + 2);
                const int top = outline > 0 ? bitmap.top - outline : bitmap.top;
                const int anchorX = 1 - bitmap.left;
                const int anchorY = top - ascender + 1;
                fits = !cells[i].newPage && cells[i].width == bitmap.width + 2 && cells[i].height == bitmap.height + 2 &&
                       Fits(anchorX, -128, 127) && Fits(anchorY, -128, 127) && cells[i].width < 256 &&
                       cells[i].height < 256;
                glyph.x = static_cast<int16_t>(cells[i].x);
                glyph.y = static_cast<int16_t>(cells[i].y);
                glyph.width = static_cast<uint8_t>(cells[i].width);
                glyph.height = static_cast<uint8_t>(cells[i].height);
                glyph.anchorX = static_cast<int8_t>(anchorX);
                glyph.anchorY = static_cast<int8_t>(anchorY);
            } else {
                packer.SkipBlank();
            }
            file.glyphs.push_back(glyph);
        }
        if (!fits)
            continue;

        Page page;
        page.size = pageSize;
        page.rgba.assign(static_cast<size_t>(pageSize) * pageSize * 4, 0);
        for (size_t i = 0; i < characters.size(); ++i) {
            if (bitmaps[i].width > 0 && bitmaps[i].height > 0)
                Blit(bitmaps[i], cells[i].x + 1, cells[i].y + 1, &page);
        }
        std::vector<uint8_t> png;
        if (!EncodePng(page, &png))
            return Fail("cannot encode the page");
        const std::vector<uint8_t> fnt = file.Serialize();
        const std::string pngPath = output.substr(0, output.size() - 3) + "png";
        if (!WriteFileAtomically(output, fnt.data(), fnt.size()) ||
            !WriteFileAtomically(pngPath, png.data(), png.size()))
            return Fail("cannot write " + output + " or its page");
        return 0;
    }
    return Fail("the glyphs do not fit on a 2048 x 2048 page");
}
