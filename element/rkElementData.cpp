/*
 * Turns the raw bytes of an element library into checked tables of records, and refuses the whole
 * library at the first thing that does not fit. A finder walks the file's chunks by tag, one pass
 * copies the records out, a second turns their counts into first indices, and two more reject
 * cycles and oversized trees. Each pass relies on what the earlier ones proved, so their order is
 * fixed. The tables are the shared state; a refusal while parsing empties them.
 */
#include "element/rkElementData.h"

#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

// ReadField copies bytes without swapping them, so on a big-endian machine a stored count of 1
// would read as 16777216.
static_assert(std::endian::native == std::endian::little, "element libraries are read as little-endian records");

namespace {

// The tag is at byte 0, the version at 4, the offset of the first chunk at 12, the chunk count at
// 14 and the frame rate at 16.
constexpr size_t kHeaderSize = 20;
// Record chunks hold four more bytes after the count, so their records start at byte 16.
constexpr size_t kChunkHeaderSize = 16;
// A chunk's tag, size and count; the string chunk's pool starts right after them.
constexpr size_t kChunkFixedSize = 12;

// Strides in the file, not sizes of the structs: an item takes 56 bytes here but has eleven
// four-byte fields in memory, since some stored bytes are not read and some fields are computed.
constexpr size_t kItemSize = 56;
constexpr size_t kLayerSize = 8;
constexpr size_t kKeyFrameSize = 8;
constexpr size_t kElementIndexSize = 8;
constexpr size_t kPlacementSize = 44;

// Fields of the file are unaligned: always copied out, never dereferenced in place.
template <typename T> T ReadField(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// A record chunk found and checked: its count of records fits inside it.
struct Chunk {
    const uint8_t* records = nullptr;
    uint32_t count = 0;
};

bool FindRecordChunk(const uint8_t* bytes, size_t size, const char* tag, size_t recordSize, const std::string& name,
                     Chunk& chunk)
{
    const uint8_t* start = rkFindBinaryBlock(bytes, size, tag);
    if (!start) {
        LogError("element library \"%s\": chunk \"%s\" is missing", name.c_str(), tag);
        return false;
    }
    // The finder returns only chunks of at least 12 bytes that lie inside the file, so the size
    // and count can be read.
    const uint32_t chunkSize = ReadField<uint32_t>(start + 4);
    const uint32_t count = ReadField<uint32_t>(start + 8);
    // The first test keeps the subtraction from wrapping, and the 64-bit product keeps a huge
    // count from wrapping to a small one. A 128-byte chunk leaves 112 bytes, room for exactly two
    // 56-byte items. Spare bytes after the records are accepted.
    if (chunkSize < kChunkHeaderSize ||
        static_cast<uint64_t>(count) * recordSize > static_cast<uint64_t>(chunkSize - kChunkHeaderSize)) {
        LogError("element library \"%s\": chunk \"%s\" of %u bytes cannot hold %u records", name.c_str(), tag,
                 chunkSize, count);
        return false;
    }
    chunk.records = start + kChunkHeaderSize;
    chunk.count = count;
    return true;
}

// Version 3 stores a placement's alpha as a float from 0 to 1. Out-of-range and NaN values are
// clamped first: converting them to an integer straight away would be undefined.
uint32_t AlphaToColor(float alpha)
{
    // Written as a negation so that NaN, which fails every such comparison, lands here too.
    if (!(alpha > 0))
        alpha = 0;
    else if (alpha > 1)
        alpha = 1;
    // Alpha goes into the top byte and its fraction is dropped: 0.5 gives 127, so the colour is
    // 0x7FFFFFFF.
    return 0x00FFFFFFu | static_cast<uint32_t>(alpha * 255) << 24;
}

// Sticks at UINT32_MAX, because a wrapped total could come out small and pass the instance limit.
void AddSaturated(uint32_t& total, uint32_t more)
{
    const uint64_t sum = static_cast<uint64_t>(total) + more;
    total = sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

bool FitsInt32(uint32_t value)
{
    return value <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
}

} // namespace

const uint8_t* rkFindBinaryBlock(const uint8_t* pBinFileHeader, size_t size, const char* tag)
{
    RK_ASSERT(pBinFileHeader);
    if (size < kHeaderSize)
        return nullptr;
    size_t offset = ReadField<uint16_t>(pBinFileHeader + 12);
    const uint16_t chunkCount = ReadField<uint16_t>(pBinFileHeader + 14);
    for (uint16_t i = 0; i < chunkCount; ++i) {
        // The order matters: once offset is known not to exceed size, the subtraction cannot wrap.
        if (offset > size || size - offset < kChunkFixedSize)
            return nullptr;
        const uint8_t* chunk = pBinFileHeader + offset;
        const uint32_t chunkSize = ReadField<uint32_t>(chunk + 4);
        // A chunk must at least hold its own header, or the walk would stand still or leave the file.
        if (chunkSize < kChunkFixedSize || chunkSize > size - offset)
            return nullptr;
        // The first match wins when several chunks share a tag.
        if (std::memcmp(chunk, tag, 4) == 0)
            return chunk;
        // A chunk's size counts its own header, so this lands on the next chunk.
        offset += chunkSize;
    }
    return nullptr;
}

bool rkElementData::Read(const std::string& path)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogError("element library \"%s\" cannot be opened", path.c_str());
        return false;
    }
    const int64_t size = file.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    if (size <= 0 || !file.Read(bytes.data(), bytes.size())) {
        LogError("element library \"%s\" cannot be read", path.c_str());
        return false;
    }
    return Parse(bytes.data(), bytes.size(), path);
}

