#pragma once

// FreeType handles shared by the outline fonts and the system-font text renderer. Include only
// from .cpp files: it brings in FreeType's headers.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_BITMAP_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The process's FreeType library, made on first use. Faces and strokers hold a share of it, so
// Shutdown can drop the library while fonts are still alive: it goes with the last of them.
class rkFreeTypeLibrary {
public:
    static std::shared_ptr<FT_LibraryRec_> Acquire();
    static void Shutdown();
};

// The bytes of font files, read once per file however many faces use them. A file's bytes are
// freed with the last face made from them.
class rkFontFileCache {
public:
    // Null, with the reason logged, when the file cannot be read.
    static std::shared_ptr<const std::vector<uint8_t>> Get(const std::string& fileName);
    // Forgets every file; faces keep the bytes they use.
    static void Clear();
    static int GetCachedCount();
};

// A face over bytes in memory, with the library and the bytes it needs kept alive.
class rkFreeTypeFace {
public:
    // Null, with the reason logged, when FreeType cannot open the bytes.
    [[nodiscard]] static std::unique_ptr<rkFreeTypeFace> Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                const std::string& fileName);
    ~rkFreeTypeFace();
    rkFreeTypeFace(const rkFreeTypeFace&) = delete;
    rkFreeTypeFace& operator=(const rkFreeTypeFace&) = delete;

    // The Unicode character map, else the first one with an encoding; false when there is none.
    [[nodiscard]] bool SelectCharMap();
    FT_Face Get() const { return m_face; }

private:
    rkFreeTypeFace() = default;

    std::shared_ptr<FT_LibraryRec_> m_library;
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    FT_Face m_face = nullptr;
};

// One rendered character, in whole pixels. Outlined glyphs have two bytes a pixel: the border's
// coverage, then the glyph's; the box is the union of both, and top is its upper edge.
struct rkGlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    int channels = 1;
    std::vector<uint8_t> pixels; // rows of width x channels bytes, the top row first
};

// Renders one character of the face at its current size (no auto-hinter). With a stroker the
// border is stroked outside the glyph as well. False, with an empty bitmap and no advance, when
// the face cannot load the character.
bool RenderGlyphBitmap(FT_Face face, FT_Stroker stroker, uint32_t code, rkGlyphBitmap* out);

// Owns an FT_Glyph.
struct rkFreeTypeGlyphDeleter {
    void operator()(FT_GlyphRec_* glyph) const { FT_Done_Glyph(glyph); }
};
using rkFreeTypeGlyph = std::unique_ptr<FT_GlyphRec_, rkFreeTypeGlyphDeleter>;

// A stroker of the library it was made with.
class rkFreeTypeStroker {
public:
    // radius in pixels; round caps and joins.
    [[nodiscard]] static std::unique_ptr<rkFreeTypeStroker> Create(float radius);
    ~rkFreeTypeStroker();
    rkFreeTypeStroker(const rkFreeTypeStroker&) = delete;
    rkFreeTypeStroker& operator=(const rkFreeTypeStroker&) = delete;

    FT_Stroker Get() const { return m_stroker; }

private:
    rkFreeTypeStroker() = default;

    std::shared_ptr<FT_LibraryRec_> m_library;
    FT_Stroker m_stroker = nullptr;
};
