// The game's sound files in data/sounds/: every one is there and whole, starts
// and ends without a click, never clips, a blow stands out over the music, the
// loops last 30 to 60 seconds, and the composer writes them again byte for byte.
// Also the check that names a missing or damaged file before the library reads it.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/sound_decode.h"
#include "platform/sound_files.h"
#include "support/sound_bytes.h"

namespace {

// The working directory is data/ (see the test runner).
std::string sound_path(const char *file) { return std::string(SOUND_DIR) + file; }

// The whole file.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A loaded sample's sound as signed values in [-1, 1] (the library keeps 16-bit
// samples unsigned, 0x8000 being silence), first channel only.
std::vector<double> samples_of(const SAMPLE *s)
{
    std::vector<double> v;
    const int channels = s->stereo ? 2 : 1;
    for (unsigned long i = 0; i < s->len; i++) {
        if (s->bits == 16)
            v.push_back((((const unsigned short *)s->data)[i * channels] - 32768) / 32768.0);
        else
            v.push_back((((const unsigned char *)s->data)[i * channels] - 128) / 128.0);
    }
    return v;
}

// The loudest sample, as a share of full scale.
double peak(const std::vector<double> &v)
{
    double p = 0;
    for (double x : v)
        p = std::max(p, std::fabs(x));
    return p;
}

// The loudness of the loudest 50 ms of the sound (root mean square).
double loudest_moment(const std::vector<double> &v, int rate)
{
    size_t window = rate / 20;
    double best = 0, sum = 0;
    for (size_t i = 0; i < v.size(); i++) {
        sum += v[i] * v[i];
        if (i >= window)
            sum -= v[i - window] * v[i - window];
        best = std::max(best, sum);
    }
    return std::sqrt(best / window);
}

// A sound file checked and decoded as the game does it, freed at the end of the scope.
struct Loaded {
    std::string problem;   // first: load_sound fills it while sample is made
    SAMPLE *sample;
    explicit Loaded(const std::string &path) : sample(load_sound(path.c_str(), &problem)) {}
    ~Loaded()
    {
        if (sample)
            destroy_sample(sample);
    }
};

// Full scale less a hair: a sample at or past it was clipped.
const double CLIPPED = 0.98;
// Zero within 1% of full scale: no audible jump (the codec rounds a little).
const double NEAR_ZERO = 0.01;

TEST(SoundFiles, EveryEffectIsAWholeWavThatStartsAndEndsAtZeroWithoutClipping)
{
    for (const char *file : EFFECT_FILES) {
        SCOPED_TRACE(file);
        const std::string path = sound_path(file);
        Loaded s(path);
        ASSERT_NE(s.sample, nullptr) << s.problem;
        std::vector<double> v = samples_of(s.sample);
        ASSERT_GT(v.size(), 100u);
        EXPECT_LT(v.size(), 5u * s.sample->freq) << "an effect is short";
        EXPECT_LE(std::fabs(v.front()), 1 / 32768.0);
        EXPECT_LE(std::fabs(v.back()), 1 / 32768.0);
        EXPECT_LT(peak(v), CLIPPED);
    }
}

TEST(SoundFiles, EveryLoopLastsHalfAMinuteToAMinuteAndComesRoundWithoutAClick)
{
    for (int m = 1; m < MUSIC_COUNT; m++) {
        SCOPED_TRACE(MUSIC_FILES[m]);
        const std::string path = sound_path(MUSIC_FILES[m]);
        Loaded s(path);
        ASSERT_NE(s.sample, nullptr) << s.problem;
        std::vector<double> v = samples_of(s.sample);
        double seconds = (double)v.size() / s.sample->freq;
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
        EXPECT_LT(std::fabs(v.front()), NEAR_ZERO);
        EXPECT_LT(std::fabs(v.back()), NEAR_ZERO);
        EXPECT_LT(std::fabs(v.back() - v.front()), NEAR_ZERO) << "the loop point jumps";
        EXPECT_LT(peak(v), CLIPPED);
        EXPECT_GT(loudest_moment(v, s.sample->freq), 0.05) << "hardly any music";
    }
}

// At the volumes the game plays them, the loudest moment of a blow is at least
// twice (6 dB) as loud as the loudest moment of any loop.
TEST(SoundFiles, ABlowIsHeardOverTheMusic)
{
    Loaded blow(sound_path(EFFECT_FILES[(int)Effect::BLOW]));
    ASSERT_NE(blow.sample, nullptr);
    double hit = loudest_moment(samples_of(blow.sample), blow.sample->freq) * EFFECT_VOLUME;
    for (int m = 1; m < MUSIC_COUNT; m++) {
        Loaded s(sound_path(MUSIC_FILES[m]));
        ASSERT_NE(s.sample, nullptr);
        double music = loudest_moment(samples_of(s.sample), s.sample->freq) * MUSIC_VOLUME;
        EXPECT_GE(hit, 2 * music) << MUSIC_FILES[m];
    }
}

#ifdef COMPOSE_BIN
TEST(ComposeTool, RendersTheSameSoundFilesByteForByte)
{
    char dir[] = "/tmp/quebra-pau-compose-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cmd = std::string("\"") + COMPOSE_BIN + "\" \"" + dir + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<const char *> files(std::begin(EFFECT_FILES), std::end(EFFECT_FILES));
    files.insert(files.end(), MUSIC_FILES + 1, MUSIC_FILES + MUSIC_COUNT);
    for (const char *name : files) {
        const std::string fresh = slurp(std::string(dir) + "/" + name);
        const std::string kept = slurp(sound_path(name));
        EXPECT_FALSE(kept.empty()) << name;
        EXPECT_TRUE(fresh == kept) << name << " differs from a fresh rendering";
        std::remove((std::string(dir) + "/" + name).c_str());
    }
    rmdir(dir);
}
#endif

