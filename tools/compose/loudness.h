// Loudness as people hear it, measured by libebur128 (the EBU R128 / ITU-R
// BS.1770 meter): the composer levels every file by it, and the tests of the
// files and of the game's real mix check their levels with it.
#ifndef COMPOSE_LOUDNESS_H
#define COMPOSE_LOUDNESS_H

#include <vector>

namespace compose {

// What the meter says of one sound. Levels are in LUFS (-HUGE_VAL for silence).
struct Loudness {
    double integrated;      // the whole sound, gated as the standard says
    double momentary_max;   // its loudest 400 ms: how loud an effect lands
    double true_peak;       // the highest peak between samples too, share of full scale
    double quietest;        // the quietest window of window_ms anywhere (if asked)
    double quietest_at;     // and where it starts, in seconds
};

// Measures interleaved samples (-1..1) of one or two channels at rate. One
// channel is a mono sound played on both speakers, as the game plays its
// effects. With window_ms > 0 it also finds the quietest window of that length.
Loudness measure_loudness(const std::vector<float> &samples, int channels, int rate, int window_ms = 0);

// The short-term loudness (LUFS, the last 3 s) at points moments evenly spread
// over the sound: a loudness line to draw.
std::vector<double> loudness_over_time(const std::vector<float> &samples, int channels, int rate, int points);

} // namespace compose

#endif
