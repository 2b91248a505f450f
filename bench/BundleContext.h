#pragma once

#include "core/gl2/rkGL2Graphics.h"
#include "core/gl2/rkGL2OffscreenContext.h"
#include "core/text/rkFontManager.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/Log.h"

#include <memory>

// The offscreen OpenGL ES 2 context of a GUI benchmark, made once, over the bundle's files and
// fonts (HEXMARCH_BUNDLE_DIR); null when the machine has none.
inline rkGL2OffscreenContext* BundleContext(int width, int height)
{
    static std::unique_ptr<rkGL2OffscreenContext> context = [width, height] {
        auto made = rkGL2OffscreenContext::Create(width, height);
        if (made) {
            rkFileUtils::SetInstance(
                std::make_unique<rkFileUtilsLinux>(GameFolders{HEXMARCH_BUNDLE_DIR, HEXMARCH_BUNDLE_DIR}));
            rkGL2Graphics::GetInstance().Init(width, height, 0, width, height, false, true);
            if (!rkFontManager::GetInstance().Initialize(GetResourceFullPath("font_resource.xml"), "en", true, false))
                LogError("the bundle's fonts could not be set up: the benchmarks' texts draw nothing");
        }
        return made;
    }();
    return context.get();
}
