/*
 * Maps description names to fonts and shares one font among those who ask for the same name and
 * language. Initialize fills the description and system-font tables from XML, LoadFont looks up
 * the description, then the cache, and creates a font if neither stops it. The cache key is stored
 * as the font's name, which is how ReleaseFont finds the entry again. The cached pointers own
 * nothing, so an entry has to leave the map before its font's last reference goes.
 */
#include "core/text/rkFontManager.h"

#include "core/text/rkFont.h"
#include "core/text/rkFontFreeType.h"
#include "utility/LanguageCode.h"
#include "utility/Log.h"
#include "utility/RapidXml.h"
#include "utility/Utility.h"

rkFontManager& rkFontManager::GetInstance()
{
    static rkFontManager instance;
    return instance;
}

bool rkFontManager::Initialize(const std::string& path, const std::string& language, bool tablet,
                               bool highResolution)
{
    SetLanguage(language);
    const char* group = tablet ? "PAD" : "PHONE";
    const char* subgroup = highResolution ? "HD" : "SD";

    CXmlDocument document(path.c_str());
    const CXmlNode root = document.FirstChild("FontResource");
    m_descs.clear();
    for (CXmlNode child = document.FirstChild(root); !child.IsNull(); child = document.NextElement(child)) {
        if (!child.IsElement())
            continue;
        // System fonts are read whatever the device class and resolution, so they are filled even
        // when the descriptions turn out empty.
        if (StrEqual(child.GetNodeName(), "SysFont")) {
            for (CXmlNode entry = document.FirstChild(child); !entry.IsNull(); entry = document.NextElement(entry)) {
                if (!entry.IsElement())
                    continue;
                const std::string name = entry.GetString("name", "");
                for (CXmlNode platform = document.FirstChild(entry); !platform.IsNull();
                     platform = document.NextElement(platform)) {
                    if (platform.IsElement() && StrEqualNoCase(platform.GetString("platform", ""), kPlatform)) {
                        // The first matching platform element is taken, and a name that is already
                        // in the table keeps its earlier entry.
                        m_sysFonts.try_emplace(name, platform.GetString("font", ""), platform.GetString("file", ""));
                        break;
                    }
                }
            }
        } else if (StrEqual(child.GetNodeName(), group)) {
            for (CXmlNode resolution = document.FirstChild(child, subgroup); !resolution.IsNull();
                 resolution = document.NextElement(resolution)) {
                // The search began at an element of this name, but NextElement steps through the
                // siblings whatever they are called, so the name is checked again.
                if (!StrEqual(resolution.GetNodeName(), subgroup))
                    continue;
                for (CXmlNode node = document.FirstChild(resolution); !node.IsNull();
                     node = document.NextElement(node)) {
                    if (!node.IsElement())
                        continue;
                    rkFontDesc desc = rkFontDesc::FromXml(node);
                    // A later description with the same name replaces the earlier one. std::move
                    // is only a cast here: the key is read before the assignment takes the name
                    // away.
                    m_descs[desc.name] = std::move(desc);
                }
            }
        }
    }
    if (m_descs.empty()) {
        LogError("%s: no font descriptions for %s/%s", path.c_str(), group, subgroup);
        return false;
    }
    return true;
}

void rkFontManager::SetLanguage(const std::string& language)
{
    // The code goes into file names: only a language the bundle has is used.
    if (!language.empty() && !IsBundleLanguage(language)) {
        LogError("fonts: the bundle has no language \"%s\"; using the files without a language", language.c_str());
        // A rejected language also drops the previous one, so later fonts use names without a
        // suffix.
        m_language.clear();
        return;
    }
    m_language = language;
}

rkFont* rkFontManager::LoadFont(const std::string& name)
{
    auto desc = m_descs.find(name);
    // Font names come from layout files: an unknown one is bad data, not a programming error.
    if (desc == m_descs.end()) {
        LogError("font \"%s\" has no description in font_resource.xml", name.c_str());
        return nullptr;
    }
    // A "title" that differs by language is cached as "title_de" for "de". After a change of
    // language the same name leads to another key, so both fonts can be cached side by side.
    std::string key = name;
    if (desc->second.lang && !m_language.empty())
        key += "_" + m_language;

    auto cached = m_fonts.find(key);
    if (cached != m_fonts.end()) {
        cached->second->Retain();
        return cached->second;
    }
    rkFont* font = desc->second.IsBitmapFont() ? desc->second.CreateFNTFont(m_language)
                                               : desc->second.CreateFreeTypeFont(m_language);
    if (!font) {
        LogError("font \"%s\" cannot be loaded", name.c_str());
        return nullptr;
    }
    font->SetName(key);
    // The reference from creation goes to the caller; the map adds none.
    m_fonts[key] = font;
    return font;
}

void rkFontManager::ReleaseFont(rkFont* font)
{
    if (!font)
        return;
    auto cached = m_fonts.find(font->GetName());
    // A font that is not the one cached under its name is left alone, and its count is not
    // touched.
    if (cached == m_fonts.end() || cached->second != font)
        return;
    // With one reference left, the Release below deletes the font, so the entry goes first or the
    // map would keep a dangling pointer.
    if (font->GetRefCount() == 1)
        m_fonts.erase(cached);
    font->Release();
}

const rkFontDesc* rkFontManager::GetFontDesc(const std::string& name) const
{
    auto found = m_descs.find(name);
    // The pointer leads into the map: it holds until Initialize or UnloadAll clears the
    // descriptions.
    return found == m_descs.end() ? nullptr : &found->second;
}

std::string rkFontManager::GetSysFontName(const std::string& name) const
{
    auto found = m_sysFonts.find(name);
    return found == m_sysFonts.end() ? std::string() : found->second.first;
}

std::string rkFontManager::GetSysFontFile(const std::string& name) const
{
    auto found = m_sysFonts.find(name);
    return found == m_sysFonts.end() ? std::string() : found->second.second;
}

void rkFontManager::ReleaseAllFonts()
{
    std::map<std::string, rkFont*> fonts;
    // The member map is already empty while the fonts are being deleted, so it never shows a dead
    // one.
    fonts.swap(m_fonts);
    for (auto& [key, font] : fonts) {
        // Deleted whatever its count: the owners of texts are gone by the time this runs.
        while (font->GetRefCount() > 1)
            font->Release();
        font->Release();
    }
}

void rkFontManager::UnloadAll()
{
    // Fonts go first: an outline font holds a share of the FreeType library, which Shutdown could
    // not free while such a font lived.
    ReleaseAllFonts();
    rkFontFreeType::Shutdown();
    m_descs.clear();
    m_sysFonts.clear();
}
