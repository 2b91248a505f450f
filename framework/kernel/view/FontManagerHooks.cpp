#include "framework/kernel/view/FontManagerHooks.h"

#include "core/rkFontManager.h"

CTextSystem::FontHooks FontManagerHooks()
{
    CTextSystem::FontHooks hooks;
    hooks.initialize = [](const std::string& path, const std::string& language, bool tablet, bool retina) {
        rkFontManager::GetInstance().Initialize(path, language, tablet, retina);
    };
    hooks.setLanguage = [](const std::string& language) { rkFontManager::GetInstance().SetLanguage(language); };
    hooks.unloadAll = [] { rkFontManager::GetInstance().UnloadAll(); };
    return hooks;
}
