// Header checks of the sound files; see sound_check.h.
#include "platform/sound_check.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// The whole file, or false when it cannot be opened.
static bool read_file(const char *path, std::string *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Little-endian numbers in the file's bytes.
static uint32_t le32(const std::string &b, size_t at)
{
    const unsigned char *p = (const unsigned char *)b.data() + at;
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

static unsigned le16(const std::string &b, size_t at)
{
    const unsigned char *p = (const unsigned char *)b.data() + at;
    return p[0] | p[1] << 8;
}

// What is wrong with a "fmt " chunk of size bytes at offset at, or nullptr.
static const char *format_problem(const std::string &b, size_t at, uint32_t size)
{
    if (size < 16)
        return "damaged (short format chunk)";
    unsigned channels = le16(b, at + 2), bits = le16(b, at + 14);
    if (le16(b, at) != 1 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
        return "not 8- or 16-bit PCM in one or two channels";
    if (le32(b, at + 4) == 0)
        return "damaged (no sample rate)";
    return nullptr;
}

const char *wav_problem(const char *path)
{
    std::string b;
    if (!read_file(path, &b))
        return "missing or unreadable";
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a WAV file";
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le32(b, at + 4);
        if (size > b.size() - at - 8)
            return "damaged (cut short)";
        if (b.compare(at, 4, "fmt ") == 0) {
            if (const char *problem = format_problem(b, at + 8, size))
                return problem;
            format = true;
        }
        if (b.compare(at, 4, "data") == 0)
            return !format ? "damaged (sound before its format)" : size == 0 ? "damaged (no sound)"
                                                                             : nullptr;
        at += 8 + size + (size & 1);
    }
    return "damaged (no sound)";
}

// The Ogg checksum of a page whose own checksum field reads as zero.
static uint32_t page_crc(const std::string &b, size_t at, size_t length)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char byte = i >= 22 && i < 26 ? 0 : (unsigned char)b[at + i];
        crc ^= (uint32_t)byte << 24;
        for (int bit = 0; bit < 8; bit++)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The length of the Ogg page at offset at, or 0 when it is not a whole, sound page.
static size_t page_length(const std::string &b, size_t at)
{
    if (b.size() - at < 27 || b.compare(at, 4, "OggS") != 0)
        return 0;
    size_t segments = (unsigned char)b[at + 26], length = 27 + segments;
    if (b.size() - at < length)
        return 0;
    for (size_t i = 0; i < segments; i++)
        length += (unsigned char)b[at + 27 + i];
    if (b.size() - at < length || page_crc(b, at, length) != le32(b, at + 22))
        return 0;
    return length;
}

const char *ogg_problem(const char *path)
{
    std::string b;
    if (!read_file(path, &b))
        return "missing or unreadable";
    size_t first = page_length(b, 0);
    if (first == 0 || b.compare(27 + (unsigned char)b[26], 7, "\x01vorbis") != 0)
        return "not an Ogg Vorbis file";
    size_t at = 0, length = first;
    while (at + length < b.size()) {
        at += length;
        length = page_length(b, at);
        if (length == 0)
            return "damaged (a page is cut or fails its checksum)";
    }
    if (!(b[at + 5] & 4))
        return "damaged (cut short)";
    return nullptr;
}
