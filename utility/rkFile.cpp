#include "utility/rkFile.h"

#include "utility/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The open(2) flags of a stdio mode. A file written is never written through a link: that would
// change a file other than the one named.
int OpenFlags(const char* mode)
{
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND | O_NOFOLLOW;
    default:
        return update ? O_RDWR : O_RDONLY;
    }
}

bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// The temporary name belongs to the game: whatever stands there (what an interrupted save left, a
// FIFO, a link) is removed, a link as a link and never what it points at, and the file is created
// new. Nothing that stood at that name is ever opened, waited on or written through.
int CreateTemporaryFile(const std::string& temporary, mode_t mode)
{
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return -1;
    return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
}

} // namespace

rkFile::~rkFile()
{
    // A writer closes the file itself to learn whether it was written; here it is only let go.
    (void)Close();
}

bool rkFile::Open(const char* path, const char* mode)
{
    // The stream of an earlier Open is let go, as in the destructor.
    (void)Close();
    m_openError.clear();
    if (!path || !mode) {
        m_openError = "has no name";
        return false;
    }
    m_stream = OpenRegularFile(path, mode);
    return m_stream != nullptr;
}

// Opened without blocking, so that a FIFO or a device put where a file belongs cannot hang the
// game; only a regular file is kept, and it is then read and written in the ordinary blocking way.
FILE* rkFile::OpenRegularFile(const char* path, const char* mode)
{
    const int descriptor = ::open(path, OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        const bool written = mode[0] != 'r';
        // A FIFO without a reader refuses a writer that does not wait (ENXIO).
        m_openError = errno == ENOENT               ? MISSING
                      : errno == EISDIR             ? "is a folder"
                      : errno == ELOOP && written   ? "is a symbolic link"
                      : errno == ENXIO              ? "is not a regular file"
                                                    : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_openError = S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file";
        ::close(descriptor);
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = ::fdopen(descriptor, mode);
    if (!stream) {
        m_openError = std::strerror(errno);
        ::close(descriptor);
    }
    return stream;
}

bool rkFile::Read(void* buffer, size_t length)
{
    return buffer && m_stream && std::fread(buffer, 1, length, m_stream) == length;
}

bool rkFile::Write(const void* data, size_t length)
{
    return data && m_stream && std::fwrite(data, 1, length, m_stream) == length;
}

int64_t rkFile::GetSize()
{
    if (!m_stream)
        return 0;
    const long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(m_stream);
    std::fseek(m_stream, position, SEEK_SET);
    return size < 0 ? 0 : size;
}

int rkFile::Close()
{
    if (!m_stream)
        return 0;
    const int result = std::fclose(m_stream);
    m_stream = nullptr;
    return result;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess access)
{
    if (path.empty()) {
        LogError("cannot save a file without a name");
        return false;
    }
    const std::string temporary = path + ".tmp";
    const int descriptor = CreateTemporaryFile(temporary, access == FileAccess::OwnerOnly ? 0600 : 0666);
    FILE* stream = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (descriptor >= 0 && !stream)
        ::close(descriptor);
    if (!stream) {
        LogError("cannot create %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool written = (size == 0 || std::fwrite(data, 1, size, stream) == size) && std::fflush(stream) == 0 &&
                   ::fsync(fileno(stream)) == 0;
    const int savedErrno = errno;
    written = (std::fclose(stream) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        LogError("cannot save %s: %s", path.c_str(), std::strerror(written ? errno : savedErrno));
        std::remove(temporary.c_str());
        return false;
    }
    // The rename itself lives in the folder: sync it so the new name survives a power cut.
    SyncFolderOf(path);
    return true;
}

namespace {

// "20260101-120000" in UTC.
std::string TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace

std::string MoveDamagedFileAside(const std::string& path)
{
    const std::string stamp = path + ".damaged-" + TimeStamp();
    std::string aside = stamp;
    for (int copy = 2; Exists(aside); ++copy)
        aside = stamp + "-" + std::to_string(copy);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        LogError("cannot move the damaged %s aside: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    SyncFolderOf(path);
    return aside;
}
