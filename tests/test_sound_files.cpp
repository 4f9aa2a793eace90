// The game's sound files in data/sounds/: every one is there and whole, starts
// and ends without a click, never clips, a blow stands out over the music, the
// loops last 30 to 60 seconds, and the composer writes them again byte for byte.
// Also the check that names a missing or damaged file before the library reads it.
#include <allegro.h>
#include <gtest/gtest.h>
#include <logg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/sound_check.h"
#include "platform/sound_files.h"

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

// A loaded sample, freed at the end of the scope.
struct Loaded {
    SAMPLE *sample;
    explicit Loaded(SAMPLE *s) : sample(s) {}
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
        EXPECT_EQ(wav_problem(path.c_str()), nullptr);
        Loaded s(load_sample(path.c_str()));
        ASSERT_NE(s.sample, nullptr);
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
        EXPECT_EQ(ogg_problem(path.c_str()), nullptr);
        Loaded s(logg_load(path.c_str()));
        ASSERT_NE(s.sample, nullptr);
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
    Loaded blow(load_sample(sound_path(EFFECT_FILES[(int)Effect::BLOW]).c_str()));
    ASSERT_NE(blow.sample, nullptr);
    double hit = loudest_moment(samples_of(blow.sample), blow.sample->freq) * EFFECT_VOLUME;
    for (int m = 1; m < MUSIC_COUNT; m++) {
        Loaded s(logg_load(sound_path(MUSIC_FILES[m]).c_str()));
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

const Damage DAMAGES[] = {
    {"wav_emptied", "blow.wav", emptied, "not a WAV file"},
    {"wav_is_a_picture", "blow.wav", a_picture, "not a WAV file"},
    {"wav_cut_short", "victory.wav", cut_in_half, "damaged"},
    {"wav_of_floats", "jump.wav", float_samples, "not 8- or 16-bit PCM"},
    {"ogg_emptied", "menu.ogg", emptied, "not an Ogg Vorbis file"},
    {"ogg_is_a_picture", "menu.ogg", a_picture, "not an Ogg Vorbis file"},
    {"ogg_cut_in_a_page", "street.ogg", cut_in_half, "damaged"},
    {"ogg_without_its_last_page", "harbour.ogg", last_page_dropped, "damaged"},
    {"ogg_with_a_flipped_byte", "menu.ogg", one_byte_flipped, "damaged"},
};

// Names a case by what was done to the file.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.what; }

class SoundCheck : public ::testing::TestWithParam<Damage> {};

TEST_P(SoundCheck, NamesWhatIsWrong)
{
    const Damage &d = GetParam();
    char path[] = "/tmp/quebra-pau-sound-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << d.harm(slurp(sound_path(d.from)));
    bool wav = std::string(d.from).find(".wav") != std::string::npos;
    const char *problem = wav ? wav_problem(path) : ogg_problem(path);
    std::remove(path);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(std::string(problem).rfind(d.says, 0), 0u) << problem;
}

INSTANTIATE_TEST_SUITE_P(Damages, SoundCheck, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage> &info) { return info.param.what; });

TEST(SoundCheckMissing, AMissingFileIsNamedAsMissing)
{
    EXPECT_STREQ(wav_problem("sounds/no-such-effect.wav"), "missing or unreadable");
    EXPECT_STREQ(ogg_problem("sounds/no-such-loop.ogg"), "missing or unreadable");
}

}   // namespace
