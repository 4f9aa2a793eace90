// Damaging the sound files held in memory: the damaged-sound tests and the fuzzer's
// seed maker rewrite a field of a WAV or Ogg Vorbis file with these, keeping every
// Ogg page's checksum whole so that the damage reaches what lies behind it.
#ifndef TESTS_SUPPORT_SOUND_BYTES_H
#define TESTS_SUPPORT_SOUND_BYTES_H

#include <cstdint>
#include <string>

#include "platform/sound_check.h"

// Writes a little-endian field of `width` bytes at byte `at`.
inline void put_le(std::string &b, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; i++)
        b[at + i] = (char)((v >> (8 * i)) & 255);
}

// The length of the Ogg page at `at` (its header read as written).
inline size_t ogg_page_length(const std::string &b, size_t at)
{
    size_t segments = (unsigned char)b[at + 26], length = 27 + segments;
    for (size_t i = 0; i < segments; i++)
        length += (unsigned char)b[at + 27 + i];
    return length;
}

// Gives the Ogg page at `at` the checksum its bytes now need.
inline void reseal_page(std::string &b, size_t at)
{
    put_le(b, at + 22, ogg_page_crc(b, at, ogg_page_length(b, at)), 4);
}

// The first page's Vorbis identification header starts here.
inline size_t vorbis_header_at(const std::string &b) { return 27 + (unsigned char)b[26]; }

// An Ogg Vorbis file whose first page claims `channels` channels.
inline std::string ogg_with_channels(std::string b, int channels)
{
    b[vorbis_header_at(b) + 11] = (char)channels;
    reseal_page(b, 0);
    return b;
}

// An Ogg Vorbis file whose first page claims `rate` samples a second.
inline std::string ogg_with_rate(std::string b, uint32_t rate)
{
    put_le(b, vorbis_header_at(b) + 12, rate, 4);
    reseal_page(b, 0);
    return b;
}

// An Ogg Vorbis file whose last page claims a length of `granule` samples.
inline std::string ogg_with_last_granule(std::string b, int64_t granule)
{
    size_t last = b.rfind("OggS");
    put_le(b, last + 6, (uint64_t)granule, 8);
    reseal_page(b, last);
    return b;
}

// A WAV file (of the plain 44-byte header) whose format claims `rate` samples a second.
inline std::string wav_with_rate(std::string b, uint32_t rate) { return put_le(b, 24, rate, 4), b; }

// A WAV file claiming `channels` channels, its other fields left as they were.
inline std::string wav_with_channels(std::string b, unsigned channels) { return put_le(b, 22, channels, 2), b; }

// A WAV file whose data chunk claims `size` bytes.
inline std::string wav_with_data_size(std::string b, uint32_t size) { return put_le(b, 40, size, 4), b; }

#endif
