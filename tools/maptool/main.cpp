// hexmarch_maptool: writes a battle map file from its readable description.
//   hexmarch_maptool <description.txt> <output map file>
#include "tools/maptool/MapDescription.h"

#include "utility/Log.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description.txt> <output map file>\n", argv[0]);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        LogError("%s: cannot be read", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    const std::optional<CMapFile> map = CMapDescription::Parse(text.str(), argv[1]);
    if (!map || !map->Save(argv[2]))
        return 1;
    return 0;
}
