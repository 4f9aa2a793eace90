// The check of the sound files; see sound_check.h.
#include "platform/sound_check.h"

#include <unistd.h>

#include "platform/regular_file.h"

// The Ogg checksum table (polynomial 0x04c11db7, no reflection).
struct CrcTable {
    uint32_t entry[256];
    CrcTable()
    {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; bit++)
                crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
            entry[i] = crc;
        }
    }
};

uint32_t ogg_page_crc(const std::string &b, size_t at, size_t length)
{
    static const CrcTable table;
    uint32_t crc = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char byte = i >= 22 && i < 26 ? 0 : (unsigned char)b[at + i];
        crc = crc << 8 ^ table.entry[(crc >> 24) ^ byte];
    }
    return crc;
}

namespace {

// An Ogg stream's frames may not outnumber its bytes by more than this: Vorbis
// spends a few bytes on a block of silence, far more on sound.
const uint64_t MAX_FRAMES_PER_BYTE = 1000;

// Little-endian numbers in the file's bytes.
uint32_t le32(const std::string &b, size_t at)
{
    const unsigned char *p = (const unsigned char *)b.data() + at;
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

unsigned le16(const std::string &b, size_t at)
{
    const unsigned char *p = (const unsigned char *)b.data() + at;
    return p[0] | p[1] << 8;
}

int64_t le64(const std::string &b, size_t at)
{
    return (int64_t)((uint64_t)le32(b, at) | (uint64_t)le32(b, at + 4) << 32);
}

// Says what is wrong with a rate, or "".
std::string rate_problem(uint64_t rate)
{
    if (rate < SOUND_MIN_RATE || rate > SOUND_MAX_RATE)
        return "has a rate of " + std::to_string(rate) + " Hz; " + std::to_string(SOUND_MIN_RATE) +
               " to " + std::to_string(SOUND_MAX_RATE) + " Hz are supported";
    return "";
}

// Says what is wrong with a channel count, or "".
std::string channels_problem(unsigned channels)
{
    if (channels < 1 || channels > 2)
        return "has " + std::to_string(channels) + " channels; only 1 or 2 are supported";
    return "";
}

// Says what is wrong with a length of `frames` at `rate`, or "".
std::string length_problem(uint64_t frames, int rate)
{
    if (frames == 0)
        return "damaged (no sound)";
    if (frames > (uint64_t)SOUND_MAX_SECONDS * rate)
        return "lasts " + std::to_string(frames / rate) + " s; at most " +
               std::to_string(SOUND_MAX_SECONDS) + " s are supported";
    return "";
}

// Checks a "fmt " chunk of size bytes at offset at into info; "" or what is wrong.
std::string check_format(const std::string &b, size_t at, uint32_t size, SoundInfo *info)
{
    if (size < 16)
        return "damaged (short format chunk)";
    unsigned channels = le16(b, at + 2), bits = le16(b, at + 14), block = le16(b, at + 12);
    uint32_t rate = le32(b, at + 4);
    if (le16(b, at) != 1 || (bits != 8 && bits != 16))
        return "not 8- or 16-bit PCM";
    std::string problem = channels_problem(channels);
    if (problem.empty())
        problem = rate_problem(rate);
    if (!problem.empty())
        return problem;
    if (block != channels * bits / 8 || le32(b, at + 8) != rate * block)
        return "damaged (its sizes do not fit its channels and bits)";
    *info = SoundInfo{(int)channels, (int)rate, (int)bits, 0, 0};
    return "";
}

// Checks a "data" chunk of size bytes at offset at, after a format read into info.
std::string check_data(size_t at, uint32_t size, SoundInfo *info)
{
    unsigned block = info->channels * info->bits / 8;
    if (size % block != 0)
        return "damaged (its sound is not whole samples)";
    info->frames = size / block;
    info->data_at = at;
    return length_problem(info->frames, info->rate);
}

// One Ogg page: where it starts, how long it is, and its header's fields.
struct Page {
    size_t at, length;
    int flags;   // 2: first of its stream, 4: last
    int64_t granule;
    uint32_t serial;
};

// The Ogg page at offset at; false when it is not a whole page whose checksum holds.
bool read_page(const std::string &b, size_t at, Page *page)
{
    if (b.size() - at < 27 || b.compare(at, 4, "OggS") != 0 || b[at + 4] != 0)
        return false;
    size_t segments = (unsigned char)b[at + 26], length = 27 + segments;
    if (b.size() - at < length)
        return false;
    for (size_t i = 0; i < segments; i++)
        length += (unsigned char)b[at + 27 + i];
    if (b.size() - at < length || ogg_page_crc(b, at, length) != le32(b, at + 22))
        return false;
    *page = Page{at, length, (unsigned char)b[at + 5], le64(b, at + 6), le32(b, at + 14)};
    return true;
}

// Reads the Vorbis identification header on the first page into info; "" or what is wrong.
std::string check_identification(const std::string &b, const Page &first, SoundInfo *info)
{
    size_t body = first.at + 27 + (unsigned char)b[first.at + 26];
    if (!(first.flags & 2) || first.at + first.length - body < 30 ||
        b.compare(body, 7, "\x01vorbis") != 0 || le32(b, body + 7) != 0)
        return "not an Ogg Vorbis file";
    std::string problem = channels_problem((unsigned char)b[body + 11]);
    if (problem.empty())
        problem = rate_problem(le32(b, body + 12));
    *info = SoundInfo{(unsigned char)b[body + 11], (int)le32(b, body + 12), 16, 0, 0};
    return problem;
}

// Walks the pages after the first: every one whole, of the same stream, its granule
// never going back. The last page's granule goes into frames; "" or what is wrong.
std::string walk_pages(const std::string &b, Page page, int64_t *frames)
{
    int64_t reached = 0;
    while (page.at + page.length < b.size()) {
        uint32_t serial = page.serial;
        if (!read_page(b, page.at + page.length, &page))
            return "damaged (a page is cut or fails its checksum)";
        if (page.serial != serial || (page.flags & 2))
            return "holds more than one stream; only one is supported";
        if (page.granule != -1 && page.granule < reached)
            return "damaged (its length goes backwards)";
        if (page.granule != -1)
            reached = page.granule;
    }
    if (!(page.flags & 4))
        return "damaged (cut short)";
    *frames = page.granule;
    return "";
}

}   // namespace

std::string read_sound_file(const char *path, std::string *bytes)
{
    std::string problem;
    int fd = open_regular(path, "sound file", &problem);
    if (fd < 0)
        return problem;
    int64_t size = file_size(fd);
    if (size > SOUND_MAX_FILE_BYTES)
        problem = "is " + std::to_string(size) + " bytes long; at most " +
                  std::to_string(SOUND_MAX_FILE_BYTES) + " are read";
    else if (size >= 0) {
        bytes->resize((size_t)size);
        if (read_at(fd, (unsigned char *)&(*bytes)[0], (size_t)size, 0) != size)
            problem = "cannot be read whole";
    } else
        problem = "cannot be read";
    close(fd);
    return problem;
}

std::string check_wav(const std::string &b, SoundInfo *info)
{
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a WAV file";
    if (le32(b, 4) > b.size() - 8)
        return "damaged (cut short)";
    size_t end = 8 + (size_t)le32(b, 4);
    bool format = false;
    for (size_t at = 12; at + 8 <= end;) {
        uint32_t size = le32(b, at + 4);
        if (size > end - at - 8)
            return "damaged (cut short)";
        if (b.compare(at, 4, "fmt ") == 0) {
            std::string problem = check_format(b, at + 8, size, info);
            if (!problem.empty())
                return problem;
            format = true;
        }
        if (b.compare(at, 4, "data") == 0)
            return !format ? "damaged (sound before its format)" : check_data(at + 8, size, info);
        at += 8 + size + (size & 1);
    }
    return "damaged (no sound)";
}

std::string check_ogg(const std::string &b, SoundInfo *info)
{
    Page first;
    if (!read_page(b, 0, &first))
        return "not an Ogg Vorbis file";
    std::string problem = check_identification(b, first, info);
    int64_t frames = 0;
    if (problem.empty())
        problem = walk_pages(b, first, &frames);
    if (!problem.empty())
        return problem;
    if (frames <= 0)
        return "damaged (no sound)";
    if ((uint64_t)frames / MAX_FRAMES_PER_BYTE > b.size())
        return "damaged (claims " + std::to_string(frames) + " samples in " +
               std::to_string(b.size()) + " bytes)";
    info->frames = (uint64_t)frames;
    return length_problem(info->frames, info->rate);
}
