/*
 * Stands in for a real texture by recording format, size and name without keeping pixels. The
 * destructor appends the name to one list shared by the instances, from which a test can tell what
 * was freed and in which order.
 */
#include "tests/support/graphics/FakeTexture.h"

#include "core/graphics/rkPixelFormat.h"

#include <vector>

FakeTexture* FakeTexture::Make(int width, int height, const std::string& name)
{
    FakeTexture* texture = new FakeTexture;
    texture->SetContents(kPixelFormatRGBA8888, width, height, width, height, HasPowerOfTwoSize(width, height));
    texture->SetName(name);
    return texture;
}

bool FakeTexture::InitWithData(const void* pixels, size_t, int format, int width, int height, float scale)
{
    if (!pixels || GetPixelFormatBits(format) == 0)
        return false;
    // Pixels become design units with the fraction cut off: 128 pixels at scale 2 give 64.
    const int designWidth = static_cast<int>(width / scale);
    const int designHeight = static_cast<int>(height / scale);
    SetContents(format, designWidth, designHeight, designWidth, designHeight,
                HasPowerOfTwoSize(designWidth, designHeight));
    return true;
}

std::vector<std::string>& FakeTexture::Freed()
{
    // Names stay in the list from one test to the next until a caller clears it.
    static std::vector<std::string> freed;
    return freed;
}

FakeTexture::~FakeTexture()
{
    Freed().push_back(GetName());
}
