#include "platform/linux/rkFileUtilsLinux.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void PrintUsage()
{
    std::printf("Usage: hexmarch [--bundle DIR] [--documents DIR]\n"
                "  --bundle DIR     read the game data from DIR (default: the bundle beside the program)\n"
                "  --documents DIR  keep saves and settings in DIR (default: $XDG_DATA_HOME/hexmarch)\n");
}

} // namespace

int main(int argc, char** argv)
{
    GameFolders folders = DefaultGameFolders();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bundle") == 0 && i + 1 < argc) {
            folders.bundle = argv[++i];
        } else if (std::strcmp(argv[i], "--documents") == 0 && i + 1 < argc) {
            folders.documents = argv[++i];
        } else {
            PrintUsage();
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }

    std::printf("Hexmarch %s\n", HEXMARCH_VERSION);
    std::printf("bundle:    %s\n", folders.bundle.c_str());
    std::printf("documents: %s\n", folders.documents.c_str());
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(folders));
    std::printf("The engine foundation is in place; the kernel and the battle are not built yet.\n");
    return 0;
}
