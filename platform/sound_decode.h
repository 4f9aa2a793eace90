// Turning a checked sound file into the library's sample: WAV samples copied,
// Ogg Vorbis decoded by the reference decoder (libvorbisfile) into a buffer of our
// own that never grows past the checked length. No decoder reads the file itself.
#ifndef PLATFORM_SOUND_DECODE_H
#define PLATFORM_SOUND_DECODE_H

#include <allegro.h>

#include <string>

// Reads, checks and decodes a sound file, WAV or Ogg Vorbis by its name: the
// sample, or nullptr with what is wrong in *problem. The audio thread calls it.
SAMPLE *load_sound(const char *path, std::string *problem);

// Checks and decodes a sound file's bytes (Ogg Vorbis when ogg, else WAV): the
// sample, or nullptr with what is wrong. load_sound and the fuzz target call it.
SAMPLE *sound_from_bytes(const std::string &bytes, bool ogg, std::string *problem);

#endif
