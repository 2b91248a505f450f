/*
 * Turns payloads into length-prefixed frames and cuts them out of a byte stream again. Received
 * bytes are fed into one buffer and Next is called until it wants more, since one read may bring
 * half a frame or several. A fault, once found, sticks, because after a bad length the start of
 * the next frame is unknown.
 */
#include "platform/linux/nearby/FrameCodec.h"

#include <algorithm>

namespace FrameCodec {

void Append(std::vector<uint8_t>& out, Kind kind, const uint8_t* payload, size_t length)
{
    // The length counts the kind byte but not itself: 3 payload bytes give size 4, written 04 00
    // 00 00, and 8 bytes in all.
    const uint32_t size = uint32_t(length + 1);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(size >> shift));
    out.push_back(kind);
    if (length)
        out.insert(out.end(), payload, payload + length);
}

CFrameReader::Result CFrameReader::Next(Frame& out)
{
    if (!m_fault.empty())
        return Result::Broken;
    const size_t available = m_buffer.size() - m_read;
    if (available < kHeaderSize)
        return Result::NeedMore;
    const uint8_t* head = m_buffer.data() + m_read;
    const uint32_t size = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
    const uint8_t kind = head[4];
    // Checked before waiting for the body. Zero is tested first, as size - 1 would wrap around.
    if (size == 0 || size - 1 > kLongestPayload) {
        m_fault = "a frame of " + std::to_string(size) + " bytes";
        return Result::Broken;
    }
    if (kind < FRAME_INVITE || kind > FRAME_HEARTBEAT) {
        m_fault = "a frame of unknown kind " + std::to_string(kind);
        return Result::Broken;
    }
    if (available < 4 + size_t(size))
        return Result::NeedMore;
    out.kind = Kind(kind);
    out.payload.assign(head + kHeaderSize, head + 4 + size);
    m_read += 4 + size_t(size);
    // Keep the buffer from growing with every frame read.
    if (m_read == m_buffer.size()) {
        m_buffer.clear();
        m_read = 0;
    } else if (m_read > (1 << 16)) {
        // Read bytes are dropped only past 65536, so that the rest is not moved for each small
        // frame.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_read));
        m_read = 0;
    }
    return Result::Frame;
}

std::vector<uint8_t> InvitePayload(const std::string& displayName, const std::string& token)
{
    std::vector<uint8_t> payload(displayName.begin(), displayName.end());
    payload.push_back(0);
    payload.insert(payload.end(), token.begin(), token.end());
    return payload;
}

bool ParseInvite(const std::vector<uint8_t>& payload, std::string& displayName, std::string& token)
{
    // The first zero byte splits, so a name cannot hold one.
    const auto separator = std::find(payload.begin(), payload.end(), uint8_t(0));
    if (separator == payload.end() || separator == payload.begin())
        return false;
    displayName.assign(payload.begin(), separator);
    token.assign(separator + 1, payload.end());
    return true;
}

} // namespace FrameCodec
