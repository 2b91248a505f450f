// Writes element libraries and their atlas from a description (see ElementDescription.h):
//   hexmarch_elementtool <description> <output folder>
// Every library is checked with the game's own loader before anything is written.

#include "element/rkElementData.h"
#include "tools/elementtool/AtlasWriter.h"
#include "tools/elementtool/ElementDescription.h"
#include "tools/elementtool/ElementLibraryWriter.h"
#include "utility/Log.h"
#include "utility/rkFile.h"

#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        LogError("usage: %s <description> <output folder>", argv[0]);
        return 2;
    }
    std::ifstream input(argv[1]);
    if (!input) {
        LogError("%s cannot be read", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    const auto description = CElementDescription::Parse(text.str(), argv[1]);
    if (!description)
        return 1;

    const std::string folder = argv[2];
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& [name, library] : description->libraries) {
        std::vector<uint8_t> bytes = WriteElementLibrary(library, rkElementData::kLastVersion);
        rkElementData check;
        if (!check.Parse(bytes.data(), bytes.size(), name))
            return 1;
        files.emplace_back(folder + "/" + name + ".bin", std::move(bytes));
    }
    if (!description->images.empty() && !CAtlasWriter(description->images).Write(folder, description->atlas))
        return 1;
    for (const auto& [path, bytes] : files)
        if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
            return 1;
    return 0;
}
