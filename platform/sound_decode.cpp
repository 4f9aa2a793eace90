// Decoding checked sound files; see sound_decode.h.
#include "platform/sound_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sound_check.h"

namespace {

// The bytes of an Ogg file as vorbisfile reads them: from memory, never seeking.
struct Reader {
    const std::string *bytes;
    size_t at;
};

size_t read_bytes(void *into, size_t size, size_t count, void *source)
{
    Reader *r = (Reader *)source;
    size_t want = size * count, left = r->bytes->size() - r->at;
    size_t n = std::min(want, left);
    memcpy(into, r->bytes->data() + r->at, n);
    r->at += n;
    return n;
}

const ov_callbacks FROM_MEMORY = {read_bytes, nullptr, nullptr, nullptr};

// A sample of the checked shape holding these unsigned samples (the library's own
// form: 8-bit around 128, 16-bit around 0x8000, channels interleaved).
SAMPLE *make_sample(const SoundInfo &info, const void *data, uint64_t frames)
{
    SAMPLE *s = create_sample(info.bits, info.channels == 2, info.rate, (int)frames);
    if (s)
        memcpy(s->data, data, frames * info.channels * (info.bits / 8));
    return s;
}

// A WAV file's samples as the library's: 16-bit ones made unsigned.
SAMPLE *wav_sample(const std::string &bytes, const SoundInfo &info)
{
    size_t count = info.frames * info.channels;
    if (info.bits == 8)
        return make_sample(info, bytes.data() + info.data_at, info.frames);
    std::vector<uint16_t> data(count);
    const unsigned char *p = (const unsigned char *)bytes.data() + info.data_at;
    for (size_t i = 0; i < count; i++)
        data[i] = (uint16_t)((p[2 * i] | p[2 * i + 1] << 8) ^ 0x8000);
    return make_sample(info, data.data(), info.frames);
}

// Decodes into out, at most info.frames frames, each piece of the stream checked
// to keep the checked channels and rate; "" or what is wrong.
std::string decode_into(OggVorbis_File *vf, const SoundInfo &info, std::vector<char> *out)
{
    const size_t frame = 2 * info.channels, most = info.frames * frame;
    const size_t piece = 1 << 16;
    size_t done = 0;
    while (done < most) {
        out->resize(std::min(most, done + piece));
        int section = 0;
        long n = ov_read(vf, out->data() + done, (int)(out->size() - done), 0, 2, 0, &section);
        if (n == 0)
            break;
        vorbis_info *vi = ov_info(vf, -1);
        if (n < 0 || !vi || vi->channels != info.channels || vi->rate != info.rate)
            return "damaged (could not be decoded)";
        done += (size_t)n;
    }
    out->resize(done - done % frame);
    return done < frame ? "damaged (no sound)" : "";
}

// Decodes a checked Ogg Vorbis file into a sample; nullptr with *problem set.
SAMPLE *ogg_sample(const std::string &bytes, const SoundInfo &info, std::string *problem)
{
    Reader reader = {&bytes, 0};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, FROM_MEMORY) != 0) {
        *problem = "damaged (could not be decoded)";
        return nullptr;
    }
    std::vector<char> out;
    *problem = decode_into(&vf, info, &out);
    ov_clear(&vf);
    if (!problem->empty())
        return nullptr;
    return make_sample(info, out.data(), out.size() / (2 * info.channels));
}

}   // namespace

SAMPLE *sound_from_bytes(const std::string &bytes, bool ogg, std::string *problem)
{
    SoundInfo info;
    *problem = ogg ? check_ogg(bytes, &info) : check_wav(bytes, &info);
    if (!problem->empty())
        return nullptr;
    SAMPLE *s = ogg ? ogg_sample(bytes, info, problem) : wav_sample(bytes, info);
    if (!s && problem->empty())
        *problem = "could not be loaded";
    return s;
}

SAMPLE *load_sound(const char *path, std::string *problem)
{
    std::string bytes;
    *problem = read_sound_file(path, &bytes);
    if (!problem->empty())
        return nullptr;
    size_t length = strlen(path);
    return sound_from_bytes(bytes, length >= 4 && strcmp(path + length - 4, ".ogg") == 0, problem);
}
