/*
 * Turns a text into an RGBA image drawn with a font found through fontconfig or in the bundle.
 * RenderSysFontText finds and opens the font, wraps the text, measures the lines, draws them into
 * a tight image and copies that into one with power-of-two sides. The Rasterizer supplies the
 * advances for both wrapping and measuring, so the two agree. The list of installed fonts is built
 * once and shared by later calls.
 */
#include "platform/linux/sysfont/rkSysFontRasterizer.h"

#include "core/text/SysFontText.h"
#include "core/text/rkFreeType.h"
#include "core/text/rkTextWrapper.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/rkFileUtils.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr const char* kBundledSystemFont = "font/DejaVuSans.ttf";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string BaseName(const std::string& path)
{
    std::string directory;
    std::string base;
    std::string extension;
    SplitPath(path, directory, base, extension);
    return base;
}

// Every font fontconfig knows, by its lower-cased family, full name, PostScript name and file base
// name; the first font of a name wins.
const std::map<std::string, std::string>& InstalledFonts()
{
    // Built on the first call and kept, so a font installed while the game runs is not found by
    // name until the next start.
    static const std::map<std::string, std::string> fonts = [] {
        std::map<std::string, std::string> byName;
        if (!FcInit())
            return byName;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            const std::string path = reinterpret_cast<const char*>(file);
            // try_emplace leaves an existing name alone. Within one font the file base name goes
            // in first, then the PostScript name, the full name and the family.
            byName.try_emplace(Lower(BaseName(path)), path);
            for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY}) {
                FcChar8* name = nullptr;
                if (FcPatternGetString(set->fonts[i], object, 0, &name) == FcResultMatch)
                    byName.try_emplace(Lower(reinterpret_cast<const char*>(name)), path);
            }
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return byName;
    }();
    return fonts;
}

std::string SystemSansSerif()
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // FcFontMatch expects a pattern that has been through both substitutions; they apply the
    // user's configuration and fill in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The file text belongs to match, so it is copied into path before match is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

std::string BundlePath(const std::string& name)
{
    rkFileUtils* files = rkFileUtils::GetInstance();
    return files && !name.empty() ? files->GetFullPath(name) : std::string();
}

// Measures and draws with a face it does not own, which must outlive it. The pixel size must be
// set before first use, because the stored advances hold for one size.
class Rasterizer {
public:
    explicit Rasterizer(FT_Face face) : m_face(face) {}

    float Advance(char16_t code)
    {
        auto found = m_advances.find(code);
        if (found != m_advances.end())
            return found->second;
        // FreeType gives advances in 64ths of a pixel and the shift drops the fraction: 650
        // becomes 10. A character that does not load is stored with advance 0.
        const float advance =
            FT_Load_Char(m_face, code, FT_LOAD_NO_AUTOHINT) == 0 ? static_cast<float>(m_face->glyph->advance.x >> 6) : 0;
        m_advances[code] = advance;
        return advance;
    }

    int LineWidth(std::u16string_view line)
    {
        float width = 0;
        for (char16_t code : line)
            width += Advance(code);
        return static_cast<int>(width + 0.999f);
    }

    // Draws one line with its pen at (x, baseline) as premultiplied white into rows of width W.
    void DrawLine(std::u16string_view line, int x, int baseline, int width, int height, std::vector<uint8_t>& rgba)
    {
        rkGlyphBitmap bitmap;
        for (char16_t code : line) {
            RenderGlyphBitmap(m_face, nullptr, code, &bitmap);
            const int left = x + bitmap.left;
            // bitmap.top is the distance from the baseline up to the first row: with the baseline
            // at 20 and a top of 15, drawing starts at row 5.
            const int top = baseline - bitmap.top;
            for (int row = 0; row < bitmap.height; ++row) {
                const int y = top + row;
                if (y < 0 || y >= height)
                    continue;
                for (int column = 0; column < bitmap.width; ++column) {
                    const int px = left + column;
                    if (px < 0 || px >= width)
                        continue;
                    uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + px) * 4];
                    // The larger coverage wins where neighbouring glyphs overlap, so the empty
                    // edge of one does not erase the other.
                    const uint8_t coverage = std::max(pixel[3], bitmap.pixels[static_cast<size_t>(row) * bitmap.width + column]);
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = coverage;
                }
            }
            x += bitmap.advance;
        }
    }

private:
    FT_Face m_face = nullptr;
    std::map<char16_t, float> m_advances;
};

// The views point into text, which must outlive them. There is one line more than there are line
// breaks, so an empty text still gives one empty line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos)
            return lines;
        start = end + 1;
    }
}

} // namespace

int PadToPowerOfTwo(int size)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves 0. For 12, 12 & 11 is
    // 8, and the loop then climbs 1, 2, 4, 8, 16.
    if (size <= 1 || (size & (size - 1)) == 0)
        return size;
    int padded = 1;
    while (padded < size)
        padded <<= 1;
    return padded;
}

