#pragma once

#include <string>
#include <string_view>

// Tables name an element library by its file ("unit_navy.bin") or by the library itself.
inline std::string LibraryName(const std::string& res)
{
    constexpr std::string_view kSuffix = ".bin";
    const bool file = res.size() > kSuffix.size() && res.compare(res.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return file ? res.substr(0, res.size() - kSuffix.size()) : res;
}
