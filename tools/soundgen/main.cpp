// hexmarch_soundgen: writes the game's own stand-in sounds into OUTPUT_DIR (the bundle's audio/).
//
//   hexmarch_soundgen OUTPUT_DIR
//
// Every sound is synthesised from the recipes below, so the sources stay readable and the output
// is the same on every build: effects as 22.05 kHz WAV, music as 44.1 kHz MP3.

#include "tools/soundgen/Synth.h"

#include <cstdio>
#include <vector>

namespace {

// Half this rate, 11025 Hz, is the highest frequency an effect can carry. The recipes in Effects()
// name none above the 9000 Hz cut-off of sfx_knife.wav.
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;

// Semitones from A4 of the notes the recipes use.
constexpr int C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2;
// Twelve semitones make an octave, so recipes reach other octaves by adding or subtracting 12: A5
// + 12 is 24, two octaves above A4, or 1760 Hz.
constexpr int C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15;

// Holds one pitch by giving both ends of the glide the same frequency. The braces fill Note by
// position and most fields are doubles, so reordering Note's members would swap values here
// without a compile error.
Note Tone(double start, double length, int pitch, Wave wave, double gain, double decay = 0)
{
    return {start, length, Pitch(pitch), Pitch(pitch), wave, gain, decay};
}

// Takes its two ends in Hz, unlike Tone, whose pitch is in semitones.
Note Glide(double start, double length, double from, double to, Wave wave, double gain, double decay = 0)
{
    return {start, length, from, to, wave, gain, decay};
}

// Noise has no pitch, so the cut-off goes into both frequency fields and stays constant for the
// whole note.
Note Hiss(double start, double length, double cutoff, double gain, double decay = 0)
{
    return {start, length, cutoff, cutoff, Wave::Noise, gain, decay};
}

// Notes one after another, each lasting step seconds.
std::vector<Note> Arpeggio(double start, double step, std::initializer_list<int> pitches, Wave wave, double gain)
{
    std::vector<Note> notes;
    for (int pitch : pitches) {
        // A tone sounds for one and a half steps, so it rings on under the next one. With a step
        // of 0.1 the second tone starts at 0.1 while the first ends at 0.15.
        notes.push_back(Tone(start, step * 1.5, pitch, wave, gain, 6.0));
        start += step;
    }
    return notes;
}

// Start times stay as they are: b is not moved behind a. A closing chord therefore has to carry
// its own start, such as 0.36 after three arpeggio steps of 0.12.
std::vector<Note> Join(std::vector<Note> a, const std::vector<Note>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Sound> Effects()
{
    return {
        {"sfx_click.wav", 0.05, false, {Tone(0, 0.04, A5 + 12, Wave::Sine, 0.8, 60)}},
        {"sfx_pop.wav", 0.1, false, {Glide(0, 0.09, 300, 900, Wave::Sine, 0.8, 20)}},
        {"sfx_select.wav", 0.14, false, Arpeggio(0, 0.05, {E5, A5}, Wave::Triangle, 0.7)},
        {"sfx_cancel.wav", 0.14, false, Arpeggio(0, 0.05, {A5, E5}, Wave::Triangle, 0.7)},
        {"sfx_up.wav", 0.22, false, {Glide(0, 0.2, 400, 1200, Wave::Triangle, 0.7, 4)}},
        {"sfx_down.wav", 0.22, false, {Glide(0, 0.2, 1200, 400, Wave::Triangle, 0.7, 4)}},
        {"sfx_flip.wav", 0.14, false, {Hiss(0, 0.12, 5000, 0.6, 20), Glide(0, 0.1, 800, 1600, Wave::Sine, 0.2)}},
        {"sfx_golddrop.wav", 0.45, false,
         {Tone(0, 0.3, C6 + 7, Wave::Sine, 0.6, 12), Tone(0.07, 0.3, C6 + 4, Wave::Sine, 0.5, 12),
          Tone(0.14, 0.3, C6 + 12, Wave::Sine, 0.4, 12), Hiss(0, 0.04, 8000, 0.2, 50)}},
        {"sfx_lvup.wav", 0.5, false, Arpeggio(0, 0.08, {C5, E5, G5, C6}, Wave::Triangle, 0.6)},
        {"sfx_lvup2.wav", 0.6, false,
         Join(Arpeggio(0, 0.06, {C5, E5, G5, C6, E5 + 12}, Wave::Triangle, 0.6),
              {Tone(0.3, 0.3, C6, Wave::Sine, 0.3, 5)})},
        {"sfx_lvup3.wav", 0.9, false,
         Join(Arpeggio(0, 0.07, {G4, C5, E5, G5, C6, E5 + 12}, Wave::Square, 0.4),
              {Tone(0.42, 0.45, C5, Wave::Triangle, 0.4, 3), Tone(0.42, 0.45, G5, Wave::Triangle, 0.3, 3)})},
        {"sfx_build.wav", 0.55, false,
         {Hiss(0, 0.08, 900, 0.7, 30), Tone(0, 0.1, C4 - 12, Wave::Sine, 0.6, 25), Hiss(0.18, 0.08, 900, 0.7, 30),
          Tone(0.18, 0.1, C4 - 12, Wave::Sine, 0.6, 25), Hiss(0.36, 0.08, 1100, 0.8, 30),
          Tone(0.36, 0.12, C4 - 10, Wave::Sine, 0.7, 20)}},
        {"sfx_destroy.wav", 0.9, false, {Hiss(0, 0.85, 700, 0.9, 4), Glide(0, 0.6, 90, 30, Wave::Sine, 0.8, 3)}},
        {"sfx_occupy.wav", 0.6, false,
         Join(Arpeggio(0, 0.1, {G4, C5, E5}, Wave::Square, 0.45), {Tone(0.3, 0.28, G5, Wave::Square, 0.4, 3)})},
        {"sfx_conquest.wav", 1.2, false,
         Join(Arpeggio(0, 0.12, {C5, E5, G5}, Wave::Square, 0.45),
              {Tone(0.36, 0.8, C6, Wave::Square, 0.35, 1.5), Tone(0.36, 0.8, G5, Wave::Triangle, 0.3, 1.5),
               Tone(0.36, 0.8, E5, Wave::Triangle, 0.3, 1.5)})},
        {"sfx_general.wav", 0.6, false,
         {Tone(0, 0.55, A4 - 12, Wave::Saw, 0.35, 1.5), Tone(0.05, 0.5, E4, Wave::Saw, 0.25, 1.5)}},
        {"sfx_knife.wav", 0.12, false, {Hiss(0, 0.1, 9000, 0.6, 35), Glide(0, 0.08, 3000, 6000, Wave::Sine, 0.2, 30)}},
        {"sfx_chaos.wav", 0.7, false,
         {Glide(0, 0.2, 300, 700, Wave::Saw, 0.3), Glide(0.15, 0.2, 650, 250, Wave::Saw, 0.3),
          Glide(0.3, 0.2, 280, 760, Wave::Saw, 0.3), Glide(0.45, 0.22, 700, 200, Wave::Saw, 0.3, 3)}},
        // Boots on the road, four steps: a march's sound.
        {"sfx_march.wav", 0.6, false,
         {Hiss(0, 0.08, 500, 0.6, 30), Hiss(0.15, 0.08, 450, 0.5, 30), Hiss(0.3, 0.08, 500, 0.6, 30),
          Hiss(0.45, 0.08, 450, 0.5, 30)}},
        {"sfx_draft.wav", 0.5, false,
         {Hiss(0.00, 0.05, 2500, 0.5, 40), Hiss(0.06, 0.05, 2500, 0.55, 40), Hiss(0.12, 0.05, 2500, 0.6, 40),
          Hiss(0.18, 0.05, 2500, 0.65, 40), Hiss(0.24, 0.05, 2500, 0.7, 40), Hiss(0.30, 0.15, 2000, 0.9, 15),
          Tone(0.30, 0.15, D4 - 12, Wave::Sine, 0.6, 15)}},
        {"victory.wav", 2.0, false,
         Join(Arpeggio(0, 0.15, {C5, C5, C5, G5}, Wave::Square, 0.4),
              {Tone(0.6, 1.3, C6, Wave::Square, 0.35, 1.2), Tone(0.6, 1.3, G5, Wave::Triangle, 0.3, 1.2),
               Tone(0.6, 1.3, E5, Wave::Triangle, 0.3, 1.2), Tone(0.6, 1.3, C4, Wave::Triangle, 0.3, 1.2)})},
        {"defeat.wav", 1.8, false,
         {Tone(0, 0.35, A4, Wave::Triangle, 0.5, 1), Tone(0.35, 0.35, G4, Wave::Triangle, 0.5, 1),
          Tone(0.7, 0.35, F4, Wave::Triangle, 0.5, 1), Tone(1.05, 0.7, E4, Wave::Triangle, 0.5, 1.5),
          Tone(1.05, 0.7, E4 - 12, Wave::Sine, 0.4, 1.5)}},
        {"sfx_snow.wav", 3.0, true, {Hiss(0, 3.0, 350, 0.5)}},
        {"sfx_rain_loop.wav", 3.0, true, {Hiss(0, 3.0, 3000, 0.5), Hiss(0, 3.0, 600, 0.3)}},
        {"sfx_thunder_1.wav", 2.2, false,
         {Hiss(0, 0.15, 4000, 0.8, 20), Hiss(0.05, 2.1, 220, 1.0, 1.8), Glide(0.05, 1.8, 60, 35, Wave::Sine, 0.5, 2)}},
    };
}

// A march in the given key: kick on every beat, a snare on the off beats, a walking bass and a
// melody on the chord tones. The chords are semitone offsets of their roots from the key.
Sound March(const char* name, int key, double beatsPerMinute, std::initializer_list<int> chordRoots,
            std::initializer_list<int> melody)
{
    // Seconds per beat, so the tempo must be above zero: 120 beats per minute give 0.5, and 104
    // give about 0.577.
    const double beat = 60.0 / beatsPerMinute;
    const std::vector<int> roots(chordRoots);
    const std::vector<int> tune(melody);
    // Four beats to a bar and one bar per chord root. The menu music has eight roots at 104 beats
    // per minute, which makes 32 beats or about 18.5 seconds.
    Sound sound{name, beat * 4 * static_cast<double>(roots.size()), true, {}};
    for (size_t bar = 0; bar < roots.size(); ++bar) {
        const int root = key + roots[bar];
        for (int b = 0; b < 4; ++b) {
            // Computed from the bar and beat numbers instead of adding up beats, so rounding
            // errors do not pile up. At 120 beats per minute, bar 1 and b 2 give (4 + 2) * 0.5 = 3
            // seconds.
            const double t = (static_cast<double>(bar) * 4 + b) * beat;
            // The kick is a short sine falling from 110 to 45 Hz.
            sound.notes.push_back(Glide(t, 0.18, 110, 45, Wave::Sine, 0.7, 12));
            if (b % 2 == 1)
                sound.notes.push_back(Hiss(t, 0.12, 3500, 0.35, 25));
            // The bass lies two octaves below the root and steps up a fifth on the third beat. For
            // a root of -12 the bar runs -36, -36, -29, -36.
            const int bass = root - 24 + (b == 2 ? 7 : 0);
            sound.notes.push_back(Tone(t, beat * 0.9, bass, Wave::Triangle, 0.45, 2));
            // The tune runs on across bars and wraps at its end, so eight entries cover two bars
            // and beat 9 plays entry 1 again. The melody must not be empty, as its size is the
            // divisor.
            const size_t step = (bar * 4 + static_cast<size_t>(b)) % tune.size();
            // Tune entries count from the current chord's root, not from the key, so the same
            // entry sounds at another pitch when the chord changes.
            sound.notes.push_back(Tone(t, beat * 0.95, root + tune[step], Wave::Square, 0.22, 2.5));
            // A quiet answer a fifth higher on the half beat. It ends 0.95 beats after t, so even
            // on the last beat it stays inside the loop.
            sound.notes.push_back(Tone(t + beat / 2, beat * 0.45, root + tune[step] + 7, Wave::Triangle, 0.12, 5));
        }
    }
    return sound;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hexmarch_soundgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    // WriteSound stands to the left of && in both loops, so a failed file does not stop the later
    // ones from being written. One failure is still enough to make the exit status 1.
    bool ok = true;
    for (const Sound& sound : Effects())
        ok = WriteSound(folder + sound.name, Render(sound, kEffectRate), kEffectRate) && ok;
    // Minor key for the menus, major for the start of a campaign.
    const Sound menu = March("bgm.mp3", A4 - 12, 104, {0, -4, 3, -2, 0, -4, -2, 0}, {0, 3, 7, 3, 12, 7, 3, 7});
    // Four bars of four beats at 0.5 seconds make a loop of 8 seconds.
    const Sound opening = March("begin.mp3", C4, 120, {0, 5, 7, 0}, {0, 4, 7, 12, 7, 4, 7, 4});
    for (const Sound* music : {&menu, &opening})
        ok = WriteSound(folder + music->name, Render(*music, kMusicRate), kMusicRate) && ok;
    return ok ? 0 : 1;
}
