#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Texture containers built byte by byte for tests.
std::string PvrV2File(uint32_t pixelType, uint32_t width, uint32_t height, const std::string& data,
                      uint32_t dataLength);
std::string PvrV2File(uint32_t pixelType, uint32_t width, uint32_t height, const std::string& data);
std::string PvrV3File(uint64_t pixelFormat, uint32_t width, uint32_t height, const std::string& data,
                      const std::string& metadata = {});
// The version 3 code of a channel-order format, e.g. ("rgba", {8, 8, 8, 8}).
uint64_t PvrV3ChannelFormat(const char* letters, std::vector<uint8_t> bits);
std::string PkmFile(int width, int height, const std::string& blocks);
