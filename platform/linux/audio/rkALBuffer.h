#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <utility>

// One OpenAL buffer of 16-bit samples; needs a current context. Deleted after every source that
// played it.
class rkALBuffer {
public:
    rkALBuffer()
    {
        alGetError();
        alGenBuffers(1, &m_id);
        if (alGetError() != AL_NO_ERROR)
            m_id = 0;
    }
    ~rkALBuffer()
    {
        if (m_id)
            alDeleteBuffers(1, &m_id);
    }
    rkALBuffer(rkALBuffer&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    rkALBuffer& operator=(rkALBuffer&&) = delete;
    rkALBuffer(const rkALBuffer&) = delete;
    rkALBuffer& operator=(const rkALBuffer&) = delete;

    bool IsValid() const { return m_id != 0; }
    ALuint Get() const { return m_id; }
    // Mono or stereo 16-bit samples; false when OpenAL refuses them.
    [[nodiscard]] bool SetData(int channels, const int16_t* samples, size_t frameCount, int sampleRate)
    {
        const size_t bytes = frameCount * static_cast<size_t>(channels) * sizeof(int16_t);
        if (bytes > static_cast<size_t>(INT32_MAX))
            return false;
        alGetError();
        alBufferData(m_id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     static_cast<ALsizei>(bytes), sampleRate);
        return alGetError() == AL_NO_ERROR;
    }

private:
    ALuint m_id = 0;
};
