#pragma once

#include "core/graphics/rkAffineTransform.h"

#include <cstdint>
#include <string>
#include <vector>

// An element library as plain data, before it is written as a binary file. Children name their item
// by its index in the library's item list.

struct CLibraryChild {
    uint32_t item = 0;
    rkAffineTransform matrix{1, 0, 0, 1, 0, 0};
    uint32_t color = 0xFFFFFFFFu; // written by version 4
    float alpha = 1;              // written by version 3, which stores no colour
    uint32_t startFrame = 0;
    uint32_t loopMode = 0;
};

struct CLibraryKeyFrame {
    uint16_t startFrame = 0;
    std::vector<CLibraryChild> children;
};

struct CLibraryLayer {
    std::vector<CLibraryKeyFrame> keyFrames;
};

struct CLibraryItem {
    std::string name;
    float x = 0;
    float y = 0;
    bool image = false;
    uint32_t length = 1;
    std::vector<CLibraryLayer> layers;
};

struct CLibrarySource {
    float framesPerSecond = 16;
    std::vector<CLibraryItem> items;
};