// ---------------------------------------------------------------- the check

struct Damage {
    const char *what;
    const char *from;                         // the sound file it starts from
    std::string (*harm)(std::string bytes);   // what happened to it
    const char *says;                         // the start of the reason given
};

std::string cut_in_half(std::string b) { return b.substr(0, b.size() / 2); }
std::string emptied(std::string) { return ""; }
std::string a_picture(std::string) { return slurp("menu1.bmp"); }
std::string one_byte_flipped(std::string b)
{
    b[b.size() / 2] ^= 0x40;
    return b;
}
std::string float_samples(std::string b)
{
    b[20] = 3;   // the format code of IEEE floats
    return b;
}
// Ends before the last page: every page whole, but the stream's end is missing.
std::string last_page_dropped(std::string b) { return b.substr(0, b.rfind("OggS")); }
// Two streams one after the other (a chained file).
std::string twice(std::string b) { return b + b; }

const Damage DAMAGES[] = {
    {"wav_emptied", "blow.wav", emptied, "not a WAV file"},
    {"wav_is_a_picture", "blow.wav", a_picture, "not a WAV file"},
    {"wav_cut_short", "victory.wav", cut_in_half, "damaged"},
    {"wav_of_floats", "jump.wav", float_samples, "not 8- or 16-bit PCM"},
    {"wav_at_1_hz", "jump.wav", [](std::string b) { return wav_with_rate(b, 1); }, "has a rate of 1 "},
    {"wav_at_4_mhz", "jump.wav", [](std::string b) { return wav_with_rate(b, 4000000); }, "has a rate of 4000000 "},
    {"wav_at_2_31_hz", "jump.wav", [](std::string b) { return wav_with_rate(b, 1u << 31); }, "has a rate of 2147483648 "},
    {"wav_of_six_channels", "jump.wav", [](std::string b) { return wav_with_channels(b, 6); }, "has 6 channels"},
    {"wav_lying_stereo", "jump.wav", [](std::string b) { return wav_with_channels(b, 2); }, "damaged (its sizes"},
    {"wav_data_of_1_byte", "jump.wav", [](std::string b) { return wav_with_data_size(b, 1); }, "damaged (its sound is not whole"},
    {"wav_data_of_4_gb", "jump.wav", [](std::string b) { return wav_with_data_size(b, 0xffffffffu); }, "damaged (cut short)"},
    {"ogg_emptied", "menu.ogg", emptied, "not an Ogg Vorbis file"},
    {"ogg_is_a_picture", "menu.ogg", a_picture, "not an Ogg Vorbis file"},
    {"ogg_cut_in_a_page", "street.ogg", cut_in_half, "damaged"},
    {"ogg_without_its_last_page", "harbour.ogg", last_page_dropped, "damaged"},
    {"ogg_with_a_flipped_byte", "menu.ogg", one_byte_flipped, "damaged"},
    {"ogg_chained", "menu.ogg", twice, "holds more than one stream"},
    {"ogg_of_six_channels", "menu.ogg", [](std::string b) { return ogg_with_channels(b, 6); }, "has 6 channels"},
    {"ogg_of_no_channels", "menu.ogg", [](std::string b) { return ogg_with_channels(b, 0); }, "has 0 channels"},
    {"ogg_at_1_hz", "menu.ogg", [](std::string b) { return ogg_with_rate(b, 1); }, "has a rate of 1 "},
    {"ogg_at_2_31_hz", "menu.ogg", [](std::string b) { return ogg_with_rate(b, 0x7fffffffu); }, "has a rate of 2147483647 "},
    {"ogg_last_granule_1", "street.ogg", [](std::string b) { return ogg_with_last_granule(b, 1); }, "damaged (its length goes backwards)"},
    {"ogg_last_granule_minus_5", "street.ogg", [](std::string b) { return ogg_with_last_granule(b, -5); }, "damaged (its length goes backwards)"},
    {"ogg_last_granule_2_31", "street.ogg", [](std::string b) { return ogg_with_last_granule(b, 1ll << 31); }, "damaged (claims 2147483648 samples"},
    {"ogg_last_granule_2_40", "harbour.ogg", [](std::string b) { return ogg_with_last_granule(b, 1ll << 40); }, "damaged (claims"},
    {"ogg_last_granule_2_62", "menu.ogg", [](std::string b) { return ogg_with_last_granule(b, 1ll << 62); }, "damaged (claims"},
};

