#pragma once

#include "utility/rkFileUtils.h"

// The game's folders on a Linux desktop.
struct GameFolders {
    std::string bundle;    // read-only game data, built from the repository's data sources
    std::string documents; // saves and settings
};

// Defaults: the bundle beside the executable ("<exe dir>/bundle"), the documents in
// "$XDG_DATA_HOME/hexmarch" (or "~/.local/share/hexmarch"). The environment variables
// HEXMARCH_BUNDLE and HEXMARCH_DOCUMENTS override them.
GameFolders DefaultGameFolders();

// The folder of the running program ("." when it cannot be read).
std::string ExecutableFolder();

// File lookup on Linux. Relative names are resources of the bundle folder (a name's folder part
// is a subfolder of the bundle); absolute names are asked of the file system directly. Saves go
// to the documents folder, which is created on first use.
class rkFileUtilsLinux : public rkFileUtils {
public:
    explicit rkFileUtilsLinux(GameFolders folders);

    std::string GetWritablePath(const std::string& name) override;
    bool IsFileExist(const std::string& path) override;
    std::string GetFullPathInDirectory(const std::string& file, const std::string& dir) override;

private:
    // The bundle's answer for a resource: its full path, or empty.
    std::string FindInBundle(const std::string& file, const std::string& dir) const;

    GameFolders m_folders;
    bool m_documentsReady = false;
};
