/*
 * Writes texture file headers field by field and appends the caller's data unchecked, so a test
 * can also build a file whose header and data disagree. PVR fields are little-endian and go
 * through Put32, PKM sizes are big-endian and go through Put16Big.
 */
#include "tests/core/TextureFiles.h"

namespace {

void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

void Put16Big(std::string& out, int value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

} // namespace

std::string PvrV2File(uint32_t pixelType, uint32_t width, uint32_t height, const std::string& data,
                      uint32_t dataLength)
{
    std::string out;
    // These eleven words, the tag and the last word make 13 * 4 = 52 bytes, the length stated in
    // the first field. Height comes before width.
    for (uint32_t field : {52u, height, width, 0u, pixelType, dataLength, 32u, 0u, 0u, 0u, 0u})
        Put32(out, field);
    out += "PVR!";
    Put32(out, 1);
    return out + data;
}

std::string PvrV2File(uint32_t pixelType, uint32_t width, uint32_t height, const std::string& data)
{
    return PvrV2File(pixelType, width, height, data, static_cast<uint32_t>(data.size()));
}

std::string PvrV3File(uint64_t pixelFormat, uint32_t width, uint32_t height, const std::string& data,
                      const std::string& metadata)
{
    std::string out;
    // Written low byte first, this puts the letters PVR and a byte 3 at the start.
    Put32(out, 0x03525650);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(pixelFormat));
    Put32(out, static_cast<uint32_t>(pixelFormat >> 32));
    for (uint32_t field : {0u, 0u, height, width, 1u, 1u, 1u, 1u, static_cast<uint32_t>(metadata.size())})
        Put32(out, field);
    return out + metadata + data;
}

uint64_t PvrV3ChannelFormat(const char* letters, std::vector<uint8_t> bits)
{
    // Letters fill the low four bytes and bit counts the high four, so at most four channels fit:
    // "rgba" with 8 bits each gives 0x0808080861626772.
    uint64_t value = 0;
    for (size_t i = 0; i < bits.size(); ++i)
        value |= (static_cast<uint64_t>(static_cast<uint8_t>(letters[i])) << (8 * i)) |
                 (static_cast<uint64_t>(bits[i]) << (32 + 8 * i));
    return value;
}

std::string PkmFile(int width, int height, const std::string& blocks)
{
    std::string out = "PKM 10";
    Put16Big(out, 0);
    // Rounds up to whole blocks of 4 pixels: 5 becomes 8, while 8 stays 8.
    Put16Big(out, (width + 3) / 4 * 4);
    Put16Big(out, (height + 3) / 4 * 4);
    Put16Big(out, width);
    Put16Big(out, height);
    return out + blocks;
}
