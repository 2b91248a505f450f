/*
 * Works out the user's locale and language from environment variables, with PreferredLanguageCode
 * falling back on UserLocaleName.
 */
#include "platform/linux/services/UserLocale.h"

#include <cctype>
#include <cstdlib>

std::string UserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = std::getenv(variable);
        // A variable set to an empty text counts as unset, so the next one is tried.
        if (locale && *locale)
            return locale;
    }
    return {};
}

std::string PreferredLanguageCode()
{
    std::string preferred;
    if (const char* languages = std::getenv("LANGUAGE"))
        preferred = std::string(languages).substr(0, std::string(languages).find(':'));
    if (preferred.empty())
        preferred = UserLocaleName();
    // language[_territory][.codeset][@modifier], or a tag such as "zh-Hans".
    std::string code = preferred.substr(0, preferred.find_first_of("_.@-"));
    for (char& letter : code)
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    // "C.UTF-8" is cut to "C", lowered to "c" and so gives "en".
    return code.empty() || code == "c" || code == "posix" ? "en" : code;
}
