/*
 * Decides whether a language code may name a string table: the code's characters are checked
 * first, then the file name built from it is looked up through rkFileUtils.
 */
#include "utility/LanguageCode.h"

#include "utility/rkFileUtils.h"

bool IsWellFormedLanguageCode(const std::string& code)
{
    if (code.empty() || code.size() > 15)
        return false;
    for (char c : code) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_')
            return false;
    }
    return true;
}

std::string StringTableFileName(const std::string& code)
{
    return "stringtable_" + code + ".ini";
}

bool IsBundleLanguage(const std::string& code)
{
    // The order matters: && stops at a malformed code, so no file name is built from one here.
    return IsWellFormedLanguageCode(code) &&
           !rkFileUtils::GetInstance()->GetFullPath(StringTableFileName(code)).empty();
}
