// Writing the rendered sound: 16-bit PCM WAV for the effects, Ogg Vorbis for
// the music. The same samples give the same bytes on every run.
#ifndef COMPOSE_FILES_H
#define COMPOSE_FILES_H

#include <string>

#include "synth.h"

namespace compose {

// 16-bit mono PCM at RATE; false (after a message) when it cannot be written.
bool write_wav(const std::string &path, const Wave &w);

// Ogg Vorbis, stereo at RATE, with a fixed stream serial number so the bytes never
// change; false (after a message) when it cannot be written.
bool write_ogg(const std::string &path, const Stereo &w, int serial);

} // namespace compose

#endif
