/*
 * Resolves resource names to full paths and loads whole files through the one installed instance.
 * A lookup walks the search paths front to back, joins each with the name and stops at the first
 * path IsFileExist accepts. SetInstance must run before any lookup through GetInstance, and an
 * empty string means not found throughout.
 */
#include "utility/rkFileUtils.h"

#include "utility/Assert.h"
#include "utility/rkFile.h"

namespace {

std::unique_ptr<rkFileUtils>& Instance()
{
    static std::unique_ptr<rkFileUtils> instance;
    return instance;
}

} // namespace

void rkFileUtils::SetInstance(std::unique_ptr<rkFileUtils> instance)
{
    // The instance is stored before Init runs, so an override of Init can already call
    // GetInstance. Passing null just destroys the previous one.
    Instance() = std::move(instance);
    if (Instance())
        Instance()->Init();
}

rkFileUtils* rkFileUtils::GetInstance()
{
    RK_ASSERT(Instance() != nullptr);
    return Instance().get();
}

void rkFileUtils::Init()
{
    m_searchPaths.push_back(m_root);
}

void rkFileUtils::AddSearchPath(const std::string& dir)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    // Inserting at the front makes the folder added last win over earlier ones and over the root.
    m_searchPaths.insert(m_searchPaths.begin(), path);
}

std::string rkFileUtils::GetPathInSearchPath(const std::string& name, const std::string& searchPath)
{
    // The name's folder part moves to the directory side: "ui/a.png" under "res/" is looked up as
    // "a.png" in "res/ui/". The two are joined without a separator, so searchPath must already end
    // in "/".
    const size_t slash = name.find_last_of('/');
    const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    return GetFullPathInDirectory(file, searchPath + directory);
}

std::string rkFileUtils::GetFullPathInDirectory(const std::string& file, const std::string& dir)
{
    std::string path = dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += file;
    return IsFileExist(path) ? path : std::string();
}

std::string rkFileUtils::GetFullPath(const std::string& name)
{
    for (const std::string& searchPath : m_searchPaths) {
        std::string path = GetPathInSearchPath(name, searchPath);
        if (!path.empty())
            return path;
    }
    return {};
}

std::string rkFileUtils::GetFullPath2x(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    return GetFullPath(name.substr(0, dot) + "@2x" + name.substr(dot));
}

std::unique_ptr<unsigned char[]> rkFileUtils::GetFileData(const std::string& name, size_t* size)
{
    const std::string path = GetFullPath(name);
    if (path.empty())
        return nullptr;
    rkFile file;
    if (!file.Open(path.c_str(), "rb"))
        return nullptr;
    const int64_t length = file.GetSize();
    // One spare zero byte lets text readers parse the buffer in place.
    std::unique_ptr<unsigned char[]> data(new unsigned char[length + 1]);
    data[length] = 0;
    if (!file.Read(data.get(), static_cast<size_t>(length)))
        return nullptr;
    *size = static_cast<size_t>(length);
    return data;
}

std::string GetResourceFullPath(const char* name)
{
    return rkFileUtils::GetInstance()->GetFullPath(name ? name : "");
}

bool IsSafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        // After the last component start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return true;
}
