#pragma once

#include "tools/elementtool/ElementLibrarySource.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <cstdint>
#include <string>
#include <vector>

// Small libraries for the element tests, built as data and written with the library writer.

CLibraryChild Child(uint32_t item, float tx = 0, float ty = 0, uint32_t color = 0xFFFFFFFFu, uint32_t startFrame = 0,
                    uint32_t loopMode = 0);
CLibraryItem Image(const std::string& name);
// A timeline of the given layers, each a list of key frames.
CLibraryItem Timeline(const std::string& name, uint32_t length, std::vector<CLibraryLayer> layers);

// Items: 0 "walk" (8 frames: layer 0 with key frames at 0 and 4, each placing "body"; layer 1
// placing "shadow_colour" at frame 0), 1 "body" (an image), 2 "shadow_colour" (an image),
// 3 "parade" (4 frames placing two "walk" instances).
CLibrarySource SampleLibrary();

// Byte offset of field `field` of record `record` of the chunk with the tag.
size_t RecordOffset(const std::vector<uint8_t>& file, const char* tag, size_t recordSize, size_t record,
                    size_t field);

template <typename T> void Poke(std::vector<uint8_t>& bytes, size_t at, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}
