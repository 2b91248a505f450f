#pragma once

#include <array>
#include <string>

// The languages the game is made for, in the order the language screen lists them: the text
// system's code and the suffix of the pictures drawn for the language ("main_lang_<suffix>.png").
struct LanguageRow {
    const char* code = nullptr;
    const char* suffix = nullptr;
};

inline constexpr std::array<LanguageRow, 6> kLanguageTable{{
    {"en", "en"}, {"cn", "zhs"}, {"ja", "jp"}, {"ko", "ko"}, {"tw", "zht"}, {"tr", "tr"}}};

// The row of a code, compared without case; null for a language the table lacks.
const LanguageRow* FindLanguageRow(const std::string& code);

// The game's title drawn in the language ("image/tex_title_hd_<code>.png"); Turkish has none of its
// own and shows the English one.
std::string TitlePicture(const std::string& language);
