#pragma once

#include "framework/kernel/ISoundBridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Drives the platform's sound bridge: turns the 0..100 volumes into the bridge's gains, keeps the
// music file and the ids of the looping effects it started. One engine exists from its first use
// (the saved volumes, applied while the kernel is built) until Destroy at shutdown.
class CAudioEngine {
public:
    using BridgeFactory = std::function<std::unique_ptr<ISoundBridge>()>;

    // The shell installs its sound output before the kernel is built; the next engine created
    // plays through it. Without one the engine plays through a bridge that stays silent.
    static void SetBridgeFactory(BridgeFactory factory);
    static CAudioEngine* GetInstance();
    // Stops the music and shuts the bridge down; the next GetInstance creates a new engine.
    static void Destroy();

    // File names are found through the resource search path.
    void LoadMusic(const char* file);
    void PlayMusic(bool loop);
    void StopMusic();
    void SetMusicVolume(int volume);
    void SetSoundVolume(int volume);
    // ISoundBridge::kNoSound when the effect cannot be played.
    unsigned int PlaySound(const char* file, bool loop);
    bool IsMuted() const { return m_bridge->IsMuted(); }
    void StopAllSounds();
    void StopLoopingSounds();

    int GetMusicVolume() const { return m_musicVolume; }
    int GetSoundVolume() const { return m_effectVolume; }

private:
    explicit CAudioEngine(std::unique_ptr<ISoundBridge> bridge);

    int m_effectVolume = 50;
    int m_musicVolume = 50;
    std::string m_musicPath;
    bool m_musicLoaded = false;
    std::vector<unsigned int> m_loopingIds;
    std::unique_ptr<ISoundBridge> m_bridge;
};
