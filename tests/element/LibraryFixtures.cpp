/*
 * Builds library descriptions in memory for the element tests and finds single fields in the files
 * written from them, so that a test can damage one value and leave the rest intact. Children refer
 * to items by index, so the order in which items are added is part of the data.
 */
#include "tests/element/LibraryFixtures.h"

#include "element/rkElementData.h"

#include <stdexcept>

CLibraryChild Child(uint32_t item, float tx, float ty, uint32_t color, uint32_t startFrame, uint32_t loopMode)
{
    CLibraryChild child;
    child.item = item;
    child.matrix = {1, 0, 0, 1, tx, ty};
    child.color = color;
    // The top byte of the colour as a fraction: 0x80 gives 128 / 255, about 0.502.
    child.alpha = static_cast<float>(color >> 24) / 255.0f;
    child.startFrame = startFrame;
    child.loopMode = loopMode;
    return child;
}

CLibraryItem Image(const std::string& name)
{
    CLibraryItem item;
    item.name = name;
    item.image = true;
    return item;
}

CLibraryItem Timeline(const std::string& name, uint32_t length, std::vector<CLibraryLayer> layers)
{
    CLibraryItem item;
    item.name = name;
    item.length = length;
    item.layers = std::move(layers);
    return item;
}

CLibrarySource SampleLibrary()
{
    CLibrarySource source;
    source.framesPerSecond = 16;
    // Items 1 and 2 are named here before they are added, which works because a child holds just
    // an index.
    source.items.push_back(Timeline("walk", 8,
                                    {CLibraryLayer{{{0, {Child(1, 10, 0)}}, {4, {Child(1, 20, 0)}}}},
                                     CLibraryLayer{{{0, {Child(2, 0, 5, 0x80FFFFFFu)}}}}}));
    source.items.push_back(Image("body"));
    source.items.push_back(Image("shadow_colour"));
    source.items.push_back(Timeline("parade", 4, {CLibraryLayer{{{0, {Child(0, 0, 0), Child(0, 100, 0, 0xFFFFFFFFu, 2)}}}}}));
    return source;
}

size_t RecordOffset(const std::vector<uint8_t>& file, const char* tag, size_t recordSize, size_t record, size_t field)
{
    const uint8_t* chunk = rkFindBinaryBlock(file.data(), file.size(), tag);
    if (!chunk)
        throw std::runtime_error(std::string("no chunk ") + tag);
    // Records start 16 bytes into the chunk. For field 44 of item 3 in a chunk at 20 this is 20 +
    // 16 + 3 * 56 + 44 = 248.
    return static_cast<size_t>(chunk - file.data()) + 16 + record * recordSize + field;
}
