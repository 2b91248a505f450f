#pragma once

#include <cstdint>

// Words read from byte streams whose order the file format fixes, whatever the machine's own.

inline uint32_t ReadLittle32(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline uint32_t ReadBig32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}
