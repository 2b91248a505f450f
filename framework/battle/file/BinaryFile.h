#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole file at the path, or nothing with the reason logged: a file that cannot be opened or
// read, or one larger than the limit (checked before anything is allocated).
std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, size_t limit);
