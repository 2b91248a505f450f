#pragma once

#include "tools/pack/BundleNames.h"

#include <string>
#include <vector>

class CBattleBody;
class CSettingsTables;

// What the names the code builds are filled with: the settings tables and the bundle's battles.
struct NameSources {
    const CSettingsTables& settings;
    const std::vector<CBattleBody>& battles;
};

// One value for each conversion of a format, in order: %d (and %03d) take the number, %s the text.
struct NameArgument {
    int number = 0;
    std::string text;
};
using NameArguments = std::vector<NameArgument>;

// How the game uses a name it builds from a format.
enum class NameUse {
    Text,       // a text key of the string tables
    Picture,    // a picture of one source
    NotChecked, // not a shown name (a control id, a file the game writes), or one whose numbers
                // no table gives; `why` says which
};

// A format the code builds names with, and every argument set it is filled with.
struct CodeNameFormat {
    const char* format = nullptr;
    // The one source file that builds it so, when the same format means other names elsewhere;
    // null for every file.
    const char* file = nullptr;
    NameUse use{};
    std::vector<PictureSource> sources; // where a picture must be found, each of them
    std::vector<NameArguments> (*arguments)(const NameSources& sources) = nullptr;
    const char* why = nullptr;
};

// The format as the code of that file writes it ("feat_%d.png"); null for one the names check
// does not know.
const CodeNameFormat* FindCodeNameFormat(const std::string& format, const std::string& file);
// Every format the check knows.
const std::vector<CodeNameFormat>& CodeNameFormats();

// The format filled with the arguments; %d, %0Nd and %s only.
std::string FillNameFormat(const std::string& format, const NameArguments& arguments);