std::string FindSysFontFile(const std::string& fontFile)
{
    const std::string base = Lower(BaseName(fontFile));
    // An empty name skips both lookups and goes straight to the system font.
    if (!base.empty()) {
        const auto& installed = InstalledFonts();
        auto found = installed.find(base);
        if (found != installed.end())
            return found->second;
        std::string bundled = BundlePath(fontFile);
        if (!bundled.empty())
            return bundled;
    }
    std::string system = SystemSansSerif();
    // The bundled font is the last resort, for when fontconfig offers no file.
    return system.empty() ? BundlePath(kBundledSystemFont) : system;
}

bool RenderSysFontText(const char* text, const char* fontFile, int fontSize, int boxWidth, int boxHeight,
                       int alignment, rkSysFontTextResult* result)
{
    if (!text || !result || fontSize <= 0)
        return false;
    const std::string path = FindSysFontFile(fontFile ? fontFile : "");
    std::unique_ptr<rkFreeTypeFace> face;
    if (!path.empty())
        face = rkFreeTypeFace::Open(rkFontFileCache::Get(path), path);
    // The order matters: the size can be set only on an open face, and the advances and metrics
    // below depend on it.
    if (!face || !face->SelectCharMap() || FT_Set_Pixel_Sizes(face->Get(), 0, static_cast<FT_UInt>(fontSize)) != 0) {
        LogError("system font \"%s\": no usable font file", fontFile ? fontFile : "");
        return false;
    }

    // UTF-16 never needs more units than UTF-8 needs bytes, so the byte count plus a terminator is
    // enough. The view made below ends at the first zero unit.
    std::vector<char16_t> units(std::strlen(text) + 1);
    Utf8ToUtf16(text, units.data(), units.size() * sizeof(char16_t));
    Rasterizer rasterizer(face->Get());
    const rkTextWrapper wrapper([&rasterizer](char16_t code) { return rasterizer.Advance(code); }, 0);
    // Without a box width the limit is so large that in practice only the text's own line breaks
    // divide it.
    const float wrapWidth = boxWidth > 0 ? static_cast<float>(boxWidth) : 2147483647.0f;
    const std::u16string wrapped = wrapper.Wrap(std::u16string_view(units.data()), wrapWidth);
    const std::vector<std::u16string_view> lines = SplitLines(wrapped);

    const FT_Size_Metrics& metrics = face->Get()->size->metrics;
    // Metrics are in 64ths of a pixel; adding 63 before the shift rounds up, so 1000 gives 16
    // rather than 15.
    const int lineHeight = static_cast<int>((metrics.height + 63) >> 6);
    const int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    std::vector<int> widths;
    int textWidth = 0;
    for (std::u16string_view line : lines) {
        widths.push_back(rasterizer.LineWidth(line));
        textWidth = std::max(textWidth, widths.back());
    }
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    // The box enlarges the image but never crops it: in a box 100 wide, a text of 80 gives 100 and
    // a text of 130 gives 130.
    const int width = boxWidth > 0 && textWidth < boxWidth ? boxWidth : textWidth;
    const int height = boxHeight > 0 && textHeight < boxHeight ? boxHeight : textHeight;

    // An alignment of 0x21 splits into 2 here, for the middle, and 1 in the switch below, for the
    // right.
    const int vertical = (alignment >> 4) & 0x0F;
    int offset = 0;
    // With a height of 100 and a text of 40, the middle starts at 30 and the bottom at 60.
    if (height > textHeight && vertical != 0)
        offset = vertical == 2 ? (height - textHeight) / 2 : height - textHeight;

    std::vector<uint8_t> drawing(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = 0;
        switch (alignment & 0x0F) {
        case 1:
            x = width - widths[i];
            break;
        case 2:
            x = (width - widths[i]) / 2;
            break;
        default:
            break;
        }
        // DrawLine wants the baseline, so the ascender is added to the top of the line.
        rasterizer.DrawLine(lines[i], x, offset + static_cast<int>(i) * lineHeight + ascender, width, height, drawing);
    }

    result->width = PadToPowerOfTwo(width);
    result->height = PadToPowerOfTwo(height);
    // These hold the size of the drawn image before padding, including space added by the box, so
    // a reader can tell it from the padding.
    result->textWidth = width;
    result->textHeight = height;
    result->pixels.assign(static_cast<size_t>(result->width) * result->height * 4, 0);
    // Copied row by row because the row lengths differ: a width of 100 pads to 128, so row 1
    // starts at byte 400 in drawing and at byte 512 in the result. The padding to the right and
    // below stays transparent.
    for (int row = 0; row < height; ++row)
        std::memcpy(&result->pixels[static_cast<size_t>(row) * result->width * 4],
                    &drawing[static_cast<size_t>(row) * width * 4], static_cast<size_t>(width) * 4);
    return true;
}
