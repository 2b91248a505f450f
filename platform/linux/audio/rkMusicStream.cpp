#include "platform/linux/audio/rkMusicStream.h"

#include "utility/Log.h"

#include <chrono>

namespace {

// Four buffers of a quarter second each at 44.1 kHz: a second of slack before an underrun.
constexpr size_t kFramesPerBuffer = 11025;
constexpr auto kServicePeriod = std::chrono::milliseconds(20);

} // namespace

std::unique_ptr<rkMusicStream> rkMusicStream::Open(const std::string& path)
{
    std::unique_ptr<rkSoundFile> file = rkSoundFile::Open(path);
    if (!file)
        return nullptr;
    std::unique_ptr<rkMusicStream> stream(new rkMusicStream(std::move(file)));
    for (const rkALBuffer& buffer : stream->m_buffers) {
        if (!buffer.IsValid()) {
            LogError("No OpenAL buffers left for the music %s", path.c_str());
            return nullptr;
        }
    }
    if (!stream->m_source.IsValid()) {
        LogError("No OpenAL source left for the music %s", path.c_str());
        return nullptr;
    }
    return stream;
}

rkMusicStream::rkMusicStream(std::unique_ptr<rkSoundFile> file)
    : m_file(std::move(file)), m_samples(kFramesPerBuffer * static_cast<size_t>(m_file->GetChannels()))
{
    // Music plays as it is, not placed in the scene.
    alSourcei(m_source.Get(), AL_SOURCE_RELATIVE, AL_TRUE);
}

rkMusicStream::~rkMusicStream()
{
    if (m_worker.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_worker.join();
    }
    alSourceStop(m_source.Get());
    alSourcei(m_source.Get(), AL_BUFFER, 0);
}

void rkMusicStream::Play(bool loop, float gain)
{
    if (m_worker.joinable())
        return;
    m_loop = loop;
    SetGain(gain);
    // The first buffers are queued here so the music is playing when Play returns.
    for (rkALBuffer& buffer : m_buffers) {
        if (!Fill(buffer))
            break;
        const ALuint id = buffer.Get();
        alSourceQueueBuffers(m_source.Get(), 1, &id);
    }
    alSourcePlay(m_source.Get());
    m_worker = std::thread(&rkMusicStream::Run, this);
}

void rkMusicStream::SetGain(float gain)
{
    alSourcef(m_source.Get(), AL_GAIN, gain);
}

float rkMusicStream::GetGain() const
{
    ALfloat gain = 0.0f;
    alGetSourcef(m_source.Get(), AL_GAIN, &gain);
    return gain;
}

bool rkMusicStream::IsPlaying() const
{
    return m_source.GetState() == AL_PLAYING;
}

bool rkMusicStream::Fill(rkALBuffer& buffer)
{
    if (m_ended)
        return false;
    size_t frames = m_file->Read(m_samples.data(), kFramesPerBuffer);
    if (frames == 0 && m_loop && m_file->Rewind())
        frames = m_file->Read(m_samples.data(), kFramesPerBuffer);
    // A track that gives nothing even from its start has ended, looping or not.
    if (frames == 0 || !buffer.SetData(m_file->GetChannels(), m_samples.data(), frames, m_file->GetSampleRate())) {
        m_ended = true;
        return false;
    }
    return true;
}

void rkMusicStream::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, kServicePeriod, [this] { return m_stop; })) {
        if (!Service())
            break;
    }
}

bool rkMusicStream::Service()
{
    const ALuint source = m_source.Get();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
        for (rkALBuffer& buffer : m_buffers) {
            if (buffer.Get() == id && Fill(buffer))
                alSourceQueueBuffers(source, 1, &id);
        }
    }
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0)
        return false;
    // The source stops by itself when decoding fell behind; pick up where it starved.
    if (m_source.GetState() != AL_PLAYING)
        alSourcePlay(source);
    return true;
}
