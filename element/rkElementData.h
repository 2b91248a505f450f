#pragma once

#include "core/graphics/rkAffineTransform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The records of an element library, decoded from its binary file. The file stores them packed and
// unaligned; they are copied once into these aligned records at load, so playback never touches the
// raw bytes. Every index the tree holds has been checked against its table by the loader.

// An item: an image of the atlas or a timeline of layers.
struct rkItemRecord {
    uint32_t index = 0;      // selects the item's library image
    uint32_t nameOffset = 0; // into the string pool
    float x = 0;             // origin offset, subtracted from an image's atlas reference point
    float y = 0;
    uint32_t isImage = 0;
    int32_t length = 0; // in frames
    uint32_t layerCount = 0;
    uint32_t keyFrameCount = 0; // in all its layers
    uint32_t childCount = 0;    // element indices in all its key frames
    uint32_t firstLayer = 0;    // computed at load
    uint32_t colorFlag = 0;     // set at load for names that take a colour
};

struct rkLayerRecord {
    uint32_t keyFrameCount = 0;
    uint32_t firstKeyFrame = 0; // computed at load
};

struct rkKeyFrameRecord {
    uint16_t startFrame = 0;
    uint16_t childCount = 0;
    uint32_t firstChild = 0; // computed at load
};

// One child instance of a key frame.
struct rkElementIndexRecord {
    uint32_t placementIndex = 0;
    uint32_t itemIndex = 0;
};

enum rkLoopMode : int32_t {
    kLoopRepeat = 0,
    kLoopOnce = 1,
    kLoopStatic = 2,
};

// Where and how a child instance plays inside its parent.
struct rkPlacementRecord {
    rkAffineTransform matrix;
    uint32_t color = 0; // packed RGBA; version 3 files store an alpha, turned into white with that alpha
    int32_t startFrame = 0;
    int32_t loopMode = 0;
};

// The chunk with the tag, walking the chunk table from the first chunk up to the chunk count; null
// when no chunk has it or when the walk meets a chunk that does not lie inside the bytes.
const uint8_t* rkFindBinaryBlock(const uint8_t* file, size_t size, const char* tag);

// The binary part of an element library ("BILE", versions 3 and 4). Read refuses, with a logged
// reason, any file whose chunks, counts, string offsets or tree do not fit, so that everything the
// accessors hand out lies inside its table.
class rkElementData {
public:
    static constexpr uint32_t kFirstVersion = 3;
    static constexpr uint32_t kLastVersion = 4;
    static constexpr float kMaxFramesPerSecond = 1000;
    // Instances one item may build, itself included. An instance allocates its whole subtree at
    // Init, and a small damaged file nesting items that place each other twice over reaches
    // billions; the largest animations of the game build a few hundred.
    static constexpr uint32_t kMaxInstances = 1u << 20;

    [[nodiscard]] bool Read(const std::string& path);
    // name appears in the log lines of a refusal.
    [[nodiscard]] bool Parse(const uint8_t* bytes, size_t size, const std::string& name);

    float GetFramesPerSecond() const { return m_framesPerSecond; }
    uint32_t GetVersion() const { return m_version; }
    const std::vector<rkItemRecord>& GetItems() const { return m_items; }
    const std::vector<rkLayerRecord>& GetLayers() const { return m_layers; }
    const std::vector<rkKeyFrameRecord>& GetKeyFrames() const { return m_keyFrames; }
    const std::vector<rkElementIndexRecord>& GetElementIndices() const { return m_elementIndices; }
    const std::vector<rkPlacementRecord>& GetPlacements() const { return m_placements; }
    // The item's name from the string pool (checked at load to end inside it).
    const char* GetName(const rkItemRecord& item) const { return m_strings.data() + item.nameOffset; }
    // How many instances playing the item builds, itself included; saturates at UINT32_MAX.
    uint32_t GetInstanceCount(uint32_t itemIndex) const { return m_instanceCounts[itemIndex]; }

private:
    [[nodiscard]] bool ReadChunks(const uint8_t* bytes, size_t size, const std::string& name);
    [[nodiscard]] bool LinkTree(const std::string& name);
    [[nodiscard]] bool CheckNoCycles(const std::string& name);
    [[nodiscard]] bool CheckInstanceCounts(const std::string& name) const;
    void Clear();

    uint32_t m_version = 0;
    float m_framesPerSecond = 0;
    std::vector<rkItemRecord> m_items;
    std::vector<rkLayerRecord> m_layers;
    std::vector<rkKeyFrameRecord> m_keyFrames;
    std::vector<rkElementIndexRecord> m_elementIndices;
    std::vector<rkPlacementRecord> m_placements;
    std::vector<char> m_strings;
    std::vector<uint32_t> m_instanceCounts;
};
