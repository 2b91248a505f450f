#pragma once

#include <string>

// The platform's sound output as the audio engine drives it: any number of effects and one
// background music track. Paths are full paths; volumes and gains are 0.0 to 1.0. Creating the
// bridge starts the sound output and destroying it shuts the output down.
class ISoundBridge {
public:
    // The id of an effect that could not be played. Stopping it does nothing.
    static constexpr unsigned int kNoSound = 0;

    virtual ~ISoundBridge() = default;

    // Gets the music ready so that PlayMusic of the same path starts without delay.
    virtual void PreloadMusic(const std::string& path) = 0;
    // Replaces whatever music is playing.
    virtual void PlayMusic(const std::string& path, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;

    // Plays the effect (loading it on first use) at the master gain; kNoSound when the file
    // cannot be played.
    virtual unsigned int PlaySound(const std::string& path, bool loop) = 0;
    virtual void StopSound(unsigned int soundId) = 0;
    virtual void StopAllSounds() = 0;
    // Applies to the effects playing now and to those started later.
    virtual void SetMasterGain(float gain) = 0;
    // Nothing can be heard (no sound device): the game need not even look its sounds up.
    virtual bool IsMuted() const { return false; }
};
