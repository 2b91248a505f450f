#pragma once

#include "platform/linux/audio/rkALBuffer.h"
#include "platform/linux/audio/rkALSource.h"
#include "platform/linux/audio/rkSoundFile.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One music track streamed through an OpenAL source: a worker thread decodes the next stretch
// whenever the source has finished a queued buffer, so a long track never sits decoded in memory
// and a slow frame never starves the music.
class rkMusicStream {
public:
    // Null, with the reason logged, when the file does not decode or OpenAL has no source left.
    [[nodiscard]] static std::unique_ptr<rkMusicStream> Open(const std::string& path);
    // Stops the music and the worker.
    ~rkMusicStream();
    rkMusicStream(const rkMusicStream&) = delete;
    rkMusicStream& operator=(const rkMusicStream&) = delete;

    const std::string& GetPath() const { return m_file->GetPath(); }
    // Starts playing from the beginning; a stream plays once.
    void Play(bool loop, float gain);
    void SetGain(float gain);
    float GetGain() const;
    bool IsPlaying() const;

private:
    static constexpr size_t kBufferCount = 4;

    explicit rkMusicStream(std::unique_ptr<rkSoundFile> file);
    // Decodes the next stretch into the buffer, going round to the start when looping; false once
    // the track has ended.
    bool Fill(rkALBuffer& buffer);
    void Run();
    // Requeues what the source has finished and restarts it after an underrun; false once the
    // track has played out.
    bool Service();

    std::unique_ptr<rkSoundFile> m_file;
    std::array<rkALBuffer, kBufferCount> m_buffers;
    rkALSource m_source;
    std::vector<int16_t> m_samples;
    bool m_loop = false;
    bool m_ended = false;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};
