#pragma once

#include "core/text/rkFont.h"
#include "core/text/rkGlyphPacker.h"

#include <memory>
#include <string>
#include <vector>

class rkTexture;
struct rkGlyphBitmap;

// An outline font rendered with FreeType on demand: glyphs are drawn the first time a text needs
// them and packed into 512 x 512 pages (one coverage byte a pixel, or two with an outline: the
// border's, then the glyph's). Sizes handed in are in pixels; glyph metrics are kept in points.
class rkFontFreeType : public rkFont {
public:
    // outlineWidth in pixels, 0 for none. Null, with the reason logged, when the file is missing,
    // FreeType cannot open it, or no character map or size can be set.
    [[nodiscard]] static rkFontFreeType* Create(const std::string& fileName, float outlineWidth, float size);
    // Drops the FreeType library and the cached font files; live fonts keep what they use.
    static void Shutdown();

    [[nodiscard]] bool LoadGlyphs(std::u16string_view text) override;

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    rkTexture* GetPage(int page) const { return m_pages[page]; }

protected:
    ~rkFontFreeType() override;

private:
    struct Face;

    explicit rkFontFreeType(float outlineWidth);
    [[nodiscard]] bool Load(const std::string& fileName, float size);
    // A texture for the page being filled, from the (cleared) page buffer.
    [[nodiscard]] bool AddPage();
    void Upload(int top, int bottom);
    void CopyIntoPage(const rkGlyphBitmap& bitmap, const rkGlyphPacker::Placement& cell);

    std::unique_ptr<Face> m_face;
    float m_outlineWidth = 0;
    int m_bytesPerPixel = 0;
    std::vector<uint8_t> m_pageBuffer;
    std::vector<rkTexture*> m_pages;
    std::unique_ptr<rkGlyphPacker> m_packer;
    int m_ascender = 0;
};
