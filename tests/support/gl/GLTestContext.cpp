/*
 * Gives the GL tests one shared offscreen context and the helpers around it: the file lookup over
 * the test bundle, an optional PNG of a frame and the reading of a single pixel.
 */
#include "tests/support/gl/GLTestContext.h"

#include "core/gl2/rkGL2Graphics.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "tests/support/image/ImageFiles.h"
#include "utility/rkFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

rkGL2OffscreenContext* SharedGLContext()
{
    // The initialiser runs once, so a failed creation stays null for the rest of the run and is
    // not tried again.
    static std::unique_ptr<rkGL2OffscreenContext> context = [] {
        auto made = rkGL2OffscreenContext::Create(kGLTestFrameSize, kGLTestFrameSize);
        if (made) {
            InstallTestBundle();
            rkGL2Graphics::GetInstance().Init(kGLTestFrameSize, kGLTestFrameSize, 0, kGLTestFrameSize,
                                              kGLTestFrameSize, false, false);
        }
        return made;
    }();
    return context.get();
}

void InstallTestBundle()
{
    rkFileUtils::SetInstance(
        std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_TEST_BUNDLE, HEXMARCH_TEST_BUNDLE}));
}

void SaveFrame(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height)
{
    const char* folder = std::getenv("HEXMARCH_FRAME_DIR");
    if (!folder || !*folder)
        return;
    // Colour type 6 with 8 bits is RGBA, and the picture takes one int per byte of the frame.
    const std::string png = EncodePng({width, height, 6, 8, std::vector<int>(rgba.begin(), rgba.end())});
    EXPECT_TRUE(WriteFileAtomically(std::string(folder) + "/" + name + ".png", png.data(), png.size()));
}

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    // Rows follow each other without padding: at width 64, pixel (2, 1) starts at byte 4 * (64 +
    // 2) = 264.
    const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
    return {p[0], p[1], p[2], p[3]};
}
