/*
 * Decodes sound files into interleaved 16-bit samples through libsndfile. Open lets through only
 * mono or stereo at a rate within range, so the channel count is safe to divide by. Read, Rewind
 * and ReadAll share the handle's position, so ReadAll starts wherever the last read stopped.
 */
#include "platform/linux/audio/rkSoundFile.h"

#include "utility/Log.h"

#include <sndfile.h>

namespace {

// Above any rate a sound card plays; a header claiming more is damaged.
constexpr int kMaxSampleRate = 384000;

} // namespace

std::unique_ptr<rkSoundFile> rkSoundFile::Open(const std::string& path)
{
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!handle) {
        LogError("Cannot decode sound %s: %s", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > kMaxSampleRate) {
        LogError("Sound %s has %d channels at %d Hz; only mono and stereo play", path.c_str(), info.channels,
                 info.samplerate);
        sf_close(handle);
        return nullptr;
    }
    // From here the object owns the handle and closes it in its destructor.
    return std::unique_ptr<rkSoundFile>(new rkSoundFile(handle, path, info.channels, info.samplerate));
}

rkSoundFile::rkSoundFile(SNDFILE* handle, std::string path, int channels, int sampleRate)
    : m_handle(handle), m_path(std::move(path)), m_channels(channels), m_sampleRate(sampleRate)
{
}

rkSoundFile::~rkSoundFile()
{
    sf_close(m_handle);
}

size_t rkSoundFile::Read(int16_t* samples, size_t frameCount)
{
    const sf_count_t frames = sf_readf_short(m_handle, samples, static_cast<sf_count_t>(frameCount));
    // An error and the end of the file both come out as 0.
    return frames > 0 ? static_cast<size_t>(frames) : 0;
}

bool rkSoundFile::Rewind()
{
    return sf_seek(m_handle, 0, SEEK_SET) == 0;
}

std::vector<int16_t> rkSoundFile::ReadAll()
{
    // Read in chunks rather than trusting the frame count of the header.
    constexpr size_t kChunkFrames = 16384;
    std::vector<int16_t> samples;
    size_t frames = 0;
    do {
        samples.resize(samples.size() + kChunkFrames * static_cast<size_t>(m_channels));
        int16_t* chunk = samples.data() + samples.size() - kChunkFrames * static_cast<size_t>(m_channels);
        frames = Read(chunk, kChunkFrames);
        // Cuts the unread tail. With 20000 mono frames, the second pass reads 3616, trims 32768
        // samples to 20000 and ends the loop.
        samples.resize(samples.size() - (kChunkFrames - frames) * static_cast<size_t>(m_channels));
    } while (frames == kChunkFrames);
    return samples;
}
