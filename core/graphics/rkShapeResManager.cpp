/*
 * Shares loaded shape sets by name, with reference counts deciding when a set leaves the cache.
 */
#include "core/graphics/rkShapeResManager.h"

#include "core/graphics/rkShapeRes.h"

rkShapeResManager& rkShapeResManager::GetInstance()
{
    static rkShapeResManager instance;
    return instance;
}

rkShapeRes* rkShapeResManager::GetShapeRes(const std::string& name)
{
    auto found = m_cache.find(name);
    if (found != m_cache.end()) {
        found->second->Retain();
        return found->second;
    }
    auto* shapes = new rkShapeRes();
    if (!shapes->Load(name)) {
        // The failed set was never cached, so dropping its only reference is enough.
        shapes->Release();
        return nullptr;
    }
    m_cache[name] = shapes;
    return shapes;
}

void rkShapeResManager::ReleaseShapeRes(rkShapeRes* shapes)
{
    if (!shapes)
        return;
    // The entry must go before the last Release, or the cache would keep a dangling pointer; the
    // comparison leaves another set of the same name in place.
    if (shapes->GetRefCount() == 1) {
        auto found = m_cache.find(shapes->GetName());
        if (found != m_cache.end() && found->second == shapes)
            m_cache.erase(found);
    }
    shapes->Release();
}