bool rkElementData::Parse(const uint8_t* bytes, size_t size, const std::string& name)
{
    // Starts from empty tables, so a refusal below leaves nothing of an earlier load.
    Clear();
    if (!bytes || size < kHeaderSize || std::memcmp(bytes, "BILE", 4) != 0) {
        LogError("element library \"%s\" is not an element library", name.c_str());
        return false;
    }
    const uint32_t version = ReadField<uint32_t>(bytes + 4);
    if (version < kFirstVersion || version > kLastVersion) {
        LogError("element library \"%s\": version %u is not supported", name.c_str(), version);
        return false;
    }
    const float framesPerSecond = ReadField<float>(bytes + 16);
    // Frame time is 1 / rate: a rate of 0 or below (or NaN) would stall or reverse playback, and
    // since an update steps one frame at a time, a damaged rate in the millions would make a single
    // update run for minutes.
    if (!(framesPerSecond > 0) || !(framesPerSecond <= kMaxFramesPerSecond)) {
        LogError("element library \"%s\": frame rate %g is outside 0 to %g", name.c_str(), framesPerSecond,
                 kMaxFramesPerSecond);
        return false;
    }
    // Set before the chunks are read, since ReadChunks decodes a placement's colour by version.
    m_version = version;
    m_framesPerSecond = framesPerSecond;
    // LinkTree checks the item indices and sets the first indices that CheckNoCycles follows, and
    // CheckNoCycles fills the counts that CheckInstanceCounts compares.
    if (!ReadChunks(bytes, size, name) || !LinkTree(name) || !CheckNoCycles(name) ||
        !CheckInstanceCounts(name)) {
        Clear();
        return false;
    }
    return true;
}

