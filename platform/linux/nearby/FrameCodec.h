#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The frames of a session's TCP stream: a 4-byte little-endian length (of what follows), a 1-byte
// kind and the payload. The stream comes from another machine: a frame longer than the limit or of
// an unknown kind ends the stream instead of being waited for.
namespace FrameCodec {

enum Kind : uint8_t {
    // Guest to host, first frame: its display name, then optionally the host's token from an
    // earlier connection of this session.
    FRAME_INVITE = 1,
    // Host to guest: the token that lets this guest come back to the same session.
    FRAME_ACCEPT = 2,
    FRAME_DECLINE = 3,
    FRAME_DATA = 4,
    FRAME_HEARTBEAT = 5,
};

constexpr size_t kHeaderSize = 5;
// A game packet is at most a corps record, a few kilobytes; this leaves ample room.
constexpr size_t kLongestPayload = 1 << 20;

void Append(std::vector<uint8_t>& out, Kind kind, const uint8_t* payload, size_t length);

struct Frame {
    Kind kind = FRAME_HEARTBEAT;
    std::vector<uint8_t> payload;
};

// Cuts frames out of the bytes received so far.
class CFrameReader {
public:
    enum class Result { Frame, NeedMore, Broken };

    void Feed(const uint8_t* bytes, size_t length) { m_buffer.insert(m_buffer.end(), bytes, bytes + length); }
    // The next whole frame; Broken (with the reason) once the stream cannot be read on.
    Result Next(Frame& out);
    const std::string& GetFault() const { return m_fault; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_read = 0;
    std::string m_fault;
};

// The invitation's payload: display name, a zero byte, the token (may be empty).
std::vector<uint8_t> InvitePayload(const std::string& displayName, const std::string& token);
// False when the name is empty or the payload has no separator.
bool ParseInvite(const std::vector<uint8_t>& payload, std::string& displayName, std::string& token);

} // namespace FrameCodec
