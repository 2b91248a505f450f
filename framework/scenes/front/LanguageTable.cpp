/*
 * Finds a language's row by a linear scan that ignores case, so "TW" matches "tw", and builds the
 * title picture's path.
 */
#include "framework/scenes/front/LanguageTable.h"

#include <strings.h>

const LanguageRow* FindLanguageRow(const std::string& code)
{
    for (const LanguageRow& row : kLanguageTable) {
        if (strcasecmp(row.code, code.c_str()) == 0)
            return &row;
    }
    return nullptr;
}

std::string TitlePicture(const std::string& language)
{
    return "image/tex_title_hd_" + (language == "tr" ? std::string("en") : language) + ".png";
}
