/*
 * Loads an effect definition on its first request and hands out plain pointers into the cache.
 * Clear makes these invalid, so effects that use them must be finished or initialised again by
 * then. Sprites are looked up while a definition loads, so the atlas has to be loaded first, and a
 * later LoadImages does not change cached definitions.
 */
#include "core/effects/rkEffectLibrary.h"

#include "core/effects/rkEffectDef.h"
#include "utility/Log.h"
#include "utility/rkFileUtils.h"

rkEffectLibrary::rkEffectLibrary() = default;

rkEffectLibrary::~rkEffectLibrary() = default;

rkEffectLibrary& rkEffectLibrary::GetInstance()
{
    static rkEffectLibrary instance;
    return instance;
}

bool rkEffectLibrary::LoadImages(const std::string& atlasFile)
{
    return m_atlas.Load(atlasFile, 1);
}

void rkEffectLibrary::UnloadImages()
{
    m_atlas.Clear();
}

const rkEffectDef* rkEffectLibrary::GetEffectDef(const std::string& fileName)
{
    auto found = m_definitions.find(fileName);
    if (found != m_definitions.end())
        return found->second.get();
    const std::string path = GetResourceFullPath(fileName.c_str());
    if (path.empty()) {
        LogError("effect \"%s\" is missing", fileName.c_str());
        return nullptr;
    }
    auto definition = std::make_unique<rkEffectDef>();
    if (!definition->Load(path, &m_atlas))
        return nullptr;
    // Reached only after a successful load, so a failed file is tried again at the next request.
    return m_definitions.emplace(fileName, std::move(definition)).first->second.get();
}

void rkEffectLibrary::Clear()
{
    m_definitions.clear();
}
