#pragma once

#include "core/graphics/rkPixelFormat.h"
#include "utility/rkRef.h"

#include <cstddef>
#include <string>

class rkTextureData;

// A GPU texture. Its size is in design units: the pixel size divided by the scale of the file it
// came from (2 for "@2x" files). The device's factories make the implementation.
class rkTexture : public rkRef {
public:
    rkTexture() = default;

    [[nodiscard]] virtual bool InitWithData(const void* pixels, size_t byteCount, int format, int width, int height, float scale);
    // Text drawn in white with a platform font; fontSize, boxWidth and boxHeight are in points.
    [[nodiscard]] virtual bool InitWithText(const char* text, const char* fontName, float fontSize, int alignment, float boxWidth,
                              float boxHeight);
    // Replaces a w x h block of texels at (x, y) in the texture's own format.
    [[nodiscard]] virtual bool UpdateData(const void* pixels, int x, int y, int w, int h);
    virtual void Bind(int unit);

    [[nodiscard]] bool InitWithTextureData(const rkTextureData* data);

    int GetPixelFormat() const { return m_pixelFormat; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetContentWidth() const { return m_contentWidth; }
    int GetContentHeight() const { return m_contentHeight; }
    bool IsPowerOfTwo() const { return m_powerOfTwo; }
    bool IsCachedByName() const { return m_cachedByName; }
    const std::string& GetName() const { return m_name; }

    void SetName(const std::string& name) { m_name = name; }
    // Image catalogues measure some textures in their own units (a bitmap font's page in its
    // file's pixels, every image at half size on a retina phone): they set the sizes directly.
    void SetSize(int width, int height, int contentWidth, int contentHeight);
    void SetCachedByName(bool cached) { m_cachedByName = cached; }

protected:
    ~rkTexture() override = default;

    // Records new contents: the size in design units, the size of the useful part, and whether
    // the texture may repeat (image textures whose sides are powers of two).
    void SetContents(int format, int width, int height, int contentWidth, int contentHeight, bool powerOfTwo);
    // Both sides are powers of two (0 counts as one).
    static bool HasPowerOfTwoSize(int width, int height);

private:
    int m_pixelFormat = kPixelFormatRGBA8888;
    int m_width = 0;
    int m_height = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    bool m_powerOfTwo = false;
    bool m_cachedByName = false;
    std::string m_name;
};
