/*
 * Wires the text system's three hooks to the font manager; they capture nothing and fetch the
 * instance on each call, so the returned hooks can be copied and kept freely.
 */
#include "framework/kernel/view/FontManagerHooks.h"

#include "core/text/rkFontManager.h"
#include "utility/Log.h"

CTextSystem::FontHooks FontManagerHooks()
{
    CTextSystem::FontHooks hooks;
    hooks.initialize = [](const std::string& path, const std::string& language, bool tablet, bool retina) {
        if (!rkFontManager::GetInstance().Initialize(path, language, tablet, retina))
            LogError("no font of %s could be set up: texts cannot be drawn", path.c_str());
    };
    hooks.setLanguage = [](const std::string& language) { rkFontManager::GetInstance().SetLanguage(language); };
    hooks.unloadAll = [] { rkFontManager::GetInstance().UnloadAll(); };
    return hooks;
}
