#include "framework/kernel/TextSystem.h"

#include "framework/kernel/EntityProperty.h"
#include "framework/kernel/Kernel.h"
#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"
#include "utility/rkFileUtils.h"

namespace {

constexpr const char* kLanguageProperty = "Language";
constexpr const char* kDefaultsFile = "locstrings.xml";
constexpr const char* kDefaultLanguageKey = "language";

// Language tags such as "en", "tr", "zh-Hans" or "pt_BR".
bool IsLanguageTag(const std::string& code)
{
    if (code.empty() || code.size() > 15)
        return false;
    for (char c : code) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '_')
            return false;
    }
    return true;
}

} // namespace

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
    if (language != saved)
        StoreLanguage(language);
    ReloadStringTable();
    return true;
}

bool CTextSystem::Exit(CKernel*)
{
    m_stringTable.Clear();
    return true;
}

const char* CTextSystem::GetLanguage() const
{
    return GetKernel()->QueryString(kLanguageProperty);
}

void CTextSystem::SetLanguage(const char* code)
{
    StoreLanguage(PickLanguage(code ? code : ""));
    ReloadStringTable();
}

void CTextSystem::ReloadStringTable()
{
    m_stringTable.Clear();
    const std::string name = StringTableName(PickLanguage(GetLanguage()));
    m_stringTable.Load(name.c_str(), true);
    m_stringTablePath = rkFileUtils::GetInstance()->GetFullPath(name);
}

std::string CTextSystem::StringTableName(const std::string& code)
{
    char name[256];
    FormatStringTo(name, sizeof(name), "stringtable_%s.ini", code.c_str());
    return name;
}

std::string CTextSystem::PickLanguage(const std::string& code) const
{
    if (IsLanguageTag(code) && !rkFileUtils::GetInstance()->GetFullPath(StringTableName(code)).empty())
        return code;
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
