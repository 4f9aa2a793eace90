// The instruments: oscillators, envelopes and filters that turn one note or one
// drum hit into samples, added into a buffer. Everything is computed the same
// way on every run (the noise has a fixed seed), so the files never change.
#ifndef COMPOSE_SYNTH_H
#define COMPOSE_SYNTH_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compose {

// Samples a second of every file the tool writes.
const int RATE = 32000;

// One channel of sound.
using Wave = std::vector<float>;

// Two channels: the music is stereo, its parts placed from left to right.
struct Stereo {
    Wave left, right;
};

enum class Shape { SINE, TRIANGLE, SAW, SQUARE, PULSE };

// A pitched instrument: a waveform, its envelope (seconds, sustain level 0-1), a
// low-pass filter that opens with the attack and closes over the decay, vibrato.
struct Instrument {
    Shape shape;
    double attack, decay, sustain, release;
    double cutoff_open, cutoff_closed;   // Hz
    double vibrato_cents;                // depth, after a short delay
    double detune_cents;                 // a second oscillator this far up (0: none)
    double gain;
};

enum class Drum { KICK, SNARE, HAT, OPEN_HAT, CLAP, TOM };

// The noise of every drum and effect: the same sequence from the same seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // A value in [-1, 1).
    float next(void);

private:
    uint32_t state_;
};

// Frequency of a MIDI note number (69 is A4 at 440 Hz).
double note_hz(int midi);

// Adds a note of held seconds (then its release) at sample start, velocity 0-1.
// Samples past the end of out are dropped.
void add_note(Wave &out, size_t start, double held, double hz, double velocity, const Instrument &ins);

// Adds one drum hit at sample start, velocity 0-1.
void add_drum(Wave &out, size_t start, Drum drum, double velocity, Noise &noise);

// A pitch glide from hz_from to hz_to over seconds, for effects.
void add_glide(Wave &out, size_t start, double seconds, double hz_from, double hz_to, double velocity,
               const Instrument &ins);

// A burst of filtered noise whose band moves from hz_from to hz_to (a swing, a whoosh).
void add_whoosh(Wave &out, size_t start, double seconds, double hz_from, double hz_to, double velocity,
                Noise &noise);

// A burst of noise between low_hz and high_hz that strikes at once and dies
// away over seconds (a crack, a slap, a scuff).
void add_burst(Wave &out, size_t start, double seconds, double low_hz, double high_hz, double velocity,
               Noise &noise);

// The repeats of a feedback echo alone (no dry sound): each repeat delay
// seconds later, feedback times softer, darker.
Wave echo_of(const Wave &w, double delay, double feedback);

// Adds w times gain into out at pan (-1 left, 0 centre, 1 right), at equal power.
void add_panned(Stereo &out, const Wave &w, double gain, double pan);

// Takes any constant offset out (a gentle high-pass well under hearing, then
// the average that is left), so a file rests on zero.
void remove_dc(Wave &w);

// Soft clipping (tanh) with drive times the gain at the loudest point: makes a
// hit denser and louder for the same peak.
void saturate(Wave &w, double drive);

// Drops the near-silent end of an effect (what is left is under a thousandth of full scale).
void trim_silence(Wave &w);

// Ramps of fade_in and fade_out seconds bring the very first and last samples to zero.
void fade_ends(Wave &w, double fade_in, double fade_out);

// The two channels interleaved, left first, as files and meters take them.
std::vector<float> interleave(const Stereo &s);

// Multiplies every sample by gain.
void scale(Wave &w, double gain);

// The loudest sample, as a share of full scale.
float peak_of(const Wave &w);

} // namespace compose

#endif
