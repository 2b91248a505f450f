#pragma once

#include "framework/kernel/IEntity.h"

#include <string>

// The kernel system "AudioSystem": one background music track and any number of effects, with a
// music volume, a music scale that screens lower to duck the music under something else, and an
// effect volume. It plays through CAudioEngine.
class CAudioSystem : public IEntity {
public:
    bool Init(CKernel* kernel) override;
    // Shuts the sound output down.
    bool Exit(CKernel* kernel) override;

    // The file already playing goes on undisturbed; another replaces it.
    void PlayMusic(const char* file, bool loop);
    // Stops and forgets the music, so that playing the same file again starts it anew.
    void StopMusic();
    const std::string& GetCurrentMusic() const { return m_currentMusic; }

    unsigned int PlaySound(const char* file, bool loop);
    // No sound can be heard: callers skip making the sound's path.
    bool IsMuted() const;
    void StopAllSounds();
    // Stops every looping effect started so far; effects that play once go on.
    void StopLoopingSounds();

    // 0..100; the music plays at volume × scale ÷ 100.
    void SetMusicVolume(int volume);
    void SetMusicScale(int scale);
    // 0..100.
    void SetSoundVolume(int volume);

private:
    std::string m_currentMusic;
    int m_musicVolume = 100;
    int m_musicScale = 100;
};
