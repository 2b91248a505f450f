#pragma once

#include "framework/kernel/ISoundBridge.h"

// The sound output of a process that has none (tools, tests of the rules, a shell that installed
// nothing): every call is accepted and nothing is heard.
class CMutedSoundBridge final : public ISoundBridge {
public:
    void PreloadMusic(const std::string&) override {}
    void PlayMusic(const std::string&, bool) override {}
    void StopMusic() override {}
    void SetMusicVolume(float) override {}
    unsigned int PlaySound(const std::string&, bool) override { return kNoSound; }
    void StopSound(unsigned int) override {}
    void StopAllSounds() override {}
    void SetMasterGain(float) override {}
    bool IsMuted() const override { return true; }
};
