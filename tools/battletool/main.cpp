// hexmarch_battletool: writes a battle file from its readable description.
//   hexmarch_battletool <data folder> <description.json> <output battle file>
// The description's "mapSource" names a map description <data folder>/map/<name>.txt; the armies'
// hit points come from the settings tables of <data folder> (json/*.json, config/*.xml).
#include "framework/data/SettingsTables.h"
#include "tools/battletool/BattleDescription.h"
#include "tools/battletool/SourceSettings.h"
#include "tools/maptool/MapDescription.h"

#include "utility/Log.h"
#include "utility/rkFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::optional<std::string> ReadText(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        LogError("%s: cannot be read", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <data folder> <description.json> <output battle file>\n", argv[0]);
        return 2;
    }
    const std::string dataFolder = argv[1];
    const std::optional<std::string> description = ReadText(argv[2]);
    if (!description)
        return 1;
    CSettingsTables settings;
    LoadSourceSettings(dataFolder, settings);
    auto maps = [&](const std::string& name) -> std::optional<CMapFile> {
        const std::string path = dataFolder + "/map/" + name + ".txt";
        const std::optional<std::string> text = ReadText(path);
        return text ? CMapDescription::Parse(*text, path) : std::nullopt;
    };
    const std::optional<CBattleBody> body = CBattleDescription::Parse(*description, argv[2], maps, settings);
    if (!body)
        return 1;
    const std::vector<uint8_t> bytes = body->Serialize(CBattleBody::Form::File);
    return WriteFileAtomically(argv[3], bytes.data(), bytes.size()) ? 0 : 1;
}
