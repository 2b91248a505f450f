#pragma once

#include <cstdint>
#include <string>

class CXmlNode;
class rkFont;

// One font description of "font_resource.xml": which file makes the font and the defaults a text
// takes from it. Colours are packed (red in the lowest byte).
struct rkFontDesc {
    std::string name;
    std::string file;
    std::string ext = "fnt";
    float size = 0;
    int outline = 0;
    float offsetY = 0;
    float characterSpacing = 0;
    float lineSpacing = 0;
    uint32_t defaultColor = 0xFFFFFFFFu;
    uint32_t shadowColor = 0xC8000000u;
    float shadowOffsetX = 1;
    float shadowOffsetY = 1;
    bool shadow = false;
    bool lang = false;  // the file differs by language
    bool fileHD = false; // a bitmap font's high-resolution file
    float contentScale = 1; // the scale of a bitmap font's files

    // The attributes of one description element; missing ones keep the defaults.
    static rkFontDesc FromXml(const CXmlNode& node);

    bool IsBitmapFont() const { return ext == "fnt"; }
    // "<file>[_<language>][_hd].fnt"
    std::string GetBitmapFileName(const std::string& language) const;
    // "<file>[_<language>].<ext>"; Turkish uses the English file, which has its letters.
    std::string GetOutlineFileName(const std::string& language) const;

    // A new font of this description (count 1, the caller's), or null when its files cannot be
    // loaded. The font keeps a copy of the description.
    [[nodiscard]] rkFont* CreateFNTFont(const std::string& language) const;
    [[nodiscard]] rkFont* CreateFreeTypeFont(const std::string& language) const;
};
