/*
 * Wraps FreeType's library, faces and strokers in owning objects and renders single characters
 * into plain byte bitmaps. The library is shared by count and font files through weak pointers, so
 * each lives as long as something made from it does. A face or stroker takes its share of the
 * library before creating its handle and gives it up after closing that handle. Rendering has a
 * one-channel path, and with a stroker a two-channel path that loads the character twice and
 * merges the glyph with its border.
 */
#include "core/text/rkFreeType.h"

#include "utility/Log.h"
#include "utility/rkFileUtils.h"

#include <algorithm>
#include <map>

namespace {

// Both are made on first use and never destroyed: the fonts' owner may shut them down from the
// exit handlers, after the statics made later than itself (these among them) are gone. Shutdown
// still frees what they hold.
std::shared_ptr<FT_LibraryRec_>& Library()
{
    static auto* library = new std::shared_ptr<FT_LibraryRec_>();
    return *library;
}

std::map<std::string, std::weak_ptr<const std::vector<uint8_t>>>& FileCache()
{
    static auto* files = new std::map<std::string, std::weak_ptr<const std::vector<uint8_t>>>();
    return *files;
}

} // namespace

std::shared_ptr<FT_LibraryRec_> rkFreeTypeLibrary::Acquire()
{
    std::shared_ptr<FT_LibraryRec_>& library = Library();
    // Also true after Shutdown, so a later call starts a new library while older faces may still
    // hold the previous one.
    if (!library) {
        FT_Library handle = nullptr;
        if (FT_Init_FreeType(&handle) != 0) {
            LogError("FreeType cannot be initialised");
            return nullptr;
        }
        // The deleter runs when the last share goes, be it the one kept here or one held by a face
        // or stroker.
        library.reset(handle, [](FT_Library done) { FT_Done_FreeType(done); });
    }
    return library;
}

void rkFreeTypeLibrary::Shutdown()
{
    Library().reset();
    rkFontFileCache::Clear();
}

std::shared_ptr<const std::vector<uint8_t>> rkFontFileCache::Get(const std::string& fileName)
{
    auto& files = FileCache();
    auto found = files.find(fileName);
    if (found != files.end()) {
        // An entry whose bytes have been freed fails to lock; the file is then read again and the
        // entry overwritten below.
        if (auto bytes = found->second.lock())
            return bytes;
    }
    size_t size = 0;
    std::unique_ptr<unsigned char[]> data = rkFileUtils::GetInstance()->GetFileData(fileName, &size);
    if (!data) {
        LogError("font file \"%s\" is missing or unreadable", fileName.c_str());
        return nullptr;
    }
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data.get(), data.get() + size);
    files[fileName] = bytes;
    return bytes;
}

void rkFontFileCache::Clear()
{
    FileCache().clear();
}

int rkFontFileCache::GetCachedCount()
{
    int count = 0;
    // Entries of freed files stay in the map until they are read again or cleared, so they are
    // left out of the count.
    for (const auto& [name, bytes] : FileCache())
        count += bytes.expired() ? 0 : 1;
    return count;
}

std::unique_ptr<rkFreeTypeFace> rkFreeTypeFace::Open(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                     const std::string& fileName)
{
    std::unique_ptr<rkFreeTypeFace> face(new rkFreeTypeFace());
    face->m_library = rkFreeTypeLibrary::Acquire();
    if (!face->m_library || !bytes)
        return nullptr;
    // FreeType reads from this memory for as long as the face is open and makes no copy, so the
    // face object must hold the bytes before the call. Index 0 picks the first face of the file.
    face->m_bytes = std::move(bytes);
    if (FT_New_Memory_Face(face->m_library.get(), face->m_bytes->data(), static_cast<FT_Long>(face->m_bytes->size()),
                           0, &face->m_face) != 0) {
        face->m_face = nullptr;
        LogError("font file \"%s\" is not a font FreeType can open", fileName.c_str());
        return nullptr;
    }
    return face;
}

// The body runs before the members are destroyed, so the face is closed while its bytes and
// library still exist.
rkFreeTypeFace::~rkFreeTypeFace()
{
    if (m_face)
        FT_Done_Face(m_face);
}

bool rkFreeTypeFace::SelectCharMap()
{
    // Characters are looked up by Unicode value. With the fallback map below, the same number is
    // looked up in that map's own encoding.
    if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) == 0)
        return true;
    for (FT_Int i = 0; i < m_face->num_charmaps; ++i) {
        if (m_face->charmaps[i]->encoding != FT_ENCODING_NONE)
            return FT_Set_Charmap(m_face, m_face->charmaps[i]) == 0;
    }
    return false;
}

