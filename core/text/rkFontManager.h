#pragma once

#include "core/text/rkFontDesc.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class rkFont;

// Reads "font_resource.xml" once and makes fonts by description name. Fonts are cached by name
// (and language, for descriptions that differ by language); the cache holds no reference of its
// own: LoadFont retains or creates, and the ReleaseFont of the last reference removes the entry.
class rkFontManager {
public:
    // The system-font entries of this platform in "font_resource.xml".
    static constexpr const char* kPlatform = "linux";

    static rkFontManager& GetInstance();

    // path: the full path of "font_resource.xml". The descriptions are those of the device class
    // ("PAD" for tablets, else "PHONE") at its resolution ("HD" or "SD"). False, logged, when the
    // file holds none.
    [[nodiscard]] bool Initialize(const std::string& path, const std::string& language, bool tablet,
                                  bool highResolution);
    // Fonts already made keep their language.
    void SetLanguage(const std::string& language);
    const std::string& GetLanguage() const { return m_language; }

    // The font of a description, with one reference for the caller; null, logged, when the name
    // has no description or its files cannot be loaded.
    [[nodiscard]] rkFont* LoadFont(const std::string& name);
    void ReleaseFont(rkFont* font);
    // Null for a name without a description.
    const rkFontDesc* GetFontDesc(const std::string& name) const;
    // The platform font of a "SysFont" entry; empty when the name has none.
    std::string GetSysFontName(const std::string& name) const;
    // The font file of a "SysFont" entry; empty when the name has none.
    std::string GetSysFontFile(const std::string& name) const;

    // Deletes every cached font whatever its count.
    void ReleaseAllFonts();
    // ReleaseAllFonts, drops FreeType and every description.
    void UnloadAll();

    int GetCachedFontCount() const { return static_cast<int>(m_fonts.size()); }

private:
    std::map<std::string, rkFontDesc> m_descs;
    std::map<std::string, rkFont*> m_fonts;
    std::string m_language;
    std::map<std::string, std::pair<std::string, std::string>> m_sysFonts;
};
