#pragma once

#include "tools/uitool/SvgPicture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A picture's hit-test mask as the GUI's shape sets hold it: one byte per 4 x 4 block of design
// units (the picture's pixels at scale 1), rows top down, 1 where any pixel of the block is at
// least half opaque, so a touch on a visible edge still counts.
struct CShapeMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
};
CShapeMask MakeShapeMask(const CRenderedPicture& picture);

// Writes folder/<name>.shp (the masks back to back) and folder/<name>.xml (their names and sizes
// in the same order); false when either cannot be written.
[[nodiscard]] bool WriteShapeSet(const std::string& folder, const std::string& name,
                                 const std::vector<std::pair<std::string, CShapeMask>>& masks);
