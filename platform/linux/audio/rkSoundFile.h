#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// A sound file decoded to interleaved 16-bit samples: WAV, Ogg Vorbis, FLAC and MP3, whatever the
// installed libsndfile reads. Only mono and stereo files open, the layouts OpenAL plays.
class rkSoundFile {
public:
    // Null, with the reason logged, when the file is missing, unreadable or of another layout.
    [[nodiscard]] static std::unique_ptr<rkSoundFile> Open(const std::string& path);
    ~rkSoundFile();
    rkSoundFile(const rkSoundFile&) = delete;
    rkSoundFile& operator=(const rkSoundFile&) = delete;

    int GetChannels() const { return m_channels; }
    int GetSampleRate() const { return m_sampleRate; }
    const std::string& GetPath() const { return m_path; }

    // Decodes up to frameCount frames into samples (frameCount × channels values); the number of
    // frames decoded, 0 at the end of the file or on a decoding error.
    size_t Read(int16_t* samples, size_t frameCount);
    // Back to the first frame; false when the file cannot seek.
    [[nodiscard]] bool Rewind();
    // Decodes everything from the current frame on.
    std::vector<int16_t> ReadAll();

private:
    rkSoundFile(SNDFILE* handle, std::string path, int channels, int sampleRate);

    SNDFILE* m_handle = nullptr;
    std::string m_path;
    int m_channels = 0;
    int m_sampleRate = 0;
};
