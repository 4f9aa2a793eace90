// The instruments: oscillators, envelopes and filters that turn one note or one
// drum hit into samples, added into a buffer. Everything is computed the same
// way on every run (the noise has a fixed seed), so the files never change.
#ifndef COMPOSE_SYNTH_H
#define COMPOSE_SYNTH_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compose {

// Samples a second of every file the tool writes (mono).
const int RATE = 32000;

using Wave = std::vector<float>;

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

// Feedback echo: each repeat delay seconds later, feedback times softer, darker.
void add_echo(Wave &w, double delay, double feedback);

// Soft clipping (tanh) with drive times the gain at the loudest point: makes a
// hit denser and louder for the same peak.
void saturate(Wave &w, double drive);

// Drops the near-silent end of an effect (what is left is under a thousandth of full scale).
void trim_silence(Wave &w);

// Scales w so that its loudest sample is peak; ramps of fade_in and fade_out
// seconds bring the very first and last samples to zero.
void finish(Wave &w, double peak, double fade_in, double fade_out);

} // namespace compose

#endif
