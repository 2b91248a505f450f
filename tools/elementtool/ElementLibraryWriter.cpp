/*
 * Writes an element library as bytes in memory: a header, then six chunks for items, layers, key
 * frames, child indices, child elements and names. The tree is first flattened depth first into
 * lists, and the records store counts of their children, so order alone ties a record to its
 * parent. All chunks must therefore follow the same walk. BeginChunk and EndChunk bracket each
 * chunk, because its size is known only once its content is written.
 */
#include "tools/elementtool/ElementLibraryWriter.h"

#include <cstring>

namespace {

class ByteWriter {
public:
    // Appends the value's bytes in the byte order of the machine. T fixes the width of the field
    // in the file, which is why the calls name it instead of leaving it to deduction.
    template <typename T> void Put(T value)
    {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
    }
    void PutBytes(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    // Overwrites bytes already written and does not grow the buffer, so at + sizeof(T) must lie
    // within Size().
    template <typename T> void PutAt(size_t at, T value) { std::memcpy(m_bytes.data() + at, &value, sizeof(T)); }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Starts a chunk; the returned offset is handed to EndChunk, which fills in the size.
size_t BeginChunk(ByteWriter& out, const char* tag, uint32_t count)
{
    // The tag takes bytes 0 to 3, the size 4 to 7 (0 until EndChunk) and the count 8 to 11. The
    // tag must have at least four characters.
    const size_t start = out.Size();
    out.PutBytes(tag, 4);
    out.Put<uint32_t>(0);
    out.Put<uint32_t>(count);
    return start;
}

void EndChunk(ByteWriter& out, size_t start)
{
    // The size counts from the tag, header included: a chunk with no records but its unused word
    // has 12 + 4 = 16 bytes.
    out.PutAt<uint32_t>(start + 4, static_cast<uint32_t>(out.Size() - start));
}

} // namespace

std::vector<uint8_t> WriteElementLibrary(const CLibrarySource& source, uint32_t version)
{
    // The lists point into the source, which must stay unchanged until the last chunk is written.
    std::vector<const CLibraryLayer*> layers;
    std::vector<const CLibraryKeyFrame*> keyFrames;
    std::vector<const CLibraryChild*> children;
    for (const CLibraryItem& item : source.items)
        for (const CLibraryLayer& layer : item.layers) {
            layers.push_back(&layer);
            for (const CLibraryKeyFrame& keyFrame : layer.keyFrames) {
                keyFrames.push_back(&keyFrame);
                for (const CLibraryChild& child : keyFrame.children)
                    children.push_back(&child);
            }
        }

    ByteWriter out;
    out.PutBytes("BILE", 4);
    out.Put<uint32_t>(version);
    out.Put<uint32_t>(0);
    out.Put<uint16_t>(20);
    out.Put<uint16_t>(6);
    out.Put<float>(source.framesPerSecond);

    std::vector<char> strings;
    size_t chunk = BeginChunk(out, "BMTI", static_cast<uint32_t>(source.items.size()));
    out.Put<uint32_t>(0);
    for (size_t i = 0; i < source.items.size(); ++i) {
        const CLibraryItem& item = source.items[i];
        // These are totals over all layers of the item; the counts per layer and per key frame
        // follow in their own chunks.
        uint32_t keyFrameCount = 0, childCount = 0;
        for (const CLibraryLayer& layer : item.layers) {
            keyFrameCount += static_cast<uint32_t>(layer.keyFrames.size());
            for (const CLibraryKeyFrame& keyFrame : layer.keyFrames)
                childCount += static_cast<uint32_t>(keyFrame.children.size());
        }
        out.Put<uint32_t>(static_cast<uint32_t>(i));
        // The offset is the pool's size before the name is added: "run" and "hit" get 0 and 4, as
        // each name ends with a zero byte. Equal names are stored again.
        out.Put<uint32_t>(static_cast<uint32_t>(strings.size()));
        strings.insert(strings.end(), item.name.begin(), item.name.end());
        strings.push_back('\0');
        out.Put<float>(item.x);
        out.Put<float>(item.y);
        out.Put<uint64_t>(0);
        out.Put<uint32_t>(item.image ? 1 : 0);
        out.Put<uint32_t>(item.length);
        out.Put<uint32_t>(static_cast<uint32_t>(item.layers.size()));
        out.Put<uint32_t>(keyFrameCount);
        out.Put<uint32_t>(childCount);
        out.Put<uint32_t>(0);
        out.Put<uint32_t>(0);
        out.Put<uint32_t>(0);
    }
    EndChunk(out, chunk);

    chunk = BeginChunk(out, "BYAL", static_cast<uint32_t>(layers.size()));
    out.Put<uint32_t>(0);
    for (const CLibraryLayer* layer : layers) {
        out.Put<uint32_t>(static_cast<uint32_t>(layer->keyFrames.size()));
        out.Put<uint32_t>(0);
    }
    EndChunk(out, chunk);

    chunk = BeginChunk(out, "BMRF", static_cast<uint32_t>(keyFrames.size()));
    out.Put<uint32_t>(0);
    for (const CLibraryKeyFrame* keyFrame : keyFrames) {
        out.Put<uint16_t>(keyFrame->startFrame);
        // The count has 16 bits in the file, so a key frame must keep to 65535 children.
        out.Put<uint16_t>(static_cast<uint16_t>(keyFrame->children.size()));
        out.Put<uint32_t>(0);
    }
    EndChunk(out, chunk);

    chunk = BeginChunk(out, "BXDI", static_cast<uint32_t>(children.size()));
    out.Put<uint32_t>(0);
    for (size_t i = 0; i < children.size(); ++i) {
        // The first word is the child's position in the flat list, which is also its position in
        // the element chunk below.
        out.Put<uint32_t>(static_cast<uint32_t>(i));
        out.Put<uint32_t>(children[i]->item);
    }
    EndChunk(out, chunk);

    chunk = BeginChunk(out, "BELE", static_cast<uint32_t>(children.size()));
    out.Put<uint32_t>(0);
    for (const CLibraryChild* child : children) {
        // The matrix is copied as it lies in memory, so the layout of rkAffineTransform is part of
        // the file format.
        out.PutBytes(&child->matrix, sizeof(child->matrix));
        // Version 3 stores the alpha, any other version the packed colour. Both take four bytes,
        // so the records have the same size either way.
        if (version == 3)
            out.Put<float>(child->alpha);
        else
            out.Put<uint32_t>(child->color);
        out.Put<uint32_t>(child->startFrame);
        out.Put<uint32_t>(child->loopMode);
        out.Put<uint64_t>(0);
    }
    EndChunk(out, chunk);

    // The pool starts at byte 12 of the chunk, where other chunks keep an unused word.
    chunk = BeginChunk(out, "BRTS", 0);
    out.PutBytes(strings.data(), strings.size());
    EndChunk(out, chunk);
    return out.Take();
}
