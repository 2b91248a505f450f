/*
 * Decodes each entry of the bundle's audio folder with rkSoundFile and checks its loudest sample,
 * so a broken, nearly silent or clipping sound fails here.
 */
#include "platform/linux/audio/rkSoundFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(BundleSounds, EverySoundOfTheBundleDecodesToSomethingAudible)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(HEXMARCH_BUNDLE_DIR "/audio")) {
        ++files;
        auto file = rkSoundFile::Open(entry.path().string());
        ASSERT_NE(file, nullptr) << entry.path();
        const std::vector<int16_t> samples = file->ReadAll();
        // Kept as int because the magnitude of -32768 does not fit in int16_t.
        int peak = 0;
        for (int16_t sample : samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 8000) << entry.path() << " is nearly silent";
        EXPECT_LT(peak, 32767) << entry.path() << " clips";
    }
    EXPECT_GE(files, 2);
}

} // namespace
