#pragma once

#include "core/graphics/rkImageAtlas.h"

#include <map>
#include <memory>
#include <string>

class rkEffectDef;

// Effect definitions by file name, each loaded once and kept until Clear, and the atlas their
// sprites are cut from.
class rkEffectLibrary {
public:
    rkEffectLibrary();
    ~rkEffectLibrary();
    rkEffectLibrary(const rkEffectLibrary&) = delete;
    rkEffectLibrary& operator=(const rkEffectLibrary&) = delete;

    static rkEffectLibrary& GetInstance();

    [[nodiscard]] bool LoadImages(const std::string& atlasFile);
    void UnloadImages();
    // Null, with nothing cached, when the file is missing or malformed.
    const rkEffectDef* GetEffectDef(const std::string& fileName);
    void Clear();

private:
    std::map<std::string, std::unique_ptr<rkEffectDef>> m_definitions;
    rkImageAtlas m_atlas;
};
