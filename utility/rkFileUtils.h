#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Finds files: read-only resources in the game's bundle, saves in the writable documents
// folder. The platform supplies the one instance (see platform/linux/rkFileUtilsLinux) and
// installs it at start-up; everything else reaches it through GetInstance().
class rkFileUtils {
public:
    virtual ~rkFileUtils() = default;

    // Installs the instance and calls its Init, so its search paths then hold the root alone.
    static void SetInstance(std::unique_ptr<rkFileUtils> instance);
    static rkFileUtils* GetInstance();

    virtual void Init();
    // Where a save of this name lives; empty for a name that is not a plain relative name
    // (see IsSafeRelativeName).
    virtual std::string GetWritablePath(const std::string& name) = 0;
    virtual std::string ConvertPath(const std::string& path) { return path; }
    virtual bool IsFileExist(const std::string& path) = 0;
    virtual bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // Puts the folder (with a trailing "/" added when missing) in front of the search paths.
    virtual void AddSearchPath(const std::string& dir);
    virtual std::string GetPathInSearchPath(const std::string& name, const std::string& searchPath);
    virtual std::string GetFullPathInDirectory(const std::string& file, const std::string& dir);

    // Full path of a name under the first search path that has it; empty when none does.
    std::string GetFullPath(const std::string& name);
    // GetFullPath of the "@2x" variant ("a.png" -> "a@2x.png"); empty for a name without '.'.
    std::string GetFullPath2x(const std::string& name);
    // A new buffer with the whole file (the caller owns it) and its size; null, with size left
    // untouched, when the file is missing or unreadable.
    std::unique_ptr<unsigned char[]> GetFileData(const std::string& name, size_t* size);

    const std::vector<std::string>& GetSearchPaths() const { return m_searchPaths; }

protected:
    std::vector<std::string> m_searchPaths;
    std::string m_root;
};

// GetFullPath through the installed instance.
std::string GetResourceFullPath(const char* name);

// True for a name that stays inside the folder it is looked up in: not empty, not absolute and
// without any ".." component. Names that come from saves, servers or peers must pass this
// before they are used as file names.
bool IsSafeRelativeName(const std::string& name);
