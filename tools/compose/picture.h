// A picture of a rendered track for review: its title, its waveform (loudness
// over time, with the full-scale lines) and its spectrogram (pitch over time).
#ifndef COMPOSE_PICTURE_H
#define COMPOSE_PICTURE_H

#include <string>

#include "synth.h"

namespace compose {

// Writes the PNG; false (after a message) when it cannot be written.
bool write_picture(const std::string &path, const std::string &title, const Wave &w);

} // namespace compose

#endif
