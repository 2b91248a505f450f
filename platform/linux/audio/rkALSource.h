#pragma once

#include <AL/al.h>

#include <utility>

// One OpenAL source; needs a current context. Stopped and detached from its buffers before it is
// deleted, so the buffers can go after it.
class rkALSource {
public:
    rkALSource()
    {
        alGetError();
        alGenSources(1, &m_id);
        if (alGetError() != AL_NO_ERROR)
            m_id = 0;
    }
    ~rkALSource()
    {
        if (m_id) {
            alSourceStop(m_id);
            alSourcei(m_id, AL_BUFFER, 0);
            alDeleteSources(1, &m_id);
        }
    }
    rkALSource(rkALSource&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
    rkALSource& operator=(rkALSource&&) = delete;
    rkALSource(const rkALSource&) = delete;
    rkALSource& operator=(const rkALSource&) = delete;

    bool IsValid() const { return m_id != 0; }
    ALuint Get() const { return m_id; }
    ALint GetState() const
    {
        ALint state = AL_STOPPED;
        if (m_id)
            alGetSourcei(m_id, AL_SOURCE_STATE, &state);
        return state;
    }

private:
    ALuint m_id = 0;
};
