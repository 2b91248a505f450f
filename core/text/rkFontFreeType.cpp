/*
 * Renders characters through FreeType as texts ask for them and packs the results into texture
 * pages. One page-sized buffer in memory mirrors the page being filled: glyphs are copied into it,
 * and the changed rows go to the last texture in a single upload. When the packer turns to a new
 * page, the old one is uploaded and the buffer cleared before the next texture is made from it.
 * Load must succeed first, since it creates the face, the packer and the first page that
 * LoadGlyphs relies on.
 */
#include "core/text/rkFontFreeType.h"

#include "core/graphics/ContentScale.h"
#include "core/text/rkFreeType.h"
#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkPixelFormat.h"
#include "core/graphics/rkSprite.h"
#include "core/graphics/rkTexture.h"
#include "utility/Log.h"

#include <algorithm>
#include <cstring>

// Kept behind a pointer so that the header needs none of FreeType's types.
struct rkFontFreeType::Face {
    std::unique_ptr<rkFreeTypeFace> face;
    std::unique_ptr<rkFreeTypeStroker> stroker;
};

namespace {

constexpr int kPage = rkGlyphPacker::kPageSize;

} // namespace

rkFontFreeType* rkFontFreeType::Create(const std::string& fileName, float outlineWidth, float size)
{
    auto* font = new rkFontFreeType(outlineWidth);
    if (!font->Load(fileName, size)) {
        font->Release();
        return nullptr;
    }
    return font;
}

void rkFontFreeType::Shutdown()
{
    rkFreeTypeLibrary::Shutdown();
}

// A negative outline width counts as none. The buffer size depends on m_bytesPerPixel, which
// depends on m_outlineWidth, so those members must stay declared in that order.
rkFontFreeType::rkFontFreeType(float outlineWidth)
    : m_face(std::make_unique<Face>()), m_outlineWidth(std::max(outlineWidth, 0.0f)),
      m_bytesPerPixel(m_outlineWidth > 0 ? 2 : 1),
      m_pageBuffer(static_cast<size_t>(kPage) * kPage * m_bytesPerPixel, 0)
{
}

rkFontFreeType::~rkFontFreeType()
{
    for (rkTexture* page : m_pages)
        rkGraphics::GetInstance().ReleaseTexture(page);
}

bool rkFontFreeType::Load(const std::string& fileName, float size)
{
    if (m_outlineWidth > 0) {
        m_face->stroker = rkFreeTypeStroker::Create(m_outlineWidth);
        if (!m_face->stroker)
            return false;
    }
    // A file that could not be read arrives as null bytes, which Open turns into a null face.
    m_face->face = rkFreeTypeFace::Open(rkFontFileCache::Get(fileName), fileName);
    if (!m_face->face)
        return false;
    if (!m_face->face->SelectCharMap()) {
        LogError("font file \"%s\" has no character map", fileName.c_str());
        return false;
    }
    const FT_Face face = m_face->face->Get();
    // FreeType takes sizes in 1/64 units, so 20.5 becomes 1312. At 72 dots per inch one point is
    // one pixel, which makes size a pixel size.
    const auto charSize = static_cast<FT_F26Dot6>(size * 64);
    if (charSize <= 0 || FT_Set_Char_Size(face, charSize, charSize, 72, 72) != 0) {
        LogError("font file \"%s\" cannot be set to size %g", fileName.c_str(), size);
        return false;
    }
    const int faceHeight = static_cast<int>(face->size->metrics.height >> 6);
    const int outline = static_cast<int>(m_outlineWidth);
    m_ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    // The outline adds its width above and below. A face height of 24 with outline 2 and content
    // scale 2 gives (4 + 24) / 2 = 14.
    m_lineHeight = (2.0f * m_outlineWidth + faceHeight) / contentScale;
    m_packer = std::make_unique<rkGlyphPacker>(faceHeight + 2 * outline);
    return AddPage();
}

bool rkFontFreeType::AddPage()
{
    const int format = m_bytesPerPixel == 2 ? kPixelFormatLA88 : kPixelFormatA8;
    rkTexture* page = rkGraphics::GetInstance().CreateTextureFromData(m_pageBuffer.data(), m_pageBuffer.size(),
                                                                      format, kPage, kPage, contentScale);
    if (!page) {
        LogError("cannot make a glyph page texture");
        return false;
    }
    m_pages.push_back(page);
    return true;
}

