/*
 * Keeps the chosen language, its string table and its fonts in step. Init and SetLanguage both
 * settle on a language through PickLanguage and have it in the kernel's settings before they
 * reload, since ReloadStringTable reads the code back from there. Init starts the fonts last,
 * while SetLanguage only passes the new language to the fonts.
 */
#include "framework/kernel/TextSystem.h"

#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "utility/Assert.h"
#include "utility/LanguageCode.h"
#include "utility/Log.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

#include <utility>

namespace {

constexpr const char* kLanguageProperty = "Language";
constexpr const char* kDefaultsFile = "locstrings.xml";
constexpr const char* kDefaultLanguageKey = "language";

} // namespace

CTextSystem::CTextSystem(FontHooks fonts) : m_fonts(std::move(fonts))
{
}

bool CTextSystem::Init(CKernel* kernel)
{
    std::string code = kernel->QueryString(kLanguageProperty);
    const std::string saved = code;
    if (code.empty()) {
        CStringTable defaults;
        if (defaults.Load(kDefaultsFile, false) && defaults.HasString(kDefaultLanguageKey))
            code = defaults.GetString(kDefaultLanguageKey);
        else
            LogWarning("%s names no default language", kDefaultsFile);
    }
    const std::string language = PickLanguage(code);
    // True both for a default taken in place of an empty setting and for a saved code that fell
    // back to English; an unchanged code is not written again.
    if (language != saved)
        StoreLanguage(language);
    ReloadStringTable();
    StartFonts(kernel, language);
    return true;
}

bool CTextSystem::Exit(CKernel*)
{
    m_stringTable.Clear();
    // Each hook may be left unset, and calling an empty std::function throws, so it is tested
    // first.
    if (m_fonts.unloadAll)
        m_fonts.unloadAll();
    return true;
}

const char* CTextSystem::GetLanguage() const
{
    return GetKernel()->QueryString(kLanguageProperty);
}

void CTextSystem::SetLanguage(const char* code)
{
    // This is a copy, so the code may be the very pointer GetLanguage returned, even though
    // storing replaces that property.
    const std::string language = PickLanguage(code ? code : "");
    StoreLanguage(language);
    if (m_fonts.setLanguage)
        m_fonts.setLanguage(language);
    ReloadStringTable();
}

void CTextSystem::ReloadStringTable()
{
    m_stringTable.Clear();
    const std::string name = StringTableFileName(PickLanguage(GetLanguage()));
    if (!m_stringTable.Load(name.c_str(), true))
        LogError("texts: the string table %s cannot be read, so texts show their keys", name.c_str());
    m_stringTablePath = rkFileUtils::GetInstance()->GetFullPath(name);
}

std::string CTextSystem::PickLanguage(const std::string& code) const
{
    if (IsBundleLanguage(code))
        return code;
    // A missing English table gives no warning here; the failed load in ReloadStringTable reports
    // it.
    if (code != kFallbackLanguage)
        LogWarning("The bundle has no texts for the language \"%s\"; English is used", code.c_str());
    return kFallbackLanguage;
}

void CTextSystem::StoreLanguage(const std::string& code)
{
    CEntityProperty* settings = GetKernel()->GetPropertyEntity();
    RK_ASSERT(settings != nullptr);
    settings->SetProperty(kLanguageProperty, CVar(code.c_str()));
}

void CTextSystem::StartFonts(CKernel* kernel, const std::string& language)
{
    if (!m_fonts.initialize)
        return;
    const std::string path = rkFileUtils::GetInstance()->GetFullPath(kFontResourceFile);
    if (path.empty()) {
        LogError("The bundle has no %s: texts cannot be drawn", kFontResourceFile);
        return;
    }
    m_fonts.initialize(path, language, kernel->IsPadLayout(), kernel->IsRetina());
}
