// A picture of a rendered track for review: its title, its waveform (with the
// full-scale lines) under its short-term loudness on a LUFS scale, and its
// spectrogram (pitch over time) on a scale in Hz, over a time axis in seconds.
#ifndef COMPOSE_PICTURE_H
#define COMPOSE_PICTURE_H

#include <string>

#include "synth.h"

namespace compose {

// Writes the PNG; false (after a message) when it cannot be written.
bool write_picture(const std::string &path, const std::string &title, const Stereo &s);

} // namespace compose

#endif
