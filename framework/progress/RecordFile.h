#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace google::protobuf {
class MessageLite;
}

// The envelope of the headquarters files: the magic "QORV", version 1, the payload length (all
// little-endian 32-bit), the MD5 digest of the payload followed by a salt of the program (not
// stored), then the payload, a serialised record. It knows nothing of the record's type. Each kind
// of file has its own salt; an empty salt is the headquarters'.
namespace RecordFile {

using Salt = std::span<const uint8_t>;

constexpr size_t HEADER_SIZE = 28;
// No save of this game comes near this; a larger file is refused before anything is allocated.
constexpr uint64_t MAX_PAYLOAD = 64u << 20;

enum class ReadResult {
    Ok,
    // Nothing stands at the path.
    Missing,
    // A file stands there but it cannot be read, is no envelope, fails its digest or holds no
    // record of the type: the reason says which.
    Damaged,
};

// Reads the file into the record. On a failure the record holds whatever the parser left.
[[nodiscard]] ReadResult Read(const std::string& path, google::protobuf::MessageLite& record,
                              std::string* reason = nullptr, Salt salt = {});
// The same check over bytes already in memory.
[[nodiscard]] ReadResult ReadBytes(const uint8_t* bytes, size_t size, google::protobuf::MessageLite& record,
                                   std::string* reason = nullptr, Salt salt = {});
// The file's bytes for the record; empty when it cannot be serialised.
std::string Seal(const google::protobuf::MessageLite& record, Salt salt = {});
// Written atomically; false (logged) when the record cannot be serialised or the file written, and
// the old file then stands unchanged.
[[nodiscard]] bool Write(const std::string& path, const google::protobuf::MessageLite& record, Salt salt = {});

} // namespace RecordFile
