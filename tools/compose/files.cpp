// The WAV and Ogg Vorbis writers; see files.h.
#include "files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace compose {
namespace {

// Vorbis quality (-0.1 to 1): clean enough for these loops, about half a MB each.
const float OGG_QUALITY = 0.1f;

// Little-endian 16 and 32 bits, as WAV files keep their numbers.
void put16(std::FILE *f, unsigned v)
{
    std::fputc(v & 0xff, f);
    std::fputc(v >> 8 & 0xff, f);
}

void put32(std::FILE *f, uint32_t v)
{
    put16(f, v & 0xffff);
    put16(f, v >> 16);
}

// A sample in -1..1 as 16-bit PCM.
int16_t to_pcm(float s)
{
    double v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0);
    return (int16_t)v;
}

// The file opened for writing, or nullptr after a message.
std::FILE *open_for_writing(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::perror(("compose: " + path).c_str());
    return f;
}

// Closes the file; false (after a message) if anything failed to be written.
bool close_written(std::FILE *f, const std::string &path)
{
    bool ok = !std::ferror(f);
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "compose: cannot write %s\n", path.c_str());
    return ok;
}

// Writes the pages the stream has ready (all of them when flushing).
void write_pages(std::FILE *f, ogg_stream_state *os, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
}

// Feeds the samples (then the end) to the encoder and writes every page.
void encode(std::FILE *f, const Stereo &w, vorbis_dsp_state *vd, vorbis_block *vb, ogg_stream_state *os)
{
    const size_t CHUNK = 4096;
    for (size_t at = 0;; at += CHUNK) {
        size_t n = at < w.left.size() ? std::min(CHUNK, w.left.size() - at) : 0;
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(vd, (int)n);
            std::copy(w.left.begin() + at, w.left.begin() + at + n, buffer[0]);
            std::copy(w.right.begin() + at, w.right.begin() + at + n, buffer[1]);
        }
        vorbis_analysis_wrote(vd, (int)n);   // 0: the end of the stream
        while (vorbis_analysis_blockout(vd, vb) == 1) {
            vorbis_analysis(vb, nullptr);
            vorbis_bitrate_addblock(vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(vd, &packet)) {
                ogg_stream_packetin(os, &packet);
                write_pages(f, os, false);
            }
        }
        if (n == 0)
            break;
    }
    write_pages(f, os, true);
}

} // namespace

bool write_wav(const std::string &path, const Wave &w)
{
    std::FILE *f = open_for_writing(path);
    if (!f)
        return false;
    uint32_t data = (uint32_t)w.size() * 2;
    std::fputs("RIFF", f);
    put32(f, 36 + data);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);   // PCM
    put16(f, 1);   // mono
    put32(f, RATE);
    put32(f, RATE * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, data);
    for (float s : w)
        put16(f, (uint16_t)to_pcm(s));
    return close_written(f, path);
}

bool write_ogg(const std::string &path, const Stereo &w, int serial)
{
    std::FILE *f = open_for_writing(path);
    if (!f)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, RATE, OGG_QUALITY);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", path.substr(path.find_last_of('/') + 1).c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    write_pages(f, &os, true);   // the audio starts on a page of its own
    encode(f, w, &vd, &vb, &os);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return close_written(f, path);
}

} // namespace compose
