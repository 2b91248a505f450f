/*
 * Reads the library's records, then builds two lookups over them: a map from name to item, and a
 * picture list parallel to the item table. Both load paths end in IndexItems, which runs only
 * after the data was accepted. The map holds addresses inside m_data's item table, so it must be
 * rebuilt whenever that table is filled again.
 */
#include "element/rkLibrary.h"

#include "core/graphics/rkImageAtlas.h"
#include "element/rkLibraryImage.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

rkLibrary::rkLibrary() = default;

rkLibrary::~rkLibrary() = default;

bool rkLibrary::Load(const std::string& fileName, const rkImageAtlas* atlas)
{
    const std::string path = GetResourceFullPath(fileName.c_str());
    if (path.empty()) {
        LogError("element library \"%s\" is missing", fileName.c_str());
        return false;
    }
    if (!m_data.Read(path))
        return false;
    IndexItems(atlas);
    return true;
}

bool rkLibrary::LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& name, const rkImageAtlas* atlas)
{
    if (!m_data.Parse(bytes, size, name))
        return false;
    IndexItems(atlas);
    return true;
}

void rkLibrary::IndexItems(const rkImageAtlas* atlas)
{
    m_itemsByName.clear();
    m_images.clear();
    const auto& items = m_data.GetItems();
    // One slot per item, so an item's index is also its picture's index; slots skipped below stay
    // null.
    m_images.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const rkItemRecord& item = items[i];
        const std::string name = m_data.GetName(item);
        m_itemsByName[name] = &item;
        if (!item.isImage || !atlas)
            continue;
        // Atlas entries are looked up with the extension that item names lack: item \"arm\" is
        // searched as \"arm.png\". A picture that is not found is no error, and the item stays
        // reachable by name.
        const rkImageInfo* info = atlas->FindImage(name + ".png");
        if (!info)
            continue;
        auto image = std::make_unique<rkLibraryImage>();
        image->SetImage(info->texture, info->x, info->y, info->w, info->h);
        // The anchor is the atlas reference point measured from the item's own offset: refX 20
        // with item.x 5 gives 15. It has to follow SetImage, which clears the anchor.
        image->SetAnchor(info->refX - item.x, info->refY - item.y);
        m_images[i] = std::move(image);
    }
}

const rkItemRecord* rkLibrary::GetItem(int index) const
{
    const auto& items = m_data.GetItems();
    // The sign is tested before the cast, so a negative index never reaches the unsigned
    // comparison.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

const rkItemRecord* rkLibrary::FindItem(const std::string& name) const
{
    auto found = m_itemsByName.find(name);
    return found == m_itemsByName.end() ? nullptr : found->second;
}

const rkPlacementRecord* rkLibrary::GetPlacement(int index) const
{
    const auto& placements = m_data.GetPlacements();
    return index >= 0 && static_cast<size_t>(index) < placements.size() ? &placements[static_cast<size_t>(index)]
                                                                        : nullptr;
}

rkLibraryImage* rkLibrary::GetLibraryImage(uint32_t itemIndex) const
{
    // The index is unsigned, so one bound is enough; before a load the list is empty and every
    // index gives null.
    return itemIndex < m_images.size() ? m_images[itemIndex].get() : nullptr;
}
