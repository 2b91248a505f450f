#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A tiny additive synthesiser for the game's stand-in sounds: every sound is a list of notes
// mixed into one mono track.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
    double start = 0;    // seconds from the start of the sound
    double length = 0;   // seconds
    double freqFrom = 0; // Hz at the start of the note; for noise, the low-pass cut-off
    double freqTo = 0;   // Hz at the end (a glide)
    Wave wave{};
    double gain = 0;  // 0..1
    double decay = 0; // exponential fall per second; 0 keeps the level until the release
};

struct Sound {
    std::string name; // file name under audio/; the extension picks the format
    double length = 0; // seconds
    bool loop = false; // a loop keeps its level to both ends so the seam does not click
    std::vector<Note> notes;
};

// Mixes the notes at the sample rate; the result is normalised to a safe peak.
std::vector<float> Render(const Sound& sound, int sampleRate);

// Writes the samples as WAV (16-bit), Ogg Vorbis or MP3 by the name's extension, through a
// temporary file renamed over the target. False, with the reason printed, on failure.
[[nodiscard]] bool WriteSound(const std::string& path, const std::vector<float>& samples, int sampleRate);

// Frequency of a note given in semitones from A4 (440 Hz).
double Pitch(int semitonesFromA4);
