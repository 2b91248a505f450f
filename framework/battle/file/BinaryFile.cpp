/*
 * Loads a whole file into memory with one read, after its size has passed the caller's limit.
 */
#include "framework/battle/file/BinaryFile.h"

#include "utility/Log.h"
#include "utility/rkFile.h"

std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, size_t limit)
{
    rkFile file;
    if (!file.Open(path.c_str(), "rb")) {
        LogError("%s %s", path.c_str(), file.GetOpenError().c_str());
        return std::nullopt;
    }
    const int64_t size = file.GetSize();
    // The sign is ruled out first, as the cast to unsigned needs; a file of exactly the limit
    // still passes.
    if (size < 0 || uint64_t(size) > limit) {
        LogError("%s: %lld bytes, more than the %zu such a file may hold", path.c_str(), static_cast<long long>(size),
                 limit);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.Read(bytes.data(), bytes.size())) {
        LogError("%s: cannot be read", path.c_str());
        return std::nullopt;
    }
    return bytes;
}
