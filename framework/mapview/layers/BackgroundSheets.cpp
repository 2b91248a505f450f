/*
 * Loads a map's background pages as textures, packing equal square pages into shared sheets so
 * that fewer textures are needed. Load walks the page numbers in order, copies each suitable page
 * into the builder's pixels and uploads them when the sheet is full, the next page differs in side
 * or scale, or the list ends. Pages that cannot be packed, or whose sheet the device refuses, get
 * a texture of their own. Find then tells which texture holds a page and where in it; a page that
 * failed to load has no entry.
 */
#include "framework/mapview/layers/BackgroundSheets.h"

#include "core/graphics/rkGraphics.h"
#include "core/graphics/rkTexture.h"
#include "core/graphics/rkTextureData.h"
#include "utility/Log.h"
#include "utility/rkRef.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr int kBytesPerPixel = 4;

// A sheet put together in memory, pages in rows left to right, and made a texture in one upload
// once it is full or the next page does not fit it.
class CSheetBuilder {
public:
    struct Placed {
        int page = 0;
        float x = 0;
        float y = 0;
    };

    // Square RGBA pages, at least two to a row, can share a sheet.
    static bool Packable(const rkTextureData& page)
    {
        return page.GetPixelFormat() == kPixelFormatRGBA8888 && page.GetWidth() == page.GetHeight() &&
               page.GetWidth() > 0 && page.GetWidth() <= CBackgroundSheets::kSheetSide / 2;
    }

    bool Accepts(const rkTextureData& page) const
    {
        // An empty builder accepts nothing, which makes Load call Start before the first Add of
        // each sheet.
        return !IsEmpty() && static_cast<int>(m_placed.size()) < m_capacity && page.GetWidth() == m_side &&
               page.GetScale() == m_scale;
    }

    // Room for the pages still to come, at most a full sheet.
    void Start(const rkTextureData& page, int pagesLeft)
    {
        m_side = page.GetWidth();
        m_scale = page.GetScale();
        m_across = CBackgroundSheets::kSheetSide / m_side;
        // Only the rows needed are allocated: with 4 pages across and 6 left, (6 + 3) / 4 gives 2
        // rows and room for 8. Pages left may include some that never arrive here, so slots can
        // stay zero.
        const int rows = std::min(m_across, (pagesLeft + m_across - 1) / m_across);
        m_capacity = m_across * rows;
        m_pixels.assign(static_cast<size_t>(CBackgroundSheets::kSheetSide) * rows * m_side * kBytesPerPixel, 0);
        m_placed.clear();
    }

    void Add(const rkTextureData& page, int number)
    {
        // Slots fill row by row: with 4 across, slot 5 lies one side right and one side down.
        // Start must have made room for it.
        const int slot = static_cast<int>(m_placed.size());
        const int x = slot % m_across * m_side;
        const int y = slot / m_across * m_side;
        const size_t rowBytes = static_cast<size_t>(m_side) * kBytesPerPixel;
        const size_t sheetRowBytes = static_cast<size_t>(CBackgroundSheets::kSheetSide) * kBytesPerPixel;
        // Copied row by row because a sheet row is longer than a page row; the page's own rows are
        // taken to follow each other without padding.
        for (int row = 0; row < m_side; ++row)
            std::memcpy(&m_pixels[(y + row) * sheetRowBytes + x * kBytesPerPixel], page.GetPixels() + row * rowBytes,
                        rowBytes);
        // Kept in units of the scale, not pixels: pixel 512 at scale 2 is stored as 256.
        m_placed.push_back({number, x / m_scale, y / m_scale});
    }

    bool IsEmpty() const { return m_placed.empty(); }

    // The texture of the pages added (null when the device refuses it) and where they went; the
    // builder is empty again.
    std::pair<rkTexture*, std::vector<Placed>> Finish()
    {
        const int height = static_cast<int>(m_pixels.size() / (CBackgroundSheets::kSheetSide * kBytesPerPixel));
        rkTexture* sheet = rkGraphics::GetInstance().CreateTextureFromData(
            m_pixels.data(), m_pixels.size(), kPixelFormatRGBA8888, CBackgroundSheets::kSheetSide, height, m_scale);
        m_pixels = {};
        std::vector<Placed> placed;
        placed.swap(m_placed);
        return {sheet, std::move(placed)};
    }

private:
    int m_side = 0;
    float m_scale = 1;
    int m_across = 0;
    int m_capacity = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<Placed> m_placed;
};

} // namespace

CBackgroundSheets::~CBackgroundSheets()
{
    Release();
}

void CBackgroundSheets::Release()
{
    // Pages hold pointers to these textures, so both lists are emptied together.
    for (rkTexture* texture : m_textures)
        rkGraphics::GetInstance().ReleaseTexture(texture);
    m_textures.clear();
    m_pages.clear();
}

void CBackgroundSheets::Load(const std::vector<int>& pages, const std::function<std::string(int)>& pageName)
{
    Release();
    rkGraphics& device = rkGraphics::GetInstance();
    CSheetBuilder builder;
    const auto finishSheet = [&] {
        if (builder.IsEmpty())
            return;
        const auto [sheet, pagesPlaced] = builder.Finish();
        for (const CSheetBuilder::Placed& placed : pagesPlaced) {
            // The index is the place the sheet takes when pushed after this loop. It is read only
            // now because pages with their own textures may have been added while the sheet was
            // filling.
            if (sheet)
                m_pages[placed.page] = {sheet, placed.x, placed.y, static_cast<int>(m_textures.size())};
            else
                AddOwnTexture(placed.page, pageName(placed.page));
        }
        if (sheet)
            m_textures.push_back(sheet);
    };
    for (size_t index = 0; index < pages.size(); ++index) {
        const std::string name = pageName(pages[index]);
        const auto data = rkRefPtr<rkTextureData>::Adopt(new rkTextureData(device.GetCaps()));
        if (!data->Load(name)) {
            LogError("background: page \"%s\" is missing", name.c_str());
            continue;
        }
        if (!CSheetBuilder::Packable(*data)) {
            AddOwnTexture(pages[index], name);
            continue;
        }
        // The waiting sheet must be finished before Start, which clears the pixels and placements.
        if (!builder.Accepts(*data)) {
            finishSheet();
            builder.Start(*data, static_cast<int>(pages.size() - index));
        }
        builder.Add(*data, pages[index]);
    }
    finishSheet();
}

// Also the fallback for a refused sheet, so it loads the page again by name. The texture covers
// just this page, hence position 0, 0.
void CBackgroundSheets::AddOwnTexture(int page, const std::string& name)
{
    rkTexture* own = rkGraphics::GetInstance().LoadTexture(name);
    if (!own) {
        LogError("background: page \"%s\" cannot be made a texture", name.c_str());
        return;
    }
    m_pages[page] = {own, 0, 0, static_cast<int>(m_textures.size())};
    m_textures.push_back(own);
}

// The result points into the page table, so it must not be kept across Load or Release.
const CBackgroundSheets::Page* CBackgroundSheets::Find(int page) const
{
    const auto found = m_pages.find(page);
    return found == m_pages.end() ? nullptr : &found->second;
}
