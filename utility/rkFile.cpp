#include "utility/rkFile.h"

#include "utility/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (mode[0] == 'r') {
        m_stream = OpenForReading(path, mode);
    } else {
        m_stream = std::fopen(path, mode);
        if (!m_stream)
            m_openError = std::strerror(errno);
    }
    return m_stream != nullptr;
}

// Opened without blocking, so that a FIFO put where a file belongs cannot hang the game; only a
// regular file is kept, and it reads in the ordinary blocking way.
FILE* rkFile::OpenForReading(const char* path, const char* mode)
{
    const int descriptor = ::open(path, (std::strchr(mode, '+') ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        m_openError = errno == ENOENT ? MISSING : errno == EISDIR ? "is a folder" : std::strerror(errno);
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

namespace {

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

} // namespace

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, FileAccess access)
{
    if (path.empty()) {
        LogError("cannot save a file without a name");
        return false;
    }
    const std::string temporary = path + ".tmp";
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // A temporary file left by an interrupted save keeps its mode through O_CREAT: set it again.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor >= 0 && access == FileAccess::OwnerOnly && ::fchmod(descriptor, mode) != 0) {
        ::close(descriptor);
        LogError("cannot make %s private: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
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
