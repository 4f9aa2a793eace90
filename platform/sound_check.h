// The check of a sound file before any decoder sees a byte of it, as strict as the
// picture check: a decoder trusts what a file says of itself and overflows, hangs
// or swallows gigabytes on a file that lies.
#ifndef PLATFORM_SOUND_CHECK_H
#define PLATFORM_SOUND_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

// The largest sound file read (the game's own are under 1 MB), and the longest
// sound decoded: 2 minutes (the loops last 30 to 60 seconds).
const int64_t SOUND_MAX_FILE_BYTES = 16 << 20;
const int SOUND_MAX_SECONDS = 120;
// The sample rates accepted, in samples a second.
const int SOUND_MIN_RATE = 8000;
const int SOUND_MAX_RATE = 96000;

// What a sound file holds, as its checked header says.
struct SoundInfo {
    int channels;      // 1 or 2
    int rate;          // samples a second
    int bits;          // 8 or 16 (a WAV file's samples); 16 for Ogg Vorbis
    uint64_t frames;   // samples of each channel
    size_t data_at;    // a WAV file's first sample byte; 0 for Ogg Vorbis
};

// Reads a whole sound file into bytes: opened without blocking, a regular file of
// at most SOUND_MAX_FILE_BYTES. "" or what is wrong. The sound loader calls it.
std::string read_sound_file(const char *path, std::string *bytes);

// Checks a WAV file's bytes: PCM of 8 or 16 bits in 1 or 2 channels at a rate
// from SOUND_MIN_RATE to SOUND_MAX_RATE, its sizes consistent with the file and
// with each other, at most SOUND_MAX_SECONDS long. "" and info, or what is wrong.
std::string check_wav(const std::string &bytes, SoundInfo *info);

// Checks an Ogg Vorbis file's bytes: one stream whose every page is whole (its
// checksum holds), which ends where it says, in 1 or 2 channels at a sane rate, its
// length (the last page's granule position) growing page by page, at most
// SOUND_MAX_SECONDS and consistent with the file's size. "" and info, or what is wrong.
std::string check_ogg(const std::string &bytes, SoundInfo *info);

// The checksum an Ogg page of length bytes at offset at must carry (its own
// checksum field counted as zero). The check, and the tests that damage files, call it.
uint32_t ogg_page_crc(const std::string &bytes, size_t at, size_t length);

#endif