// Names a case by what was done to the file.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.what; }

// A scratch file named like a sound file, removed at the end of the scope.
struct ScratchSound {
    std::string path;
    explicit ScratchSound(const char *like)
    {
        char dir[] = "/tmp/quebra-pau-sound-XXXXXX";
        if (mkdtemp(dir))
            path = std::string(dir) + "/" + like;
    }
    ~ScratchSound()
    {
        std::string dir = path.substr(0, path.rfind('/'));
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

class SoundCheck : public ::testing::TestWithParam<Damage> {};

TEST_P(SoundCheck, NamesWhatIsWrong)
{
    const Damage &d = GetParam();
    ScratchSound file(d.from);
    std::ofstream(file.path, std::ios::binary) << d.harm(slurp(sound_path(d.from)));
    Loaded s(file.path);
    EXPECT_EQ(s.sample, nullptr);
    EXPECT_EQ(s.problem.rfind(d.says, 0), 0u) << s.problem;
}

INSTANTIATE_TEST_SUITE_P(Damages, SoundCheck, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage> &info) { return info.param.what; });

// What stands in a sound file's place: nothing, a directory, a FIFO with no writer,
// an endless device, a sparse file of 1.5 GB. Each is named at once, unread.
TEST(SoundCheckPlace, WhatIsNoRegularFileOrTooLargeIsRefusedUnread)
{
    struct Place {
        const char *what;
        void (*make)(const std::string &path);
        const char *says;
    };
    const Place places[] = {
        {"missing", [](const std::string &) {}, "cannot be opened: No such file"},
        {"directory", [](const std::string &p) { mkdir(p.c_str(), 0755); }, "is a directory, not a sound file"},
        {"fifo", [](const std::string &p) { mkfifo(p.c_str(), 0644); }, "is a FIFO, not a sound file"},
        {"dev_zero", [](const std::string &p) { (void)!symlink("/dev/zero", p.c_str()); }, "is a device, not a sound file"},
        {"sparse_1_5_gb",
         [](const std::string &p) {
             std::ofstream(p).close();
             (void)!truncate(p.c_str(), 1500000000);
         },
         "is 1500000000 bytes long; at most"},
    };
    for (const Place &place : places)
        for (const char *name : {"swing.wav", "street.ogg"}) {
            SCOPED_TRACE(std::string(place.what) + " as " + name);
            ScratchSound file(name);
            place.make(file.path);
            Loaded s(file.path);
            EXPECT_EQ(s.sample, nullptr);
            EXPECT_EQ(s.problem.rfind(place.says, 0), 0u) << s.problem;
        }
}

// A last page that claims less than the stream holds: decoding stops at that length.
TEST(SoundDecode, ALoopStopsAtTheLengthItsLastPageClaims)
{
    std::string b = slurp(sound_path("menu.ogg"));
    size_t last = b.rfind("OggS"), before = b.rfind("OggS", last - 1);
    int64_t shorter = 0;
    for (int i = 7; i >= 0; i--)
        shorter = shorter << 8 | (unsigned char)b[before + 6 + i];
    shorter += 1;
    ScratchSound file("menu.ogg");
    std::ofstream(file.path, std::ios::binary) << ogg_with_last_granule(b, shorter);
    Loaded s(file.path);
    ASSERT_NE(s.sample, nullptr) << s.problem;
    EXPECT_EQ((int64_t)s.sample->len, shorter);
}

// A stereo WAV of 16 bits comes through as the library's stereo samples, signed
// values turned to its unsigned ones, channels in order.
TEST(SoundDecode, AStereoWavKeepsBothChannels)
{
    std::string b = slurp(sound_path("jump.wav")).substr(0, 44);
    put_le(b, 22, 2, 2);           // channels
    put_le(b, 28, 32000 * 4, 4);   // bytes a second
    put_le(b, 32, 4, 2);           // bytes a frame
    std::string data;
    for (int16_t v : {0, 1000, -1000, 32767, -32768, 5})
        data += std::string{(char)(v & 255), (char)((uint16_t)v >> 8)};
    put_le(b, 40, data.size(), 4);
    put_le(b, 4, 36 + data.size(), 4);
    ScratchSound file("stereo.wav");
    std::ofstream(file.path, std::ios::binary) << b + data;
    Loaded s(file.path);
    ASSERT_NE(s.sample, nullptr) << s.problem;
    EXPECT_TRUE(s.sample->stereo);
    ASSERT_EQ(s.sample->len, 3u);
    const unsigned short *v = (const unsigned short *)s.sample->data;
    EXPECT_EQ(std::vector<unsigned>(v, v + 6), (std::vector<unsigned>{0x8000, 0x8000 + 1000, 0x8000 - 1000, 0xffff, 0, 0x8005}));
}

}   // namespace