std::unique_ptr<rkFreeTypeStroker> rkFreeTypeStroker::Create(float radius)
{
    std::unique_ptr<rkFreeTypeStroker> stroker(new rkFreeTypeStroker());
    stroker->m_library = rkFreeTypeLibrary::Acquire();
    if (!stroker->m_library || FT_Stroker_New(stroker->m_library.get(), &stroker->m_stroker) != 0) {
        stroker->m_stroker = nullptr;
        return nullptr;
    }
    // The radius is in 1/64 pixel like the outline's coordinates: 2 pixels become 128. The last
    // argument, the miter limit, has no effect with round joins.
    FT_Stroker_Set(stroker->m_stroker, static_cast<FT_Fixed>(radius * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    return stroker;
}

rkFreeTypeStroker::~rkFreeTypeStroker()
{
    if (m_stroker)
        FT_Stroker_Done(m_stroker);
}

namespace {

// Copies an 8-bit coverage bitmap into one channel of a bitmap of the given box.
void CopyCoverage(const FT_Bitmap& source, int offsetX, int offsetY, int channel, rkGlyphBitmap* out)
{
    for (unsigned row = 0; row < source.rows; ++row) {
        // Rows are pitch bytes apart, which may be more than the width. The signed cast keeps the
        // sum right for a negative pitch.
        const unsigned char* from = source.buffer + static_cast<ptrdiff_t>(row) * source.pitch;
        // With a target 10 wide, two channels, offsetX 3 and offsetY 1, row 0 starts at byte (1 *
        // 10 + 3) * 2 = 26.
        uint8_t* to = out->pixels.data() + ((offsetY + static_cast<int>(row)) * out->width + offsetX) * out->channels;
        for (unsigned column = 0; column < source.width; ++column)
            to[column * out->channels + channel] = from[column];
    }
}

// Bitmaps in other pixel modes, and blanks such as a space that have no buffer, count as having no
// pixels.
bool IsGrey(const FT_Bitmap& bitmap)
{
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr;
}

} // namespace

bool RenderGlyphBitmap(FT_Face face, FT_Stroker stroker, uint32_t code, rkGlyphBitmap* out)
{
    *out = rkGlyphBitmap();
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 1/64 pixel and the shift drops the fraction: 672 becomes 10. It comes from
    // the plain glyph, so a border does not widen it.
    out->advance = static_cast<int>(slot->advance.x >> 6);
    const FT_Bitmap& glyph = slot->bitmap;
    const int glyphLeft = slot->bitmap_left;
    const int glyphTop = slot->bitmap_top;
    const int glyphWidth = IsGrey(glyph) ? static_cast<int>(glyph.width) : 0;
    const int glyphHeight = IsGrey(glyph) ? static_cast<int>(glyph.rows) : 0;

    if (!stroker) {
        out->left = glyphLeft;
        out->top = glyphTop;
        out->width = glyphWidth;
        out->height = glyphHeight;
        out->pixels.assign(static_cast<size_t>(glyphWidth) * glyphHeight, 0);
        if (glyphWidth > 0 && glyphHeight > 0)
            CopyCoverage(glyph, 0, 0, 0, out);
        return true;
    }

    // The glyph's coverage is kept before the slot is reused for the border.
    FT_Bitmap glyphCopy;
    FT_Bitmap_Init(&glyphCopy);
    // Loading the character again below overwrites the slot's bitmap.
    if (glyphWidth > 0)
        FT_Bitmap_Copy(face->glyph->library, &glyph, &glyphCopy);

    rkFreeTypeGlyph border;
    FT_BitmapGlyph borderBitmap = nullptr;
    // The stroker needs an outline, so bitmaps embedded in the font are refused here. When this
    // load fails, the glyph is still returned, with an empty border channel.
    if (FT_Load_Char(face, code, FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Glyph handle = nullptr;
        if (FT_Get_Glyph(face->glyph, &handle) == 0) {
            // StrokeBorder and To_Bitmap replace the glyph they are given, freeing the old one.
            if (FT_Glyph_StrokeBorder(&handle, stroker, 0, 1) == 0 &&
                FT_Glyph_To_Bitmap(&handle, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0)
                borderBitmap = reinterpret_cast<FT_BitmapGlyph>(handle);
            // If a step fails, handle still refers to a live glyph, so it is taken over here in
            // either case and freed on return. borderBitmap points into it and must not outlive
            // border.
            border.reset(handle);
        }
    }
    const bool hasBorder = borderBitmap && IsGrey(borderBitmap->bitmap) && borderBitmap->bitmap.width > 0;

    int left = glyphLeft;
    int top = glyphTop;
    int right = glyphLeft + glyphWidth;
    // FreeType's vertical axis points up, so the bottom is the top less the height.
    int bottom = glyphTop - glyphHeight;
    if (hasBorder) {
        const FT_Bitmap& stroke = borderBitmap->bitmap;
        const int borderRight = borderBitmap->left + static_cast<int>(stroke.width);
        const int borderBottom = borderBitmap->top - static_cast<int>(stroke.rows);
        // Take a glyph 8 x 10 at left 1, top 10 and a border 12 x 14 at left -1, top 12. The union
        // runs from -1 to 11 and from 12 down to -2, so it is 12 x 14, and the glyph is copied 2
        // pixels right and 2 down.
        if (glyphWidth > 0) {
            left = std::min(left, borderBitmap->left);
            top = std::max(top, borderBitmap->top);
            right = std::max(right, borderRight);
            bottom = std::min(bottom, borderBottom);
        } else {
            // A glyph without pixels has an empty box that would only stretch the union, so the
            // border's box is used alone.
            left = borderBitmap->left;
            top = borderBitmap->top;
            right = borderRight;
            bottom = borderBottom;
        }
    }
    out->channels = 2;
    out->left = left;
    out->top = top;
    out->width = std::max(0, right - left);
    out->height = std::max(0, top - bottom);
    // Zero-filled because the border and the glyph each write one channel, and only inside their
    // own boxes.
    out->pixels.assign(static_cast<size_t>(out->width) * out->height * 2, 0);
    if (hasBorder)
        CopyCoverage(borderBitmap->bitmap, borderBitmap->left - left, top - borderBitmap->top, 0, out);
    if (glyphWidth > 0)
        CopyCoverage(glyphCopy, glyphLeft - left, top - glyphTop, 1, out);
    FT_Bitmap_Done(face->glyph->library, &glyphCopy);
    return true;
}
