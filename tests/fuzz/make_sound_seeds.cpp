// Writes the sound fuzz target's seed corpus: the game's small effects, the start of
// each music loop made a whole stream of its own, and damaged copies of both.
// Usage: make_sound_seeds DATA_DIR OUT_DIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/sound_bytes.h"

namespace {

// Seeds stay this small: the fuzzer's inputs are at most 64 KiB.
const size_t SEED_BYTES = 16 * 1024;

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const std::string &path, const std::string &b)
{
    std::ofstream(path, std::ios::binary) << b;
}

// The first pages of an Ogg Vorbis file, about SEED_BYTES, the last of them marked
// as the stream's end: a short stream, whole.
std::string ogg_start(const std::string &b)
{
    size_t at = 0, last = 0;
    while (at < SEED_BYTES && at + 27 <= b.size()) {
        last = at;
        at += ogg_page_length(b, at);
    }
    std::string start = b.substr(0, at);
    start[last + 5] |= 4;
    reseal_page(start, last);
    return start;
}

// A WAV effect and its damaged copies.
void write_wav_seeds(const std::string &out, const std::string &name, const std::string &b)
{
    write(out + "/" + name, b);
    write(out + "/" + name + "-1-hz", wav_with_rate(b, 1));
    write(out + "/" + name + "-2-31-hz", wav_with_rate(b, 1u << 31));
    write(out + "/" + name + "-stereo-lie", wav_with_channels(b, 2));
    write(out + "/" + name + "-data-1", wav_with_data_size(b, 1));
    write(out + "/" + name + "-data-4-gb", wav_with_data_size(b, 0xffffffffu));
    write(out + "/" + name + "-cut", b.substr(0, b.size() / 2));
}

// A short stream of a music loop and its damaged copies.
void write_ogg_seeds(const std::string &out, const std::string &name, const std::string &b)
{
    write(out + "/" + name, b);
    write(out + "/" + name + "-six-channels", ogg_with_channels(b, 6));
    write(out + "/" + name + "-stereo-lie", ogg_with_channels(b, 2));
    write(out + "/" + name + "-1-hz", ogg_with_rate(b, 1));
    write(out + "/" + name + "-2-31-hz", ogg_with_rate(b, 0x7fffffffu));
    for (long long granule : {1ll, -5ll, 1ll << 31, 1ll << 40, 1ll << 62})
        write(out + "/" + name + "-granule-" + std::to_string(granule), ogg_with_last_granule(b, granule));
    write(out + "/" + name + "-chained", b + b);
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sound_seeds DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::string sounds = std::string(argv[1]) + "/sounds/", out = argv[2];
    for (const char *wav : {"menu_move.wav", "jump.wav", "swing.wav"})
        write_wav_seeds(out, wav, slurp(sounds + wav));
    for (const char *ogg : {"menu.ogg", "street.ogg", "harbour.ogg"})
        write_ogg_seeds(out, ogg, ogg_start(slurp(sounds + ogg)));
    return 0;
}
