#pragma once

#include <string>
#include <vector>

// A picture or text name that the game's code writes, as the source spells it.
struct CodeName {
    enum class Kind {
        Picture, // a picture's whole name: "btn_tech2.png"
        Format,  // a name the code builds from numbers or texts: "feat_%d.png", "stage_name_%d"
        TextKey, // a text key handed to a lookup: "unavailable"
    };
    Kind kind = Kind::Picture;
    std::string name;
    std::string file;
    int line = 0;
};

// The names a source file (C++, comments left out) writes:
// - every string literal that is a picture's name ("x.png"), a format when it holds a conversion;
// - the formats of FormatString, Numbered, NumberedName and WonderKey ("prefix", number, "suffix"
//   make "prefix%dsuffix"), each literal of a first argument that chooses between two;
// - "prefix" + std::to_string(...) [+ std::to_string(...)] [+ "suffix"];
// - the string literal handed as the key to GetText, FormatText, LookupText, SetTitle, SetText,
//   ShowRefusal (first argument), DescribeText, ShowTextKeyOn, ShowRefusalIn, ShowTip1 (second),
//   ShowMessageBox and ShowTip2 (second and third).
// Only name-shaped texts count: a letter first, then letters, digits, '_', '.', '/' and
// conversions; keys are lower case. Names the code keeps in tables or builds otherwise are not
// found.
std::vector<CodeName> ScanCodeNames(const std::string& source, const std::string& file);
