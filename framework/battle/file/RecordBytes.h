/*
 * Builds and splits multi-byte fields one byte at a time, so the result depends neither on the
 * host's byte order nor on the alignment of the pointer. The signed and float forms go through the
 * unsigned ones. Nothing checks bounds: the caller must make sure that the offset plus the field's
 * width stays within the buffer.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Little-endian fields of the battle records, read and written at byte offsets.
namespace RecordBytes {

inline uint8_t GetU8(const uint8_t* p, int offset)
{
    return p[offset];
}
inline int8_t GetI8(const uint8_t* p, int offset)
{
    return int8_t(p[offset]);
}
inline uint16_t GetU16(const uint8_t* p, int offset)
{
    // The bytes 34 12 give 0x1234.
    return uint16_t(p[offset] | p[offset + 1] << 8);
}
inline int16_t GetI16(const uint8_t* p, int offset)
{
    return int16_t(GetU16(p, offset));
}
inline uint32_t GetU32(const uint8_t* p, int offset)
{
    // Widened before the shift: as an int, a byte of 0x80 or more would run into the sign bit.
    return uint32_t(p[offset]) | uint32_t(p[offset + 1]) << 8 | uint32_t(p[offset + 2]) << 16 |
           uint32_t(p[offset + 3]) << 24;
}
inline int32_t GetI32(const uint8_t* p, int offset)
{
    return int32_t(GetU32(p, offset));
}
inline float GetF32(const uint8_t* p, int offset)
{
    const uint32_t bits = GetU32(p, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutU8(uint8_t* p, int offset, uint8_t value)
{
    p[offset] = value;
}
inline void PutU16(uint8_t* p, int offset, uint16_t value)
{
    p[offset] = uint8_t(value);
    p[offset + 1] = uint8_t(value >> 8);
}
inline void PutU32(uint8_t* p, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[offset + i] = uint8_t(value >> (8 * i));
}
inline void PutI32(uint8_t* p, int offset, int32_t value)
{
    PutU32(p, offset, uint32_t(value));
}
inline void PutF32(uint8_t* p, int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(p, offset, bits);
}

} // namespace RecordBytes
