/*
 * Synthesises a mono sound from a list of notes and stores it as an audio file. Render has AddNote
 * mix each note into one shared float track, with Oscillator giving the raw wave, and then scales
 * the sum to a fixed peak. WriteSound encodes such a track in the format that the path's extension
 * selects. Both take the sample rate separately, and it must be the same for the pitch and length
 * to come out right.
 */
#include "tools/soundgen/Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace {

// Short fades at both ends of a note keep it from clicking.
constexpr double kAttack = 0.004;
constexpr double kRelease = 0.02;

// The noise generator is seeded per note so the output is the same on every build.
uint32_t NextNoise(uint32_t& state)
{
    // A linear congruential step; the unsigned arithmetic wraps modulo 2^32 by design.
    state = state * 1664525u + 1013904223u;
    return state;
}

// The phase counts cycles, not radians, and only its fraction matters: 2.25 gives 1 for the sine,
// 0 for the triangle and -0.5 for the saw.
double Oscillator(Wave wave, double phase, uint32_t& noise)
{
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * cycle);
    case Wave::Triangle:
        return 4.0 * std::abs(cycle - 0.5) - 1.0;
    case Wave::Square:
        return cycle < 0.5 ? 0.6 : -0.6; // softened: a full square is harsh next to the others
    case Wave::Saw:
        return 2.0 * cycle - 1.0;
    case Wave::Noise:
        // The upper 24 bits divided by 2^23, less 1, give a value from -1 up to just below 1. The
        // low bits are dropped because they repeat quickly in this kind of generator.
        return static_cast<double>(NextNoise(noise) >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return 0.0;
}

void AddNote(std::vector<float>& track, const Note& note, bool keepLevel, int sampleRate, uint32_t seed)
{
    const auto first = static_cast<size_t>(note.start * sampleRate);
    const auto count = static_cast<size_t>(note.length * sampleRate);
    double phase = 0.0;
    double filtered = 0.0;
    uint32_t noise = seed;
    // Notes are added to what the track already holds, so they may overlap; one that runs past the
    // end of the track is cut there.
    for (size_t i = 0; i < count && first + i < track.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double progress = t / note.length;
        const double freq = note.freqFrom + (note.freqTo - note.freqFrom) * progress;
        double value;
        if (note.wave == Wave::Noise) {
            // One-pole low-pass: the note's frequency is the cut-off.
            const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * freq / sampleRate);
            filtered += alpha * (Oscillator(Wave::Noise, 0.0, noise) - filtered);
            // A lower cut-off leaves quieter noise, so the level is raised by 1 / sqrt(alpha): an
            // alpha of 0.25 doubles it, and below 1/9 the factor stays at 3.
            value = filtered * std::min(3.0, 1.0 / std::sqrt(alpha));
        } else {
            // Summing the phase step by step keeps the wave continuous while the frequency glides;
            // freq * t would give the wrong pitch during a glide.
            phase += freq / sampleRate;
            value = Oscillator(note.wave, phase, noise);
        }
        double level = note.gain * std::exp(-note.decay * t);
        // Looped sounds skip the fades, which would be heard as a dip at each repeat.
        if (!keepLevel) {
            level *= std::min(1.0, t / kAttack);
            level *= std::min(1.0, (note.length - t) / kRelease);
        }
        track[first + i] += static_cast<float>(value * level);
    }
}

} // namespace

// Equal temperament: 12 semitones double the frequency, so 12 gives 880 Hz and -12 gives 220 Hz.
double Pitch(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

std::vector<float> Render(const Sound& sound, int sampleRate)
{
    std::vector<float> track(static_cast<size_t>(sound.length * sampleRate), 0.0f);
    uint32_t seed = 12345;
    // The seed grows before each call, giving 20264, then 28183, so noise notes differ from one
    // another. Inserting a note changes the noise of those after it.
    for (const Note& note : sound.notes)
        AddNote(track, note, sound.loop, sampleRate, seed += 7919);
    float peak = 0.0f;
    for (float sample : track)
        peak = std::max(peak, std::abs(sample));
    // Gains count only relative to each other: a peak of 2.0 is scaled by 0.4, and a quiet mix is
    // raised to 0.8 as well. A silent track is left alone to avoid dividing by zero.
    if (peak > 0.0f) {
        const float scale = 0.8f / peak;
        for (float& sample : track)
            sample *= scale;
    }
    return track;
}

bool WriteSound(const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    if (extension == ".wav")
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else if (extension == ".ogg")
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (extension == ".mp3")
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else {
        std::fprintf(stderr, "soundgen: no format for %s\n", path.c_str());
        return false;
    }
    std::error_code error;
    // The result is not tested here: if the folder is not there, sf_open fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Written beside the target and renamed at the end, so a failed write does not leave a partial
    // file under the real name.
    const std::string temporary = path + ".tmp";
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing can still write buffered data, so its result counts too, and it runs even after a
    // short write to release the file before the removal.
    const bool closed = sf_close(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "soundgen: writing %s failed\n", temporary.c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot rename %s: %s\n", temporary.c_str(), error.message().c_str());
        return false;
    }
    return true;
}
