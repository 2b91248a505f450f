#pragma once

#include <string>

// Language codes ("en", "tr", "pt-BR") go verbatim into resource file names, so a code from the
// settings is used only when it is well formed and the bundle has its string table.

// 1 to 15 ASCII letters, digits, '-' or '_'.
bool IsWellFormedLanguageCode(const std::string& code);
// Well formed, and "stringtable_<code>.ini" is found through the resource search paths.
bool IsBundleLanguage(const std::string& code);
