/*
 * Reduces a picture's alpha to coarse hit-test blocks and stores many masks as one run of bytes
 * without headers, so a reader needs the order and sizes in the XML list to find each mask.
 */
#include "tools/uitool/ShapeSet.h"

#include "utility/rkFile.h"

namespace {

constexpr int kBlock = 4;
constexpr uint32_t kHalfOpaque = 128;

} // namespace

CShapeMask MakeShapeMask(const CRenderedPicture& picture)
{
    CShapeMask mask;
    // Rounded up so that a partly filled last block keeps its own cell: 10 pixels give 13 / 4 = 3
    // blocks.
    mask.width = (picture.width + kBlock - 1) / kBlock;
    mask.height = (picture.height + kBlock - 1) / kBlock;
    mask.bits.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if ((picture.pixels[static_cast<size_t>(y) * picture.width + x] >> 24) >= kHalfOpaque)
                mask.bits[static_cast<size_t>(y / kBlock) * mask.width + x / kBlock] = 1;
        }
    }
    return mask;
}

bool WriteShapeSet(const std::string& folder, const std::string& name,
                   const std::vector<std::pair<std::string, CShapeMask>>& masks)
{
    std::vector<uint8_t> bits;
    std::string list = "<Images>\n";
    for (const auto& [shape, mask] : masks) {
        bits.insert(bits.end(), mask.bits.begin(), mask.bits.end());
        list += "  <Image name=\"" + shape + "\" w=\"" + std::to_string(mask.width) + "\" h=\"" +
                std::to_string(mask.height) + "\"/>\n";
    }
    list += "</Images>\n";
    const std::string base = folder + "/" + name;
    // The list is written only after the masks have been, so a failed .shp leaves the .xml
    // untouched.
    return WriteFileAtomically(base + ".shp", bits.data(), bits.size()) &&
           WriteFileAtomically(base + ".xml", list.data(), list.size());
}
