/*
 * Checks how rkSoundFile opens, decodes and rewinds files, using tones from WriteTone. A
 * parameterised test runs the same round trip over WAV and Ogg with one or two channels. A second
 * test covers files that Open refuses by returning null and logging a line that names the file.
 */
#include "platform/linux/audio/rkSoundFile.h"

#include "tests/platform/linux/audio/ToneFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sndfile.h>

namespace {

// The name serves as the file name in the temporary folder and, with its dot replaced, as the
// test's name.
struct DecodeCase {
    const char* name = nullptr;
    int format = 0;
    int channels = 0;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class rkSoundFileDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(rkSoundFileDecode, DecodesEveryFrameAndRewinds)
{
    TempDirectory folder;
    const DecodeCase& c = GetParam();
    auto file = rkSoundFile::Open(WriteTone(folder.File(c.name), 1.0, c.channels, c.format));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetChannels(), c.channels);
    EXPECT_EQ(file->GetSampleRate(), 22050);
    const std::vector<int16_t> first = file->ReadAll();
    // The count covers the samples of both channels: one second of stereo is 22050 * 2 = 44100.
    EXPECT_EQ(first.size(), 22050u * static_cast<size_t>(c.channels));
    ASSERT_TRUE(file->Rewind());
    // Equal contents, not just equal length, show that Rewind goes back to the very first frame.
    EXPECT_EQ(file->ReadAll(), first);
}

INSTANTIATE_TEST_SUITE_P(Formats, rkSoundFileDecode,
                         testing::Values(DecodeCase{"mono.wav", SF_FORMAT_WAV, 1},
                                         DecodeCase{"stereo.wav", SF_FORMAT_WAV, 2},
                                         DecodeCase{"stereo.ogg", SF_FORMAT_OGG, 2}),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts letters, digits and underscores in parameter
                             // names, so "stereo.ogg" becomes "stereo_ogg". A case name without a
                             // dot would make find return npos and index outside the string.
                             name[name.find('.')] = '_';
                             return name;
                         });

TEST(rkSoundFile, RefusesWhatOpenALCannotPlayAndSaysWhy)
{
    TempDirectory folder;
    LogCapture log;
    EXPECT_EQ(rkSoundFile::Open(folder.File("missing.wav")), nullptr);
    EXPECT_TRUE(log.Reported("missing.wav"));
    EXPECT_EQ(rkSoundFile::Open(folder.Write("text.wav", "RIFF but not really a sound")), nullptr);
    EXPECT_TRUE(log.Reported("text.wav"));
    // This is a well-formed WAV file, so its three channels are what gets it refused.
    EXPECT_EQ(rkSoundFile::Open(WriteTone(folder.File("surround.wav"), 0.1, 3, SF_FORMAT_WAV)), nullptr);
    EXPECT_TRUE(log.Reported("surround.wav"));
}

} // namespace
