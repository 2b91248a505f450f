#pragma once

#include <map>
#include <string>

class rkElementRes;

// Element resources shared by name. The cache holds no reference of its own: each get hands the
// caller one, and the last release removes the entry.
class rkElementResManager {
public:
    static rkElementResManager& GetInstance();

    // The cached resource with one more reference, or a new one loaded from (name, fileName); null,
    // with nothing cached, when it cannot be loaded.
    rkElementRes* GetElementRes(const std::string& name, const char* fileName = nullptr);
    void ReleaseElementRes(rkElementRes* resource);

    int GetCachedCount() const { return static_cast<int>(m_resources.size()); }

private:
    std::map<std::string, rkElementRes*> m_resources;
};
