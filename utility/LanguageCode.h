#pragma once

#include <string>

// Language codes ("en", "tr", "pt-BR") go verbatim into resource file names, so a code from the
// settings is used only when it is well formed and the bundle has its string table. The text
// system, the font manager and the image resources all decide with these.

// 1 to 15 ASCII letters, digits, '-' or '_'.
bool IsWellFormedLanguageCode(const std::string& code);
// "stringtable_<code>.ini": the texts of a language.
std::string StringTableFileName(const std::string& code);
// Well formed, and its string table is found through the resource search paths.
bool IsBundleLanguage(const std::string& code);
