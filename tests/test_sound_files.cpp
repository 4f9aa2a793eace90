// The game's sound files in data/sounds/, measured by their loudness: every one
// is there and whole, rests on zero and never clips, each effect lands at its
// level over the music, the landing reaches small speakers, the loops match,
// last a minute or more and come round without a hole, and the composer writes
// them again byte for byte.
// Also the check that names a missing or damaged file before the library reads it.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "tools/compose/loudness.h"

namespace {

using compose::Loudness;
using compose::measure_loudness;

// The working directory is data/ (see the test runner).
std::string sound_path(const char *file) { return std::string(SOUND_DIR) + file; }

// The whole file.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A loaded sample, freed at the end of the scope; its sound as signed values in
// [-1, 1], channels interleaved (the library keeps 16-bit samples unsigned,
// 0x8000 being silence).
struct Loaded {
    std::string problem;   // first: load_sound fills it while sample is made
    SAMPLE *sample;
    explicit Loaded(const std::string &path) : sample(load_sound(path.c_str(), &problem)) {}
    ~Loaded()
    {
        if (sample)
            destroy_sample(sample);
    }
    int channels() const { return sample->stereo ? 2 : 1; }
    std::vector<float> sound() const
    {
        std::vector<float> v;
        for (unsigned long i = 0; i < sample->len * channels(); i++)
            v.push_back(sample->bits == 16 ? (((const unsigned short *)sample->data)[i] - 32768) / 32768.0f
                                           : (((const unsigned char *)sample->data)[i] - 128) / 128.0f);
        return v;
    }
};

// A level in decibels (LU) of a voice volume (0-255) in the library's mixer.
double volume_db(int volume) { return 20 * std::log10(volume / 255.0); }

// The average of each channel: how far the sound sits off zero.
double dc_offset(const std::vector<float> &v, int channels)
{
    double worst = 0;
    for (int c = 0; c < channels; c++) {
        double sum = 0;
        for (size_t i = c; i < v.size(); i += channels)
            sum += v[i];
        worst = std::max(worst, std::fabs(sum / (v.size() / channels)));
    }
    return worst;
}

// The sound through a 200 Hz high-pass (a second-order Butterworth, as small
// speakers roll off): what a laptop can play of it.
std::vector<float> high_passed_200(const std::vector<float> &v, int rate)
{
    const double w = 2 * M_PI * 200 / rate, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
    const double a0 = 1 + alpha, b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    std::vector<float> out(v.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < v.size(); i++) {
        double y = b0 * v[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = v[i], y2 = y1, y1 = y;
        out[i] = (float)y;
    }
    return out;
}

// Full scale less a hair: a peak at or past it was clipped.
const double CLIPPED = 0.98;
// Further off zero than this on average is an offset that pops (the codec rounds a little).
const double DC = 0.002;
// Where the game's music sits in its real mix, and how far off it may be (LUFS, LU).
const double MUSIC_LEVEL = -23, MUSIC_SPREAD = 2;

// How loud each effect lands over the music (LU above it, at the game's
// volumes): the fight stands out without jumping out; the menu's blips, the
// pause's chimes and the cues of the stage are heard without standing out.
struct EffectLevel {
    Effect effect;
    double lowest, highest;
};
const EffectLevel EFFECT_LEVELS[] = {
    {Effect::MENU_MOVE, 0, 3},
    {Effect::MENU_CHOICE, 2, 5},
    {Effect::SWING, 4, 8},
    {Effect::BLOW, 4, 8},
    {Effect::KNOCK_OUT, 4, 8},
    {Effect::JUMP, 2, 5},
    {Effect::LANDING, 2, 5},
    {Effect::WAVE, 4, 6},
    {Effect::SCROLL, 2, 5},
    {Effect::PAUSE, 1, 4},
    {Effect::RELEASE, 1, 4},
    {Effect::VICTORY, 4, 6},
    {Effect::GAME_OVER, 4, 6},
};

// The loops' integrated loudness, as they play in the game (at MUSIC_VOLUME).
std::vector<double> loop_levels(void)
{
    std::vector<double> levels;
    for (int m = 1; m < MUSIC_COUNT; m++) {
        Loaded s(sound_path(MUSIC_FILES[m]));
        levels.push_back(s.sample ? measure_loudness(s.sound(), s.channels(), s.sample->freq).integrated +
                                        volume_db(MUSIC_VOLUME)
                                  : -HUGE_VAL);
    }
    return levels;
}

TEST(SoundFiles, EveryEffectIsAWholeWavOnZeroThatLandsAtItsLevelOverTheMusic)
{
    const std::vector<double> loops = loop_levels();
    const double music = *std::max_element(loops.begin(), loops.end());
    for (const EffectLevel &level : EFFECT_LEVELS) {
        const char *file = EFFECT_FILES[(int)level.effect];
        SCOPED_TRACE(file);
        const std::string path = sound_path(file);
        Loaded s(path);
        ASSERT_NE(s.sample, nullptr) << s.problem;
        std::vector<float> v = s.sound();
        ASSERT_GT(v.size(), 100u);
        EXPECT_LT(v.size(), 5u * s.sample->freq) << "an effect is short";
        EXPECT_LE(std::fabs(v.front()), 1 / 32768.0);
        EXPECT_LE(std::fabs(v.back()), 1 / 32768.0);
        EXPECT_LT(dc_offset(v, s.channels()), DC);
        Loudness l = measure_loudness(v, s.channels(), s.sample->freq);
        EXPECT_LT(l.true_peak, CLIPPED);
        double over = l.momentary_max + volume_db(EFFECT_VOLUME) - music;
        EXPECT_GE(over, level.lowest);
        EXPECT_LE(over, level.highest);
    }
}

TEST(SoundFiles, TheLandingIsHeardOnSmallSpeakers)
{
    Loaded s(sound_path(EFFECT_FILES[(int)Effect::LANDING]));
    ASSERT_NE(s.sample, nullptr);
    const int rate = s.sample->freq;
    double whole = measure_loudness(s.sound(), 1, rate).momentary_max;
    double small = measure_loudness(high_passed_200(s.sound(), rate), 1, rate).momentary_max;
    EXPECT_LE(whole - small, 6.0) << "a 200 Hz high-pass takes most of it";
}

TEST(SoundFiles, EveryLoopLastsAMinuteOrMoreAndComesRoundWithoutAHole)
{
    for (int m = 1; m < MUSIC_COUNT; m++) {
        SCOPED_TRACE(MUSIC_FILES[m]);
        const std::string path = sound_path(MUSIC_FILES[m]);
        Loaded s(path);
        ASSERT_NE(s.sample, nullptr) << s.problem;
        const int rate = s.sample->freq, channels = s.channels();
        EXPECT_EQ(channels, 2);
        std::vector<float> v = s.sound();
        double seconds = (double)v.size() / channels / rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 90.0);
        EXPECT_LT(dc_offset(v, channels), DC);
        // Round the seam: the loop, then its first two seconds again.
        std::vector<float> round(v);
        round.insert(round.end(), v.begin(), v.begin() + 2 * rate * channels);
        Loudness l = measure_loudness(round, channels, rate, 50);
        EXPECT_LT(l.true_peak, CLIPPED);
        EXPECT_GE(l.quietest, l.integrated - 10) << "a hole at " << l.quietest_at << " s";
        for (int c = 0; c < channels; c++)   // the last sample runs on into the first
            EXPECT_LT(std::fabs(v[v.size() - channels + c] - v[c]), 0.05) << "the seam jumps";
    }
}

TEST(SoundFiles, TheLoopsMatchEachOtherAndSitAtTheMusicLevelOfTheMix)
{
    const std::vector<double> levels = loop_levels();
    for (size_t m = 0; m < levels.size(); m++) {
        SCOPED_TRACE(MUSIC_FILES[m + 1]);
        EXPECT_NEAR(levels[m], MUSIC_LEVEL, MUSIC_SPREAD);
        EXPECT_NEAR(levels[m], levels[0], 1.0);
    }
}

// An effect struck some milliseconds after the first of a group.
struct Strike {
    Effect effect;
    int after_ms;
};

// The most samples over full scale (either channel) when the effects are struck
// at any quarter second of any loop, mixed as the library mixes them: added up
// at the game's volumes, each effect on both speakers.
size_t worst_clipping(const std::vector<Strike> &strikes)
{
    std::vector<std::vector<float>> effects;   // each from the group's first instant
    size_t longest = 0;
    for (const Strike &s : strikes) {
        Loaded l(sound_path(EFFECT_FILES[(int)s.effect]));
        std::vector<float> v((size_t)s.after_ms * 32, 0.0f);   // 32 kHz, as the composer writes
        if (l.sample)
            for (float x : l.sound())
                v.push_back(x);
        longest = std::max(longest, v.size());
        effects.push_back(v);
    }
    const double music_gain = MUSIC_VOLUME / 255.0, effect_gain = EFFECT_VOLUME / 255.0;
    size_t worst = 0;
    for (int m = 1; m < MUSIC_COUNT; m++) {
        Loaded s(sound_path(MUSIC_FILES[m]));
        if (!s.sample)
            return SIZE_MAX;
        const std::vector<float> music = s.sound();
        const size_t frames = music.size() / 2;
        for (size_t start = 0; start < frames; start += s.sample->freq / 4) {
            size_t over = 0;
            for (size_t i = 0; i < longest; i++)
                for (int c = 0; c < 2; c++) {
                    double sum = music[(start + i) % frames * 2 + c] * music_gain;
                    for (const std::vector<float> &e : effects)
                        sum += i < e.size() ? e[i] * effect_gain : 0.0;
                    over += std::fabs(sum) > 1.0;
                }
            worst = std::max(worst, over);
        }
    }
    return worst;
}

// The mix's headroom. The two loudest effects of a fight come together over the
// music without clipping: a blow and the knock-out it deals (the knock-out 50 ms
// later, at the knock-back's first step), or one fighter's swing as another's
// blow lands. Four at once (a swing, a blow and its knock-out, a landing) clip
// on a few samples at most (32 of the 48,000 of the worst moment when last measured).
TEST(SoundFiles, TheMusicAndTheFightTogetherKeepTheirHeadroom)
{
    EXPECT_EQ(worst_clipping({{Effect::BLOW, 0}, {Effect::KNOCK_OUT, 50}}), 0u);
    EXPECT_EQ(worst_clipping({{Effect::SWING, 0}, {Effect::BLOW, 0}}), 0u);
    size_t four = worst_clipping({{Effect::SWING, 0}, {Effect::BLOW, 0}, {Effect::KNOCK_OUT, 50}, {Effect::LANDING, 0}});
    EXPECT_LE(four, 40u);
    RecordProperty("four_effects_clipped_samples", (int)four);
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
