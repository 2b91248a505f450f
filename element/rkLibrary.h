#pragma once

#include "element/rkElementData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class rkImageAtlas;
class rkLibraryImage;

// An element library: the checked records of its binary file, its items by name, and the picture of
// every image item that its atlas has.
class rkLibrary {
public:
    rkLibrary();
    ~rkLibrary();
    rkLibrary(const rkLibrary&) = delete;
    rkLibrary& operator=(const rkLibrary&) = delete;

    // Resolves the file through the search paths. The atlas may be null (no pictures).
    [[nodiscard]] bool Load(const std::string& fileName, const rkImageAtlas* atlas);
    // The same from bytes already in memory.
    [[nodiscard]] bool LoadFromMemory(const uint8_t* bytes, size_t size, const std::string& name, const rkImageAtlas* atlas);

    // Null outside the table.
    const rkItemRecord* GetItem(int index) const;
    // A later item of the same name replaces an earlier one.
    const rkItemRecord* FindItem(const std::string& name) const;
    const rkPlacementRecord* GetPlacement(int index) const;
    // Indices from the library's own tree, which the loader checked.
    const rkElementIndexRecord& GetFrameChild(uint32_t index) const { return m_data.GetElementIndices()[index]; }
    const rkKeyFrameRecord& GetKeyFrame(uint32_t index) const { return m_data.GetKeyFrames()[index]; }
    const rkLayerRecord& GetLayer(uint32_t index) const { return m_data.GetLayers()[index]; }
    // Null for timelines, images the atlas lacks and indices outside the items.
    rkLibraryImage* GetLibraryImage(uint32_t itemIndex) const;

    int GetItemCount() const { return static_cast<int>(m_data.GetItems().size()); }
    float GetFramesPerSecond() const { return m_data.GetFramesPerSecond(); }
    const rkElementData& GetData() const { return m_data; }

private:
    void IndexItems(const rkImageAtlas* atlas);

    std::map<std::string, const rkItemRecord*> m_itemsByName;
    rkElementData m_data;
    std::vector<std::unique_ptr<rkLibraryImage>> m_images;
};
