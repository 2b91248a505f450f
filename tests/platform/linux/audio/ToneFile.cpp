/*
 * Synthesises a sine as interleaved 16-bit samples at 22050 Hz and has libsndfile encode it, as
 * Vorbis for Ogg and as 16-bit PCM otherwise.
 */
#include "tests/platform/linux/audio/ToneFile.h"

#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <stdexcept>
#include <vector>

std::string WriteTone(const std::string& path, double seconds, int channels, int format)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = format | (format == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // Part frames are cut off: 0.05 s is 1102.5 frames and becomes 1102.
    const auto frames = static_cast<size_t>(seconds * info.samplerate);
    std::vector<short> samples(frames * static_cast<size_t>(channels));
    // The integer division i / channels gives the samples of one frame the same value: in stereo,
    // 4 and 5 both belong to frame 2.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(8000.0 * std::sin(static_cast<double>(i / channels) * 0.06));
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path;
}
