/*
 * Reads, checks and writes battle map files. Load bounds the file's size, reads it whole and hands
 * the bytes to Parse, which checks the header and the exact length before it fills a grid from
 * MakeEmpty. Serialize writes the same layout back in the same order, and Save passes its bytes to
 * the atomic file write. A change to the layout must therefore be made in Parse, Serialize and
 * FileSizeFor together.
 */
#include "framework/battle/map/MapFile.h"

#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <cstring>

namespace {

int32_t ReadInt32(const uint8_t* p)
{
    // Assembled byte by byte, so neither the alignment of p nor the machine's byte order matters.
    // The casts to unsigned keep a top byte of 128 or more from being shifted into the sign bit of
    // an int.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteInt32(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

size_t FileSizeFor(int columns, int rows)
{
    // A 10 x 8 grid takes 16 + 18 * 80 = 1456 bytes.
    return CMapFile::HEADER_SIZE + CMapFile::BYTES_PER_CELL * size_t(columns) * size_t(rows);
}

constexpr size_t kLargestFile = CMapFile::HEADER_SIZE + CMapFile::BYTES_PER_CELL * CMapFile::MAX_CELLS;

} // namespace

bool CMapFile::IsValidSize(int columns, int rows)
{
    // The sides are checked before the product, which then is at most 1024 * 1024 and cannot
    // overflow an int. A 1024 x 31 grid passes with 31744 cells, while 1024 x 32 fails with 32768.
    return columns >= 1 && rows >= 1 && columns <= MAX_SIDE && rows <= MAX_SIDE && columns * rows <= MAX_CELLS;
}

// Does not check the size itself; Parse calls IsValidSize first, and other callers must pass
// dimensions that are not negative.
CMapFile CMapFile::MakeEmpty(int columns, int rows)
{
    CMapFile map;
    map.columns = columns;
    map.rows = rows;
    map.cells.resize(size_t(columns) * size_t(rows));
    map.cityLinks.assign(map.cells.size(), -1);
    return map;
}

std::optional<CMapFile> CMapFile::Parse(const uint8_t* data, size_t size, const std::string& name)
{
    // Must come first, as the header fields below are read at offsets up to 15.
    if (size < HEADER_SIZE) {
        LogError("map file %s: %zu bytes, shorter than its 16-byte header", name.c_str(), size);
        return std::nullopt;
    }
    if (uint32_t(ReadInt32(data)) != MAGIC) {
        LogError("map file %s: not a map file (wrong magic)", name.c_str());
        return std::nullopt;
    }
    const int32_t version = ReadInt32(data + 4);
    if (version != VERSION) {
        LogError("map file %s: version %d, expected %d", name.c_str(), version, VERSION);
        return std::nullopt;
    }
    const int32_t columns = ReadInt32(data + 8);
    const int32_t rows = ReadInt32(data + 12);
    if (!IsValidSize(columns, rows)) {
        LogError("map file %s: a grid of %d x %d cells is outside 1..%d per side and %d cells", name.c_str(), columns,
                 rows, MAX_SIDE, MAX_CELLS);
        return std::nullopt;
    }
    const size_t expected = FileSizeFor(columns, rows);
    // An exact match is what lets the copy and the link loop below run without bounds checks of
    // their own.
    if (size != expected) {
        LogError("map file %s: %zu bytes where a %d x %d grid takes %zu (%s)", name.c_str(), size, columns, rows,
                 expected, size < expected ? "truncated" : "trailing data");
        return std::nullopt;
    }

    CMapFile map = MakeEmpty(columns, rows);
    const uint8_t* p = data + HEADER_SIZE;
    // Copied whole because a record consists of single bytes, so byte order cannot matter; the
    // two-byte links below are assembled by hand.
    std::memcpy(map.cells.data(), p, map.cells.size() * sizeof(MapCellRecord));
    p += map.cells.size() * sizeof(MapCellRecord);
    for (int16_t& link : map.cityLinks) {
        link = int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
        p += 2;
    }
    return map;
}

std::optional<CMapFile> CMapFile::Load(const std::string& path)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogError("map file %s: cannot be opened", path.c_str());
        return std::nullopt;
    }
    const int64_t size = file.GetSize();
    // Checked before anything is allocated: no header can ask for more than the largest grid.
    if (size <= 0 || size_t(size) > kLargestFile) {
        LogError("map file %s: %lld bytes, outside what a map file can hold", path.c_str(), (long long)size);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.Read(bytes.data(), bytes.size())) {
        LogError("map file %s: cannot be read", path.c_str());
        return std::nullopt;
    }
    return Parse(bytes.data(), bytes.size(), path);
}

std::vector<uint8_t> CMapFile::Serialize() const
{
    // The fields are public, so a caller may have resized one of them without the others; the
    // header would then disagree with the data behind it.
    RK_ASSERT(IsValidSize(columns, rows));
    RK_ASSERT(cells.size() == size_t(columns) * size_t(rows) && cityLinks.size() == cells.size());
    std::vector<uint8_t> out;
    out.reserve(FileSizeFor(columns, rows));
    WriteInt32(out, int32_t(MAGIC));
    WriteInt32(out, VERSION);
    WriteInt32(out, columns);
    WriteInt32(out, rows);
    const auto* cellBytes = reinterpret_cast<const uint8_t*>(cells.data());
    out.insert(out.end(), cellBytes, cellBytes + cells.size() * sizeof(MapCellRecord));
    // Low byte first, as Parse expects; a link of -1 becomes two bytes of 255.
    for (int16_t link : cityLinks) {
        out.push_back(uint8_t(uint16_t(link)));
        out.push_back(uint8_t(uint16_t(link) >> 8));
    }
    return out;
}

bool CMapFile::Save(const std::string& path) const
{
    const std::vector<uint8_t> bytes = Serialize();
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}
