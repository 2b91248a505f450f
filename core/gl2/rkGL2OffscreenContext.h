#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An OpenGL ES 2 context with no window, through EGL's surfaceless platform (software rendering
// works without a display or a GPU), drawing into a framebuffer object of a fixed size. Tests,
// tools and benchmarks render through it and read the frame back.
class rkGL2OffscreenContext {
public:
    // Null, with the reason logged, when no context can be made.
    [[nodiscard]] static std::unique_ptr<rkGL2OffscreenContext> Create(int width, int height);
    ~rkGL2OffscreenContext();
    rkGL2OffscreenContext(const rkGL2OffscreenContext&) = delete;
    rkGL2OffscreenContext& operator=(const rkGL2OffscreenContext&) = delete;

    // Makes the frame the draw target again (a render texture's End binds framebuffer 0).
    void BindFrame();
    // The frame's RGBA pixels, rows top to bottom.
    std::vector<uint8_t> ReadPixels() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    rkGL2OffscreenContext() = default;
    [[nodiscard]] bool Open(int width, int height);

    void* m_display = nullptr;
    void* m_context = nullptr;
    uint32_t m_framebuffer = 0;
    uint32_t m_colour = 0;
    int m_width = 0;
    int m_height = 0;
};