void rkFontFreeType::Upload(int top, int bottom)
{
    if (bottom <= top || m_pages.empty())
        return;
    // Whole rows are sent, whatever columns changed. With two bytes a pixel a row is 1024 bytes,
    // so rows 40 to 60 start at byte 40960 and count 20.
    const size_t rowBytes = static_cast<size_t>(kPage) * m_bytesPerPixel;
    if (!m_pages.back()->UpdateData(m_pageBuffer.data() + top * rowBytes, 0, top, kPage, bottom - top))
        LogError("a glyph page could not be uploaded: the glyphs of rows %d to %d draw empty", top, bottom);
}

void rkFontFreeType::CopyIntoPage(const rkGlyphBitmap& bitmap, const rkGlyphPacker::Placement& cell)
{
    // The cell may have been cut to the page: only what lies inside it is copied.
    const int columns = std::min(bitmap.width, cell.width - 2);
    const int rows = std::min(bitmap.height, cell.height - 2);
    const size_t rowBytes = static_cast<size_t>(kPage) * m_bytesPerPixel;
    for (int row = 0; row < rows; ++row) {
        // The glyph starts one pixel in from the cell's corner, which leaves an empty pixel around
        // it so that neighbouring glyphs stay apart on the page.
        uint8_t* to = m_pageBuffer.data() + (cell.y + 1 + row) * rowBytes + (cell.x + 1) * m_bytesPerPixel;
        const uint8_t* from = bitmap.pixels.data() + static_cast<size_t>(row) * bitmap.width * bitmap.channels;
        std::memcpy(to, from, static_cast<size_t>(columns) * m_bytesPerPixel);
    }
}

bool rkFontFreeType::LoadGlyphs(std::u16string_view text)
{
    std::u16string missing;
    GetMissingChars(text, missing);
    if (missing.empty())
        return false;

    const float scale = contentScale;
    const int outline = static_cast<int>(m_outlineWidth);
    rkGraphics& graphics = rkGraphics::GetInstance();
    rkShader* shader = graphics.GetStockShader(m_bytesPerPixel == 2 ? kShaderLabelOutline : kShaderLabelNormal);
    const FT_Face face = m_face->face->Get();
    FT_Stroker stroker = m_face->stroker ? m_face->stroker->Get() : nullptr;

    rkGlyphBitmap bitmap;
    for (char16_t code : missing) {
        // A character the face cannot load comes back as an empty bitmap with no advance and is
        // still added below, without a sprite.
        RenderGlyphBitmap(face, stroker, code, &bitmap);
        std::unique_ptr<rkSprite> sprite;
        if (bitmap.width > 0 && bitmap.height > 0) {
            // Read before Place, because the upload of the old page needs the first changed row as
            // it was before the page change.
            const int dirtyTop = m_packer->GetDirtyTop();
            const rkGlyphPacker::Placement cell = m_packer->Place(bitmap.width + 2, bitmap.height + 2);
            if (cell.newPage) {
                Upload(dirtyTop, kPage);
                // The clearing must come after the upload of the old page, which reads this
                // buffer, and before AddPage, which fills the new texture from it.
                std::fill(m_pageBuffer.begin(), m_pageBuffer.end(), 0);
                if (!AddPage())
                    return true;
            }
            CopyIntoPage(bitmap, cell);
            // The outline lifts the bitmap's top, so it is taken off again. With ascender 20, a
            // plain glyph with top 18 gives 18 - 20 + 1 = -1; with outline 2 its top is 20 and
            // gives 20 - 2 - 20 + 1 = -1 too.
            const float anchorY = outline > 0 ? static_cast<float>(bitmap.top - outline - m_ascender + 1)
                                              : static_cast<float>(bitmap.top - m_ascender + 1);
            // The sprite covers the cell with its empty margin, and the 1 in both anchors makes up
            // for that margin.
            sprite = std::make_unique<rkSprite>(m_pages.back(), cell.x / scale, cell.y / scale, cell.width / scale,
                                                cell.height / scale, (1.0f - bitmap.left) / scale, anchorY / scale);
            if (shader)
                sprite->SetShader(shader);
        } else {
            m_packer->SkipBlank();
        }
        AddGlyph(code, std::move(sprite), bitmap.advance / scale);
    }
    // One upload serves the glyphs placed on the current page during this call.
    Upload(m_packer->GetDirtyTop(), m_packer->GetDirtyBottom());
    m_packer->MarkUploaded();
    return true;
}
