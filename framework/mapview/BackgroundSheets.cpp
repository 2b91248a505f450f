/*
 * Packs the map's background pages into shared sheet textures and gives a page that cannot be
 * packed a texture of its own. Load keeps one sheet open and fills it until it is full or a page
 * of another size, scale or format comes, then starts the next. For each page it records the
 * texture, the offset inside it and the draw order, which Find hands out. The object owns the
 * textures, and pointers from Find end with the next Load or Release.
 */
#include "framework/mapview/BackgroundSheets.h"

#include "core/rkGraphics.h"
#include "core/rkTexture.h"
#include "core/rkTextureData.h"
#include "utility/Log.h"
#include "utility/rkRef.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kBytesPerPixel = 4;

// A sheet being filled: pages go in rows, left to right.
struct OpenSheet {
    rkTexture* texture = nullptr;
    int pageSide = 0;
    float scale = 1;
    int used = 0;
    int capacity = 0;
    int drawOrder = 0;
};

bool Fits(const rkTextureData& page, const OpenSheet& sheet)
{
    // The scale must be equal too, because the offsets of all pages in a sheet are divided by the
    // sheet's one scale.
    return page.GetPixelFormat() == kPixelFormatRGBA8888 && page.GetWidth() == sheet.pageSide &&
           page.GetHeight() == sheet.pageSide && page.GetScale() == sheet.scale;
}

// A new sheet for pages like this one, tall enough for the pages still to come; null when the
// page cannot go in a sheet or the device refuses one.
OpenSheet StartSheet(const rkTextureData& page, int pagesLeft)
{
    OpenSheet sheet;
    sheet.pageSide = page.GetWidth();
    sheet.scale = page.GetScale();
    // A side of at most half the sheet means at least two pages fit across; a larger page would
    // gain nothing from sharing.
    if (page.GetPixelFormat() != kPixelFormatRGBA8888 || page.GetWidth() != page.GetHeight() ||
        sheet.pageSide <= 0 || sheet.pageSide > CBackgroundSheets::kSheetSide / 2)
        return {};
    const int across = CBackgroundSheets::kSheetSide / sheet.pageSide;
    // Rounds the rows up and caps them so that the sheet is never taller than it is wide. With 4
    // pages across and 6 left, (6 + 3) / 4 gives 2 rows and room for 8 pages.
    const int rows = std::min(across, (pagesLeft + across - 1) / across);
    const int height = rows * sheet.pageSide;
    // The sheet starts as all zero bytes, so places that are never filled hold no stray texels.
    const std::vector<uint8_t> clear(static_cast<size_t>(CBackgroundSheets::kSheetSide) * height * kBytesPerPixel);
    sheet.texture = rkGraphics::GetInstance().CreateTextureFromData(clear.data(), clear.size(), kPixelFormatRGBA8888,
                                                                    CBackgroundSheets::kSheetSide, height, sheet.scale);
    sheet.capacity = sheet.texture ? across * rows : 0;
    return sheet;
}

} // namespace

CBackgroundSheets::~CBackgroundSheets()
{
    Release();
}

void CBackgroundSheets::Release()
{
    for (rkTexture* texture : m_textures)
        rkGraphics::GetInstance().ReleaseTexture(texture);
    m_textures.clear();
    m_pages.clear();
}

void CBackgroundSheets::Load(const std::vector<int>& pages, const std::function<std::string(int)>& pageName)
{
    Release();
    rkGraphics& device = rkGraphics::GetInstance();
    // Texels change under the batch's feet: what is queued is drawn first.
    device.Flush();
    OpenSheet sheet;
    for (size_t index = 0; index < pages.size(); ++index) {
        const std::string name = pageName(pages[index]);
        const auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData(device.GetCaps()));
        if (!data->Load(name)) {
            LogError("background: page \"%s\" is missing", name.c_str());
            continue;
        }
        if (!sheet.texture || sheet.used == sheet.capacity || !Fits(*data, sheet)) {
            // The count includes this page. When no sheet can be started, the open one stays open
            // for later pages that fit it.
            OpenSheet next = StartSheet(*data, static_cast<int>(pages.size() - index));
            if (next.texture) {
                // The order is the texture's index in m_textures, so it is read before the texture
                // is added.
                next.drawOrder = static_cast<int>(m_textures.size());
                m_textures.push_back(next.texture);
                sheet = next;
            }
        }
        if (sheet.texture && sheet.used < sheet.capacity && Fits(*data, sheet)) {
            const int across = kSheetSide / sheet.pageSide;
            // With 4 pages of side 256 across, the page placed after 5 others goes to column 1,
            // row 1, that is x 256, y 256.
            const int x = sheet.used % across * sheet.pageSide;
            const int y = sheet.used / across * sheet.pageSide;
            sheet.texture->UpdateData(data->GetPixels(), x, y, sheet.pageSide, sheet.pageSide);
            ++sheet.used;
            // Texel offsets become points here: 256 at scale 2 is stored as 128. A page number
            // listed twice keeps its last place.
            m_pages[pages[index]] = {sheet.texture, x / sheet.scale, y / sheet.scale, sheet.drawOrder};
            continue;
        }
        // Reached by pages that fit no sheet; the picture is loaded again by name, this time
        // straight into a texture.
        rkTexture* own = device.LoadTexture(name);
        if (!own) {
            LogError("background: page \"%s\" cannot be made a texture", name.c_str());
            continue;
        }
        m_pages[pages[index]] = {own, 0, 0, static_cast<int>(m_textures.size())};
        m_textures.push_back(own);
    }
}

const CBackgroundSheets::Page* CBackgroundSheets::Find(int page) const
{
    const auto found = m_pages.find(page);
    return found == m_pages.end() ? nullptr : &found->second;
}
