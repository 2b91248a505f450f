/*
 * Shares loaded resources through a process-wide map of raw pointers, so an entry's validity rests
 * entirely on reference counts. Each successful get must be paired with one ReleaseElementRes,
 * because a plain Release of the last reference would leave the map pointing at a dead object.
 */
#include "element/rkElementResManager.h"

#include "element/rkElementRes.h"

rkElementResManager& rkElementResManager::GetInstance()
{
    static rkElementResManager instance;
    return instance;
}

rkElementRes* rkElementResManager::GetElementRes(const std::string& name, const char* fileName)
{
    auto found = m_resources.find(name);
    if (found != m_resources.end()) {
        found->second->Retain();
        return found->second;
    }
    auto* resource = new rkElementRes;
    if (!resource->Load(name, fileName)) {
        resource->Release();
        return nullptr;
    }
    m_resources[name] = resource;
    return resource;
}

void rkElementResManager::ReleaseElementRes(rkElementRes* resource)
{
    if (!resource)
        return;
    auto found = m_resources.find(resource->GetName());
    // Count 1 means this call gives up the last reference, so the entry is erased while the
    // resource can still be read. The pointer comparison spares an entry of the same name that
    // belongs to another resource.
    if (found != m_resources.end() && found->second == resource && resource->GetRefCount() == 1)
        m_resources.erase(found);
    resource->Release();
}
