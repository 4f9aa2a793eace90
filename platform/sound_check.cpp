// Header checks of the sound files; see sound_check.h.
#include "platform/sound_check.h"

#include <cstdint>
#include <cstring>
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
            return !format ? "damaged (sound before its format)" : size == 0 ? "damaged (no sound)" : nullptr;
        at += 8 + size + (size & 1);
    }
    return "damaged (no sound)";
}

const char *ogg_problem(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "missing or unreadable";
    char magic[4] = {0};
    if (!in.read(magic, 4))
        return "damaged (empty)";
    if (std::memcmp(magic, "OggS", 4) != 0)
        return "not an Ogg file";
    return nullptr;
}
