/*
 * Reads and writes a map's tile grid, stored as the picture's size followed by one number per
 * tile. Loading reads the eight header bytes first, compares the length they ask for with the real
 * one, and only then reads the rest and parses the whole buffer. The parser repeats both checks
 * because it can also be called directly on bytes in memory. Columns and rows are not stored but
 * derived from the tile size, so writer and reader must agree on it.
 */
#include "framework/mapview/layers/BackgroundFile.h"

#include "utility/ByteOrder.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 8;
// Far beyond any map picture, and small enough that the tile count times 4 fits every size type.
constexpr int kMaxSide = 1 << 16;

// Shifting the unsigned copy puts the lowest byte first on any machine: 258 becomes 2, 1, 0, 0,
// and -1 becomes four bytes of 255.
void PutLittle32(std::vector<uint8_t>& bytes, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

// The header's picture size and grid, with the file length it asks for; nothing, logged, for an
// impossible picture size.
struct Shape {
    int width = 0, height = 0, columns = 0, rows = 0;
    size_t fileSize = 0;
};

// Needs eight readable bytes at header and a tile size above zero, since it divides by it.
std::optional<Shape> ReadShape(const uint8_t* header, int tileSize, const std::string& name)
{
    Shape shape{};
    shape.width = static_cast<int32_t>(ReadLittle32(header));
    shape.height = static_cast<int32_t>(ReadLittle32(header + 4));
    if (shape.width <= 0 || shape.height <= 0 || shape.width > kMaxSide || shape.height > kMaxSide) {
        LogError("background \"%s\": a picture of %d x %d pixels is impossible", name.c_str(), shape.width,
                 shape.height);
        return std::nullopt;
    }
    // Rounded up so that a partly covered last tile counts: 1000 x 600 pixels in tiles of 256 give
    // 4 columns and 3 rows, so a file of 8 + 12 * 4 = 56 bytes.
    shape.columns = (shape.width + tileSize - 1) / tileSize;
    shape.rows = (shape.height + tileSize - 1) / tileSize;
    shape.fileSize = kHeaderSize + static_cast<size_t>(shape.columns) * static_cast<size_t>(shape.rows) * 4;
    return shape;
}

bool CheckLength(const Shape& shape, size_t size, const std::string& name)
{
    // Surplus bytes are refused as well as missing ones; the tile loop in Parse relies on this to
    // stay inside the data.
    if (size == shape.fileSize)
        return true;
    LogError("background \"%s\" is damaged: %zu bytes, but %d x %d tiles need %zu", name.c_str(), size, shape.columns,
             shape.rows, shape.fileSize);
    return false;
}

} // namespace

std::optional<CBackgroundFile> CBackgroundFile::Parse(const uint8_t* data, size_t size, int tileSize,
                                                      const std::string& name)
{
    if (size < kHeaderSize) {
        LogError("background \"%s\" is damaged: %zu bytes is too short for its header", name.c_str(), size);
        return std::nullopt;
    }
    const std::optional<Shape> shape = ReadShape(data, tileSize, name);
    if (!shape || !CheckLength(*shape, size, name))
        return std::nullopt;
    CBackgroundFile file;
    file.width = shape->width;
    file.height = shape->height;
    file.columns = shape->columns;
    file.rows = shape->rows;
    file.tiles.resize(static_cast<size_t>(file.columns) * static_cast<size_t>(file.rows));
    for (size_t i = 0; i < file.tiles.size(); ++i)
        file.tiles[i] = static_cast<int32_t>(ReadLittle32(data + kHeaderSize + i * 4));
    return file;
}

std::optional<CBackgroundFile> CBackgroundFile::Load(const std::string& path, int tileSize)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogError("background \"%s\" %s", path.c_str(), file.GetOpenError().c_str());
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(std::max<int64_t>(file.GetSize(), 0));
    std::vector<uint8_t> bytes(std::min(size, kHeaderSize));
    // Passing size 0 makes Parse log the file as too short and return nothing, whatever the buffer
    // holds.
    if (!file.Read(bytes.data(), bytes.size()))
        return Parse(bytes.data(), 0, tileSize, path);
    // The header says how long the file must be: nothing more is allocated or read before the
    // length agrees.
    if (size >= kHeaderSize) {
        const std::optional<Shape> shape = ReadShape(bytes.data(), tileSize, path);
        if (!shape || !CheckLength(*shape, size, path))
            return std::nullopt;
        bytes.resize(size);
        // The resize kept the header at the front, so reading goes on right behind it.
        if (!file.Read(bytes.data() + kHeaderSize, size - kHeaderSize)) {
            LogError("background \"%s\" cannot be read", path.c_str());
            return std::nullopt;
        }
    }
    return Parse(bytes.data(), bytes.size(), tileSize, path);
}

// Parse takes these bytes back only if tiles holds exactly columns times rows for the tile size it
// is given.
std::vector<uint8_t> CBackgroundFile::Serialize() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderSize + tiles.size() * 4);
    PutLittle32(bytes, width);
    PutLittle32(bytes, height);
    for (const int32_t tile : tiles)
        PutLittle32(bytes, tile);
    return bytes;
}
