/*
 * Plays effects and music through OpenAL; with no device open, the calls that start or preload a
 * sound return early. An effect goes from its path to a cached buffer and then to an idle voice,
 * and its id stands for that voice until another sound takes it over. Music is one rkMusicStream,
 * opened ahead by PreloadMusic or on demand by PlayMusic. Master gain reaches only the effects,
 * music volume only the track. Nothing here is locked, so calls must not overlap between threads.
 */
#include "platform/linux/audio/rkOpenALSoundBridge.h"

#include "platform/linux/audio/rkALContext.h"
#include "platform/linux/audio/rkMusicStream.h"
#include "platform/linux/audio/rkSoundFile.h"
#include "utility/Log.h"

namespace {

// Enough for a busy battle turn; OpenAL's own limit is far above it.
constexpr size_t kMaxVoices = 32;

} // namespace

rkOpenALSoundBridge::rkOpenALSoundBridge() : m_context(std::make_unique<rkALContext>()) {}

rkOpenALSoundBridge::~rkOpenALSoundBridge() = default;

bool rkOpenALSoundBridge::IsMuted() const
{
    return !m_context->IsOpen();
}

void rkOpenALSoundBridge::PreloadMusic(const std::string& path)
{
    if (IsMuted())
        return;
    if (m_music && m_music->GetPath() == path)
        return;
    if (!m_preloadedMusic || m_preloadedMusic->GetPath() != path)
        m_preloadedMusic = rkMusicStream::Open(path);
}

void rkOpenALSoundBridge::PlayMusic(const std::string& path, bool loop)
{
    if (IsMuted())
        return;
    // The old stream goes first: its destructor joins the worker, and its source and buffers are
    // free before another stream is opened.
    m_music.reset();
    // A stream plays once, so a matching preload is moved out and leaves the slot null. A preload
    // of another path stays waiting.
    if (m_preloadedMusic && m_preloadedMusic->GetPath() == path)
        m_music = std::move(m_preloadedMusic);
    else
        m_music = rkMusicStream::Open(path);
    if (m_music)
        m_music->Play(loop, m_musicVolume);
}

void rkOpenALSoundBridge::StopMusic()
{
    m_music.reset();
}

void rkOpenALSoundBridge::SetMusicVolume(float volume)
{
    // Kept even with no track, as the next PlayMusic starts at this volume.
    m_musicVolume = volume;
    if (m_music)
        m_music->SetGain(volume);
}

unsigned int rkOpenALSoundBridge::PlaySound(const std::string& path, bool loop)
{
    if (IsMuted())
        return kNoSound;
    const rkALBuffer* buffer = GetBuffer(path);
    if (!buffer)
        return kNoSound;
    Voice* voice = GetIdleVoice();
    if (!voice) {
        LogWarning("All %zu effect voices are busy; %s is dropped", kMaxVoices, path.c_str());
        return kNoSound;
    }
    const ALuint source = voice->source.Get();
    // A reused source still carries the settings of its last sound, looping included, so each one
    // is set again. The buffer can be swapped only because GetIdleVoice never hands out a playing
    // source.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->Get()));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, m_masterGain);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    // The new id overwrites the old one, so an id kept from the voice's earlier sound can no
    // longer stop or query this one.
    voice->soundId = NextSoundId();
    return voice->soundId;
}

void rkOpenALSoundBridge::StopSound(unsigned int soundId)
{
    if (const Voice* voice = FindPlaying(soundId))
        alSourceStop(voice->source.Get());
}

void rkOpenALSoundBridge::StopAllSounds()
{
    for (const std::unique_ptr<Voice>& voice : m_voices)
        alSourceStop(voice->source.Get());
}

void rkOpenALSoundBridge::SetMasterGain(float gain)
{
    // Remembered for voices started later; the loop changes those already in the pool.
    m_masterGain = gain;
    for (const std::unique_ptr<Voice>& voice : m_voices)
        alSourcef(voice->source.Get(), AL_GAIN, gain);
}

bool rkOpenALSoundBridge::IsSoundPlaying(unsigned int soundId) const
{
    return FindPlaying(soundId) != nullptr;
}

float rkOpenALSoundBridge::GetSoundGain(unsigned int soundId) const
{
    const Voice* voice = FindPlaying(soundId);
    if (!voice)
        return 0.0f;
    ALfloat gain = 0.0f;
    alGetSourcef(voice->source.Get(), AL_GAIN, &gain);
    return gain;
}

bool rkOpenALSoundBridge::IsMusicPlaying() const
{
    return m_music && m_music->IsPlaying();
}

float rkOpenALSoundBridge::GetMusicGain() const
{
    return m_music ? m_music->GetGain() : 0.0f;
}

const rkALBuffer* rkOpenALSoundBridge::GetBuffer(const std::string& path)
{
    auto found = m_buffers.find(path);
    // A null entry counts as found, so a file that failed is not opened again.
    if (found != m_buffers.end())
        return found->second.get();
    std::unique_ptr<rkALBuffer> buffer;
    if (std::unique_ptr<rkSoundFile> file = rkSoundFile::Open(path)) {
        const std::vector<int16_t> samples = file->ReadAll();
        // Samples are interleaved: 8820 stereo samples are 4410 frames.
        const size_t frames = samples.size() / static_cast<size_t>(file->GetChannels());
        buffer = std::make_unique<rkALBuffer>();
        if (frames == 0 || !buffer->IsValid() ||
            !buffer->SetData(file->GetChannels(), samples.data(), frames, file->GetSampleRate())) {
            LogError("Sound %s cannot be buffered (%zu frames)", path.c_str(), frames);
            buffer.reset();
        }
    }
    return m_buffers.emplace(path, std::move(buffer)).first->second.get();
}

rkOpenALSoundBridge::Voice* rkOpenALSoundBridge::GetIdleVoice()
{
    for (const std::unique_ptr<Voice>& voice : m_voices) {
        if (voice->source.GetState() != AL_PLAYING)
            return voice.get();
    }
    if (m_voices.size() >= kMaxVoices)
        return nullptr;
    auto voice = std::make_unique<Voice>();
    // A voice without a source never joins the pool, so a later call can try again.
    if (!voice->source.IsValid())
        return nullptr;
    m_voices.push_back(std::move(voice));
    return m_voices.back().get();
}

const rkOpenALSoundBridge::Voice* rkOpenALSoundBridge::FindPlaying(unsigned int soundId) const
{
    if (soundId == kNoSound)
        return nullptr;
    for (const std::unique_ptr<Voice>& voice : m_voices) {
        // The id stays on a voice after its sound ends, so the state decides whether it still
        // counts.
        if (voice->soundId == soundId)
            return voice->source.GetState() == AL_PLAYING ? voice.get() : nullptr;
    }
    return nullptr;
}

unsigned int rkOpenALSoundBridge::NextSoundId()
{
    // The counter wraps after the largest unsigned value; stepping over kNoSound keeps a real
    // sound from getting the id that means none.
    if (++m_lastSoundId == kNoSound)
        ++m_lastSoundId;
    return m_lastSoundId;
}
