#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The stdio wrapper every reader and writer of binary files goes through.
class rkFile {
public:
    // GetOpenError's answer when nothing stands at the path.
    static constexpr const char* MISSING = "does not exist";

    rkFile() = default;
    ~rkFile();
    rkFile(const rkFile&) = delete;
    rkFile& operator=(const rkFile&) = delete;

    // Closes any open file first; false for a null path or when the file cannot be opened. Only a
    // regular file is opened: a folder, a FIFO or a device is refused without waiting for the other
    // end (see GetOpenError), and a file opened for writing is never reached through a link.
    [[nodiscard]] bool Open(const char* path, const char* mode);
    // Why the last Open failed, to follow the file's name: "does not exist", "is a folder",
    // "is not a regular file", "is a symbolic link" (written only) or the system's reason; empty
    // after a successful Open.
    const std::string& GetOpenError() const { return m_openError; }
    // True only when exactly length bytes were transferred.
    [[nodiscard]] bool Read(void* buffer, size_t length);
    [[nodiscard]] bool Write(const void* data, size_t length);
    // Total size in bytes, 0 when nothing is open or seeking fails; the position is kept.
    int64_t GetSize();
    [[nodiscard]] int Close();
    bool IsOpen() const { return m_stream != nullptr; }

private:
    [[nodiscard]] FILE* OpenRegularFile(const char* path, const char* mode);

    FILE* m_stream = nullptr;
    std::string m_openError;
};

// Every file the game writes goes through here: the bytes go to a temporary file beside the
// target, which is synced and then renamed over it, so a crash or a full disk never leaves a
// half-written file in place of the old one. The temporary file is always created new: nothing
// standing at its name (a FIFO, a link to another file) is opened or written through. A failure
// is logged and returns false; the old file then stands unchanged. An owner-only file (a device's
// identity) is readable and writable by its owner alone, from the temporary file on.
enum class FileAccess { Shared, OwnerOnly };
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                                       FileAccess access = FileAccess::Shared);

// Moves a file the game could not read out of the way of the write that would replace it, to
// "<path>.damaged-<UTC time>" (with "-2", "-3"... when that name is taken), so that it is never
// lost; whatever stands at the path (a folder, a FIFO, a link) is moved as it is. The new path,
// or empty (logged) when it could not be moved.
[[nodiscard]] std::string MoveDamagedFileAside(const std::string& path);
