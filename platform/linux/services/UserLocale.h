#pragma once

#include <string>

// The user's locale: the first set of LC_ALL, LC_MESSAGES and LANG; empty when none is.
std::string UserLocaleName();

// The language the user puts first: the first entry of LANGUAGE (the desktop's list of preferred
// languages) when it has one, else the locale's. Its language code in lower case ("pt_BR.UTF-8"
// gives "pt"); "en" for the C and POSIX locales, whose messages are English, and when nothing is set.
std::string PreferredLanguageCode();
