#pragma once

#include <map>
#include <string>

class rkShapeRes;

// Shape sets by name. The cache holds no reference of its own: a get retains the cached set (or
// loads one with count 1), and the release of the last reference removes the entry.
class rkShapeResManager {
public:
    static rkShapeResManager& GetInstance();

    // Null when the set cannot be loaded.
    rkShapeRes* GetShapeRes(const std::string& name);
    void ReleaseShapeRes(rkShapeRes* shapes);

private:
    std::map<std::string, rkShapeRes*> m_cache;
};
