#pragma once

#include "framework/kernel/ISoundBridge.h"
#include "platform/linux/audio/rkALBuffer.h"
#include "platform/linux/audio/rkALSource.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class rkALContext;
class rkMusicStream;

// The sound bridge of the Linux shell: effects are decoded whole into OpenAL buffers (kept for the
// rest of the run) and played on a pool of sources; the music streams (rkMusicStream). With no
// sound device every call still works and nothing is heard.
class rkOpenALSoundBridge final : public ISoundBridge {
public:
    rkOpenALSoundBridge();
    ~rkOpenALSoundBridge() override;

    bool IsMuted() const override;

    void PreloadMusic(const std::string& path) override;
    void PlayMusic(const std::string& path, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;

    unsigned int PlaySound(const std::string& path, bool loop) override;
    void StopSound(unsigned int soundId) override;
    void StopAllSounds() override;
    void SetMasterGain(float gain) override;

    // What is audible now: for diagnostics and tests.
    bool IsSoundPlaying(unsigned int soundId) const;
    // The gain the effect plays at; 0 for an id that is not playing.
    float GetSoundGain(unsigned int soundId) const;
    bool IsMusicPlaying() const;
    float GetMusicGain() const;

private:
    struct Voice {
        rkALSource source;
        unsigned int soundId = kNoSound;
    };

    // The decoded effect, or null when the file does not decode (remembered, so a broken file is
    // reported once).
    const rkALBuffer* GetBuffer(const std::string& path);
    // A source that is not playing, a new one while the pool has room, or null.
    Voice* GetIdleVoice();
    const Voice* FindPlaying(unsigned int soundId) const;
    unsigned int NextSoundId();

    // Declared first so it goes last: every buffer and source needs the context.
    std::unique_ptr<rkALContext> m_context;
    std::unordered_map<std::string, std::unique_ptr<rkALBuffer>> m_buffers;
    std::vector<std::unique_ptr<Voice>> m_voices;
    std::unique_ptr<rkMusicStream> m_preloadedMusic;
    std::unique_ptr<rkMusicStream> m_music;
    float m_masterGain = 1.0f;
    float m_musicVolume = 1.0f;
    unsigned int m_lastSoundId = kNoSound;
};