bool rkElementData::ReadChunks(const uint8_t* bytes, size_t size, const std::string& name)
{
    Chunk items, layers, keyFrames, elementIndices, placements;
    if (!FindRecordChunk(bytes, size, "BMTI", kItemSize, name, items) ||
        !FindRecordChunk(bytes, size, "BYAL", kLayerSize, name, layers) ||
        !FindRecordChunk(bytes, size, "BMRF", kKeyFrameSize, name, keyFrames) ||
        !FindRecordChunk(bytes, size, "BXDI", kElementIndexSize, name, elementIndices) ||
        !FindRecordChunk(bytes, size, "BELE", kPlacementSize, name, placements))
        return false;
    const uint8_t* strings = rkFindBinaryBlock(bytes, size, "BRTS");
    if (!strings) {
        LogError("element library \"%s\": chunk \"BRTS\" is missing", name.c_str());
        return false;
    }
    // The pool runs to the end of its chunk; the stored count is not used. It is filled before the
    // items because their name checks and GetName read it.
    m_strings.assign(strings + kChunkFixedSize, strings + ReadField<uint32_t>(strings + 4));

    m_items.resize(items.count);
    for (uint32_t i = 0; i < items.count; ++i) {
        const uint8_t* at = items.records + i * kItemSize;
        rkItemRecord& item = m_items[i];
        item.index = ReadField<uint32_t>(at);
        item.nameOffset = ReadField<uint32_t>(at + 4);
        item.x = ReadField<float>(at + 8);
        item.y = ReadField<float>(at + 12);
        item.isImage = ReadField<uint32_t>(at + 24);
        const uint32_t length = ReadField<uint32_t>(at + 28);
        item.layerCount = ReadField<uint32_t>(at + 32);
        item.keyFrameCount = ReadField<uint32_t>(at + 36);
        item.childCount = ReadField<uint32_t>(at + 40);
        item.firstLayer = 0;
        item.colorFlag = 0;
        // The offset test comes first so that the length given to memchr cannot wrap. The search
        // then proves that the name ends inside the pool, which lets GetName hand out a plain C
        // string. In a pool of 4 bytes, offset 4 is refused.
        if (item.nameOffset >= m_strings.size() ||
            !std::memchr(m_strings.data() + item.nameOffset, 0, m_strings.size() - item.nameOffset)) {
            LogError("element library \"%s\": item %u has a name outside the string pool", name.c_str(), i);
            return false;
        }
        // Frame numbers are signed during playback.
        if (!FitsInt32(length)) {
            LogError("element library \"%s\": item \"%s\" is %u frames long", name.c_str(), GetName(item), length);
            return false;
        }
        item.length = static_cast<int32_t>(length);
        // Images named for a colour (shirt_colour) take the colour an element is given.
        const std::string_view itemName = GetName(item);
        // Both spellings are searched because "colour" does not contain "color". The match is
        // case-sensitive and may be anywhere in the name.
        item.colorFlag = itemName.find("colour") != std::string_view::npos ||
                                 itemName.find("color") != std::string_view::npos
                             ? 1
                             : 0;
    }

    m_layers.resize(layers.count);
    // The zero holds the place of firstKeyFrame until LinkTree fills it in.
    for (uint32_t i = 0; i < layers.count; ++i)
        m_layers[i] = {ReadField<uint32_t>(layers.records + i * kLayerSize), 0};

    m_keyFrames.resize(keyFrames.count);
    for (uint32_t i = 0; i < keyFrames.count; ++i) {
        const uint8_t* at = keyFrames.records + i * kKeyFrameSize;
        m_keyFrames[i] = {ReadField<uint16_t>(at), ReadField<uint16_t>(at + 2), 0};
    }

    m_elementIndices.resize(elementIndices.count);
    for (uint32_t i = 0; i < elementIndices.count; ++i) {
        const uint8_t* at = elementIndices.records + i * kElementIndexSize;
        m_elementIndices[i] = {ReadField<uint32_t>(at), ReadField<uint32_t>(at + 4)};
    }

    m_placements.resize(placements.count);
    for (uint32_t i = 0; i < placements.count; ++i) {
        const uint8_t* at = placements.records + i * kPlacementSize;
        rkPlacementRecord& placement = m_placements[i];
        // Takes the matrix's layout in memory as its layout in the file, so reordering the members
        // of rkAffineTransform would misread every placement.
        std::memcpy(&placement.matrix, at, sizeof(placement.matrix));
        placement.color = m_version == 3 ? AlphaToColor(ReadField<float>(at + 24)) : ReadField<uint32_t>(at + 24);
        const uint32_t startFrame = ReadField<uint32_t>(at + 28);
        if (!FitsInt32(startFrame)) {
            LogError("element library \"%s\": placement %u starts at frame %u", name.c_str(), i, startFrame);
            return false;
        }
        placement.startFrame = static_cast<int32_t>(startFrame);
        placement.loopMode = static_cast<int32_t>(ReadField<uint32_t>(at + 32));
    }
    return true;
}

