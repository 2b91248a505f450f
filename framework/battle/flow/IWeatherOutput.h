#pragma once

// What the weather shows and plays: one particle effect at a time over the map, and sounds. The
// game's output goes through the kernel; without an output the weather changes and shows nothing.
class IWeatherOutput {
public:
    virtual ~IWeatherOutput() = default;

    // The effect file (without its folder) starts over the view; a running one is stopped first,
    // its particles left to finish.
    virtual void StartEffect(const char* name) = 0;
    // The running effect stops, its particles cleared or left to finish; nothing without one.
    virtual void StopEffect(bool clearParticles) = 0;
    // The path of the sound file, "audio/" included.
    virtual void PlaySound(const char* file, bool loop) = 0;
    virtual void StopLoopingSounds() = 0;
};
