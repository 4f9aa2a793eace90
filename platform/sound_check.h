// The check of a sound file before the library reads it, so that a missing or
// damaged file is named with what is wrong instead of playing as noise.
#ifndef PLATFORM_SOUND_CHECK_H
#define PLATFORM_SOUND_CHECK_H

// What is wrong with a WAV effect file, or nullptr when it is a PCM WAV with its
// sound all there; the audio loader calls it for every effect.
const char *wav_problem(const char *path);

// What is wrong with an Ogg Vorbis music file, or nullptr when every page is whole
// (its checksum holds) and the stream ends where it says; the audio loader calls it
// for every music track before the decoder reads it (the decoder would play a cut
// or garbled file as far as it goes, without a word).
const char *ogg_problem(const char *path);

#endif