// Turns counts into first indices with running totals that carry on from item to item: if the
// first item has 2 layers and the second has 3, their firstLayer values are 0 and 2. Records left
// over after the last item are not refused.
bool rkElementData::LinkTree(const std::string& name)
{
    // The tree is laid out in item order, so each item's layers, key frames and element indices are
    // the next ones of their tables. 64-bit counters cannot overflow on 32-bit counts.
    uint64_t layer = 0, keyFrame = 0, child = 0;
    for (rkItemRecord& item : m_items) {
        const char* itemName = GetName(item);
        if (layer + item.layerCount > m_layers.size()) {
            LogError("element library \"%s\": item \"%s\" has layers beyond the layer table", name.c_str(), itemName);
            return false;
        }
        item.firstLayer = static_cast<uint32_t>(layer);
        uint64_t itemKeyFrames = 0, itemChildren = 0;
        for (uint32_t l = 0; l < item.layerCount; ++l) {
            rkLayerRecord& layerRecord = m_layers[layer + l];
            // Playback always holds a current key frame.
            if (layerRecord.keyFrameCount == 0) {
                LogError("element library \"%s\": item \"%s\" has a layer without key frames", name.c_str(),
                         itemName);
                return false;
            }
            if (keyFrame + layerRecord.keyFrameCount > m_keyFrames.size()) {
                LogError("element library \"%s\": item \"%s\" has key frames beyond the key-frame table",
                         name.c_str(), itemName);
                return false;
            }
            layerRecord.firstKeyFrame = static_cast<uint32_t>(keyFrame);
            for (uint32_t k = 0; k < layerRecord.keyFrameCount; ++k) {
                rkKeyFrameRecord& keyFrameRecord = m_keyFrames[keyFrame + k];
                if (child + keyFrameRecord.childCount > m_elementIndices.size()) {
                    LogError("element library \"%s\": item \"%s\" has children beyond the element-index table",
                             name.c_str(), itemName);
                    return false;
                }
                // Set even when the key frame has no children: it is then where the next children
                // start, which CheckNoCycles relies on.
                keyFrameRecord.firstChild = static_cast<uint32_t>(child);
                for (uint32_t c = 0; c < keyFrameRecord.childCount; ++c) {
                    const rkElementIndexRecord& index = m_elementIndices[child + c];
                    if (index.placementIndex >= m_placements.size() || index.itemIndex >= m_items.size()) {
                        LogError("element library \"%s\": a child of item \"%s\" names placement %u and item %u, "
                                 "outside their tables",
                                 name.c_str(), itemName, index.placementIndex, index.itemIndex);
                        return false;
                    }
                }
                child += keyFrameRecord.childCount;
                itemChildren += keyFrameRecord.childCount;
            }
            keyFrame += layerRecord.keyFrameCount;
            itemKeyFrames += layerRecord.keyFrameCount;
        }
        layer += item.layerCount;
        // An instance sizes its arrays from the item's totals and slices them by the layers' counts.
        if (itemKeyFrames != item.keyFrameCount || itemChildren != item.childCount) {
            LogError("element library \"%s\": item \"%s\" counts %u key frames and %u children, its layers hold "
                     "%llu and %llu",
                     name.c_str(), itemName, item.keyFrameCount, item.childCount,
                     static_cast<unsigned long long>(itemKeyFrames), static_cast<unsigned long long>(itemChildren));
            return false;
        }
    }
    return true;
}

