/*
 * Resolves file names against two root folders, a bundle that is searched and a documents folder
 * that is written to. A relative name has to pass IsSafeRelativeName before it is joined to either
 * root, whereas an absolute one goes straight to the file system. Bundle lookups meet in
 * FindInBundle and answer with an empty string when there is no such regular file, so callers test
 * for empty rather than catch an error.
 */
#include "platform/linux/files/rkFileUtilsLinux.h"

#include "utility/Log.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// stat follows symbolic links, so a link to a regular file counts, while a folder, a device or a
// dangling link does not.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvironmentOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

} // namespace

std::string ExecutableFolder()
{
    std::error_code error;
    // The link leads to the running binary itself, so the result does not depend on the working
    // directory.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

GameFolders DefaultGameFolders()
{
    std::string dataHome = EnvironmentOr("XDG_DATA_HOME", "");
    if (dataHome.empty())
        dataHome = EnvironmentOr("HOME", ".") + "/.local/share";
    return {EnvironmentOr("HEXMARCH_BUNDLE", ExecutableFolder() + "/bundle"),
            EnvironmentOr("HEXMARCH_DOCUMENTS", dataHome + "/hexmarch")};
}

namespace {

// A full path comes back as the name of a file: a relative folder (--bundle build/bundle) would
// make that name a resource name again, looked up inside the bundle, and miss.
std::string AbsoluteFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal().string();
}

} // namespace

rkFileUtilsLinux::rkFileUtilsLinux(GameFolders folders)
    : m_folders{AbsoluteFolder(folders.bundle), AbsoluteFolder(folders.documents)}
{
}

std::string rkFileUtilsLinux::GetWritablePath(const std::string& name)
{
    if (!IsSafeRelativeName(name)) {
        LogError("refused save name \"%s\": not a plain name inside the documents folder", name.c_str());
        return {};
    }
    if (!m_documentsReady) {
        std::error_code error;
        std::filesystem::create_directories(m_folders.documents, error);
        if (error)
            LogError("cannot create the documents folder %s: %s", m_folders.documents.c_str(),
                     error.message().c_str());
        // Set on success alone: after a failure the next call tries again, and the path is
        // returned either way.
        m_documentsReady = !error;
    }
    return m_folders.documents + "/" + name;
}

bool rkFileUtilsLinux::IsFileExist(const std::string& path)
{
    if (path.empty())
        return false;
    if (IsAbsolutePath(path))
        return IsRegularFile(path);
    // The slash stays with the folder part: "sound/a.wav" is looked up as "a.wav" in "sound/". A
    // name ending in a slash leaves no file part, which FindInBundle answers with empty.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return !FindInBundle(path, "").empty();
    return !FindInBundle(path.substr(slash + 1), path.substr(0, slash + 1)).empty();
}

std::string rkFileUtilsLinux::GetFullPathInDirectory(const std::string& file, const std::string& dir)
{
    if (IsAbsolutePath(dir)) {
        const std::string path = dir + file;
        return IsRegularFile(path) ? path : std::string();
    }
    return FindInBundle(file, dir);
}

std::string rkFileUtilsLinux::FindInBundle(const std::string& file, const std::string& dir) const
{
    // Like an application bundle, the lookup never leaves the bundle folder.
    const std::string relative = dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
    if (file.empty() || !IsSafeRelativeName(relative))
        return {};
    const std::string path = m_folders.bundle + "/" + relative;
    return IsRegularFile(path) ? path : std::string();
}
