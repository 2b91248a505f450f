/*
 * Reads two binary files into a table of icon rectangles and a grid of area ids, and answers
 * lookups by point or by area index. The loaders are independent: each reads its whole file,
 * checks the size against the counts in the header and only then fills its members. A missing or
 * refused file therefore leaves its part empty, and the lookups answer -1 or null for it.
 */
#include "framework/scenes/strategic/ScenarioAreaTable.h"

#include "utility/Log.h"
#include "utility/rkFile.h"
#include "utility/rkFileUtils.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kHeaderBytes = 8;
constexpr int64_t kRecordBytes = 32;
constexpr int64_t kRectBytes = 16;

int32_t LittleInt32(const unsigned char* bytes)
{
    // Put together byte by byte as unsigned values, so the result does not depend on the machine's
    // byte order and the top byte's shift cannot overflow a signed int. FF FF FF FF becomes -1.
    const uint32_t value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

int16_t LittleInt16(const unsigned char* bytes)
{
    // FF FF becomes -1, the id of a block without an area.
    return static_cast<int16_t>(uint16_t(bytes[0]) | uint16_t(bytes[1]) << 8);
}

// The whole file when it opens; nothing (logged when it exists but cannot be read) otherwise.
bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogWarning("scenario map: %s %s, the map goes without it", path.c_str(), file.GetOpenError().c_str());
        return false;
    }
    const int64_t size = file.GetSize();
    bytes.resize(size_t(size));
    // An empty file counts as read; the callers then refuse it for its missing header.
    if (size > 0 && !file.Read(bytes.data(), bytes.size())) {
        LogError("scenario map: %s cannot be read", path.c_str());
        return false;
    }
    return true;
}

} // namespace

CScenarioAreaTable::CScenarioAreaTable()
    : CScenarioAreaTable(GetResourceFullPath("smaparea.bin"), GetResourceFullPath("smaparea.mask"))
{
}

CScenarioAreaTable::CScenarioAreaTable(const std::string& rectPath, const std::string& maskPath)
{
    // An empty path is replaced by the bare file name, so there is still a name to open and to
    // log.
    LoadRects(rectPath.empty() ? "smaparea.bin" : rectPath);
    LoadMask(maskPath.empty() ? "smaparea.mask" : maskPath);
}

void CScenarioAreaTable::LoadRects(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes))
        return;
    const int64_t size = int64_t(bytes.size());
    const int64_t count = size >= kHeaderBytes ? LittleInt32(bytes.data() + 4) : -1;
    // The smallest file accepted has 8 + 11 * 32 = 360 bytes. Checking the count against the size
    // before the resize keeps a damaged count from asking for a huge table, and the 64-bit product
    // cannot overflow.
    if (count < AREA_COUNT || size != kHeaderBytes + count * kRecordBytes) {
        LogError("scenario map: %s is damaged (%lld bytes for %lld records of %d needed), refused", path.c_str(),
                 static_cast<long long>(size), static_cast<long long>(count), AREA_COUNT);
        return;
    }
    // Two rectangles per record: 11 records give 22, just enough for the highest index GetRect
    // uses, 10 + 11 = 21.
    m_rects.resize(size_t(count * kRecordBytes / kRectBytes));
    const unsigned char* at = bytes.data() + kHeaderBytes;
    for (Rect& rect : m_rects) {
        rect = {LittleInt32(at), LittleInt32(at + 4), LittleInt32(at + 8), LittleInt32(at + 12)};
        at += kRectBytes;
    }
}

void CScenarioAreaTable::LoadMask(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes))
        return;
    const int64_t size = int64_t(bytes.size());
    const int32_t width = size >= kHeaderBytes ? LittleInt32(bytes.data()) : 0;
    const int32_t height = size >= kHeaderBytes ? LittleInt32(bytes.data() + 4) : 0;
    const bool sidesFit = width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE;
    // Rounded up so that a partial block at the edge has its cell: a width of 100 gives 107 / 8 =
    // 13 columns.
    const int64_t columns = (int64_t(width) + CELL - 1) / CELL;
    const int64_t rows = (int64_t(height) + CELL - 1) / CELL;
    if (!sidesFit || size != kHeaderBytes + 2 * columns * rows) {
        LogError("scenario map: %s is damaged (%lld bytes for a mask of %d x %d), refused", path.c_str(),
                 static_cast<long long>(size), width, height);
        return;
    }
    // Set only after the checks, so the sizes and the cells always belong to the same accepted
    // file.
    m_width = width;
    m_height = height;
    m_columns = int32_t(columns);
    m_rows = int32_t(rows);
    m_cells.resize(size_t(columns * rows));
    for (size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i] = LittleInt16(bytes.data() + kHeaderBytes + 2 * i);
}

int CScenarioAreaTable::GetAreaAt(float x, float y) const
{
    // Written as !(x >= 0) so that NaN, which fails every comparison, is turned away too.
    if (m_cells.empty() || !(x >= 0) || !(y >= 0))
        return -1;
    // Truncated before the cell: a point in the last partial block still finds it.
    const double column = std::floor(double(x)) / CELL;
    // Kept in double until the range test, since converting a huge float to an integer first would
    // be undefined. With 13 columns the point (17.5, 9) gives column 2 and row 1, so cell 15; x =
    // 103 still finds column 12 of a map 100 wide.
    const double row = std::floor(double(y)) / CELL;
    if (column >= m_columns || row >= m_rows)
        return -1;
    return m_cells[size_t(int64_t(row) * m_columns + int64_t(column))];
}

const CScenarioAreaTable::Rect* CScenarioAreaTable::GetRect(int areaIndex, bool selected) const
{
    if (m_rects.empty() || areaIndex < 0 || areaIndex >= AREA_COUNT)
        return nullptr;
    // Points into the table's own vector, so it must not outlive the table.
    return &m_rects[size_t(areaIndex + (selected ? AREA_COUNT : 0))];
}