bool rkElementData::CheckNoCycles(const std::string& name)
{
    // Depth-first over the item graph (timeline item -> the items of its element indices), without
    // recursion so that a long chain cannot exhaust the stack. An item met again while it is still
    // open refers back to itself and would make instances build themselves without end. On the way
    // out each item learns how many instances it builds.
    enum : uint8_t { kNew, kOpen, kDone };
    const size_t count = m_items.size();
    std::vector<uint8_t> state(count, kNew);
    m_instanceCounts.assign(count, 1);
    struct Visit {
        uint32_t item = 0;
        uint32_t nextChild = 0;
    };
    std::vector<Visit> stack;
    // Finds the start of an item's element indices. They lie in one run across all its layers and
    // key frames, so a single counter can walk them.
    auto firstChild = [this](const rkItemRecord& item) -> uint32_t {
        // An item without children may have no layers, and its firstLayer may then lie past the
        // table. With children, the totals matched in LinkTree guarantee a first layer and key
        // frame.
        if (item.childCount == 0)
            return 0;
        const rkLayerRecord& layer = m_layers[item.firstLayer];
        return m_keyFrames[layer.firstKeyFrame].firstChild;
    };
    for (uint32_t root = 0; root < count; ++root) {
        if (state[root] != kNew)
            continue;
        state[root] = kOpen;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            Visit& visit = stack.back();
            const rkItemRecord& item = m_items[visit.item];
            // An image item is a leaf whatever child count its record holds, so its instance count
            // stays 1.
            const uint32_t children = item.isImage ? 0 : item.childCount;
            if (visit.nextChild == children) {
                state[visit.item] = kDone;
                // Copied out because pop_back destroys the entry that visit refers to.
                const uint32_t done = visit.item;
                stack.pop_back();
                if (!stack.empty())
                    AddSaturated(m_instanceCounts[stack.back().item], m_instanceCounts[done]);
                continue;
            }
            const uint32_t childItem = m_elementIndices[firstChild(item) + visit.nextChild].itemIndex;
            // Must come before the push_back below, which may move the stack's storage and leave
            // visit dangling.
            ++visit.nextChild;
            if (state[childItem] == kOpen) {
                LogError("element library \"%s\": item \"%s\" contains itself", name.c_str(),
                         GetName(m_items[childItem]));
                return false;
            }
            // A finished item is not walked again, but its count is added for each use. If A
            // places B twice and B has no children, the first use brings A from 1 to 2 and the
            // second to 3.
            if (state[childItem] == kDone) {
                AddSaturated(m_instanceCounts[visit.item], m_instanceCounts[childItem]);
                continue;
            }
            state[childItem] = kOpen;
            stack.push_back({childItem, 0});
        }
    }
    return true;
}

bool rkElementData::CheckInstanceCounts(const std::string& name) const
{
    // Every item is tested, and one at exactly 1048576 passes. If each item places the previous
    // one twice, the counts run 1, 3, 7 and so on: the twentieth, 1048575, passes and the
    // twenty-first, 2097151, is refused.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_instanceCounts[i] > kMaxInstances) {
            LogError("element library \"%s\": item \"%s\" would build more than %u instances", name.c_str(),
                     GetName(m_items[i]), kMaxInstances);
            return false;
        }
    return true;
}

// Record pointers and names taken from an earlier load are invalid after this.
void rkElementData::Clear()
{
    m_version = 0;
    m_framesPerSecond = 0;
    m_items.clear();
    m_layers.clear();
    m_keyFrames.clear();
    m_elementIndices.clear();
    m_placements.clear();
    m_strings.clear();
    m_instanceCounts.clear();
}
