// End-to-end tests of sound through the real library. ALSA writes what the game
// plays into a file when a test HOME's .asoundrc says so (the file plugin on the
// null device), so the tests hear the game's real mix on a machine with no sound
// card, and measure it with the loudness meter: the music at its level, the
// fight over it without clipping, no click at a change of scene, M muting
// everything. With no configuration at all the terminal shows nothing but the
// trace; a missing or damaged sound file is named once and the game plays on.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"
#include "support/sound_bytes.h"
#include "tools/compose/loudness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kEscapeExitMs = 3000;     // the program ends after Escape
constexpr int kEscapeWithinMs = 1000;   // ... and with a damaged sound file, within a second
constexpr int kMenuWithin = 2000;       // a sound system that hangs costs the menu at most this
constexpr size_t kFrameBytes = 4;       // the library plays 16-bit stereo
constexpr size_t kSecondBytes = 44100 * kFrameBytes;

constexpr int kRate = 44100;   // the library mixes at 44.1 kHz

// Where the music sits in the mix (LUFS, integrated), and how far off it may be.
constexpr double kMusicLevel = -23, kMusicSpread = 2;
// How far above the music the fight lands (LU, its loudest 400 ms).
constexpr double kFightLowest = 4, kFightHighest = 8;
// Quieter than this is no music at all (root mean square).
constexpr double kHeard = 0.004;
// Full scale: the mixer clips a sum at the largest 16-bit value.
constexpr double kClipped = 32767 / 32768.0;

// The captured sound from byte offset `from` on (at most `bytes` of it): the
// library's ALSA driver plays unsigned 16-bit stereo samples (0x8000 is
// silence), turned here into -1..1, left and right interleaved.
std::vector<float> captured(const fs::path &file, size_t from, size_t bytes = SIZE_MAX)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<float> v;
    in.seekg((std::streamoff)(from & ~(kFrameBytes - 1)));
    unsigned char b[2];
    for (size_t n = 0; n < bytes && in.read((char *)b, 2); n += 2)
        v.push_back(((b[0] | b[1] << 8) - 32768) / 32768.0f);
    return v;
}

// Root mean square: whether anything plays.
double rms(const std::vector<float> &v)
{
    double sum = 0;
    for (float x : v)
        sum += x * x;
    return v.empty() ? 0 : std::sqrt(sum / v.size());
}

// The loudest sample, as a share of full scale.
double peak(const std::vector<float> &v)
{
    double p = 0;
    for (float x : v)
        p = std::max(p, (double)std::fabs(x));
    return p;
}

// The samples at full scale: where the mixer clipped.
size_t clipped(const std::vector<float> &v)
{
    return (size_t)std::count_if(v.begin(), v.end(), [](float x) { return std::fabs(x) >= kClipped; });
}

// Clicks: a step from one sample to the next in either channel bigger than
// kClickStep that stands alone: three times the steps just before and after it
// (a waveform cut in one sample; a tone's edge takes a few), and eight times
// the average step in the millisecond around it (a drum's steps come in crowds).
constexpr double kClickStep = 0.05;
std::vector<double> clicks(const std::vector<float> &v)
{
    const size_t around = 2 * kRate / 1000;   // a millisecond each side, both channels
    auto step = [&](size_t i) { return std::fabs(v[i] - v[i - 2]); };
    std::vector<double> found;   // seconds into v
    for (size_t i = around + 2; i + around < v.size(); i++) {
        if (step(i) < kClickStep || step(i) < 3 * std::max(step(i - 2), step(i + 2)))
            continue;
        double sum = 0;
        for (size_t j = i - around; j <= i + around; j += 2)
            sum += j == i ? 0 : step(j);
        if (step(i) > 8 * sum / around)
            found.push_back((double)i / 2 / kRate);
    }
    return found;
}

// What the meter says of a stretch of the capture.
compose::Loudness loudness(const std::vector<float> &v) { return compose::measure_loudness(v, 2, kRate); }

// A game with its own HOME: empty, or with an ALSA configuration that plays into a file.
class SoundE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        char dir[] = "/tmp/quebra-pau-home-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        home_ = dir;
        if (const char *h = std::getenv("HOME"))
            old_home_ = h;
        setenv("HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        if (old_home_.empty())
            unsetenv("HOME");
        else
            setenv("HOME", old_home_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    // From now on the game's sound lands in capture().
    void hear_into_file()
    {
        std::ofstream(home_ / ".asoundrc") << "pcm.!default { type file; slave.pcm \"null\"; file \""
                                           << capture().string() << "\"; format \"raw\" }\n";
    }
    fs::path capture() const { return home_ / "capture.raw"; }
    size_t captured_bytes() const
    {
        std::error_code e;
        auto n = fs::file_size(capture(), e);
        return e ? 0 : (size_t)n;
    }
    // Waits until the capture holds `bytes` more than `from`; false at the deadline.
    bool capture_grows(size_t from, size_t bytes, int timeout_ms)
    {
        const auto start = Clock::now();
        while (captured_bytes() < from + bytes)
            if (ms_since(start) > timeout_ms)
                return false;
            else
                sleep_ms(50);
        return true;
    }
    // Waits until half a second of the capture in a row is silent (the music
    // ramps down first); false at the deadline.
    bool falls_silent(int timeout_ms)
    {
        const auto start = Clock::now();
        while (ms_since(start) < timeout_ms) {
            const size_t from = captured_bytes();
            if (!capture_grows(from, kSecondBytes / 2, timeout_ms))
                return false;
            if (peak(captured(capture(), from, kSecondBytes / 2)) == 0.0)
                return true;
        }
        return false;
    }
    // Ends the game with Escape and checks it leaves with 0.
    void escape(GameRun &run)
    {
        hold_key(dpy_, XK_Escape, 300);
        auto status = run.wait_exit(kEscapeExitMs);
        ASSERT_TRUE(status.has_value()) << "Escape did not end the game" << transcript(run);
        EXPECT_EQ(*status, 0) << transcript(run);
    }

    // Closes the window from the menu and checks the program leaves with 0.
    void close_from_menu(GameRun &run)
    {
        request_close(dpy_, w_);
        auto status = run.wait_exit(kEscapeExitMs);
        ASSERT_TRUE(status.has_value()) << "closing did not end the program" << transcript(run);
        EXPECT_EQ(*status, 0) << transcript(run);
    }

    // A data folder in this test's HOME: links to the pictures, copies of the sounds.
    fs::path own_data()
    {
        const fs::path data = home_ / "data";
        fs::create_directories(data / "sounds");
        for (const auto &entry : fs::directory_iterator(kData))
            if (entry.path().extension() == ".bmp")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        for (const auto &entry : fs::directory_iterator(fs::path(kData) / "sounds"))
            fs::copy_file(entry.path(), data / "sounds" / entry.path().filename());
        return data;
    }

    // Waits for the window, presses Enter until play starts (the menu may not be up
    // yet), strikes and plays on a little; false (with a failure) if play never starts
    // or the game is gone.
    bool play_and_strike(GameRun &run)
    {
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_)) {
            ADD_FAILURE() << "no window" << transcript(run);
            return false;
        }
        bool playing = false;
        for (int tap = 0; tap < 5 && !playing; ++tap) {
            hold_key(dpy_, XK_Return);
            playing = run.wait_for_output("Joguei " + kWolverine, kStartupMs / 5);
        }
        hold_key(dpy_, XK_KP_Insert, 250);
        sleep_ms(1500);
        if (!playing || !run.running())
            ADD_FAILURE() << (playing ? "the game ended" : "play did not start") << transcript(run);
        return playing && run.running();
    }

    fs::path home_;
    std::string old_home_;
};

// The lines of a text, sorted.
std::vector<std::string> sorted_lines(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The menu's music at its level; the change to the street's ramps without a
// click; then the fight (swings, and blows once the enemies are in reach) lands
// over the street's music and never clips.
TEST_F(SoundE2E, TheMusicSitsAtItsLevelChangesWithoutAClickAndTheFightLandsOverIt)
{
    hear_into_file();
    auto run = open_menu();
    ASSERT_TRUE(run);
    ASSERT_TRUE(capture_grows(0, 8 * kSecondBytes, 20000)) << "nothing played" << transcript(*run);
    const auto menu = captured(capture(), kSecondBytes, 6 * kSecondBytes);   // up from its ramp
    const double music = loudness(menu).integrated;
    EXPECT_NEAR(music, kMusicLevel, kMusicSpread) << "the menu's music in the mix";

    const size_t change = captured_bytes();
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*run);
    ASSERT_TRUE(capture_grows(change, 8 * kSecondBytes, 20000)) << transcript(*run);
    const std::vector<double> at = clicks(captured(capture(), change, 5 * kSecondBytes));
    EXPECT_TRUE(at.empty()) << at.size() << " clicks at the change, the first " << at.front() << " s in";

    sleep_ms(1500);   // the wave's call has rung out
    const size_t fight_from = captured_bytes();
    for (int strike = 0; strike < 24; strike++)   // swings until the enemies come into reach
        hold_key(dpy_, XK_KP_Insert, 150);
    const auto fight = captured(capture(), fight_from);
    const compose::Loudness f = loudness(fight);
    EXPECT_GE(f.momentary_max - music, kFightLowest) << "the fight is not heard over the music";
    EXPECT_LE(f.momentary_max - music, kFightHighest) << "the fight jumps out of the music";
    EXPECT_EQ(clipped(fight), 0u) << "of " << fight.size() << " samples; loudest " << peak(fight);
    RecordProperty("music_lufs", std::to_string(music));
    RecordProperty("fight_over_music_lu", std::to_string(f.momentary_max - music));
    RecordProperty("fight_peak", std::to_string(peak(fight)));
    escape(*run);
}

TEST_F(SoundE2E, MMutesEverythingAndMAgainBringsTheMusicBack)
{
    hear_into_file();
    auto run = open_menu();
    ASSERT_TRUE(run);
    ASSERT_TRUE(capture_grows(0, kSecondBytes, 10000)) << "nothing played" << transcript(*run);

    hold_key(dpy_, XK_m, 250);
    EXPECT_TRUE(falls_silent(5000)) << "sound while muted";

    hold_key(dpy_, XK_m, 250);
    sleep_ms(500);
    size_t from = captured_bytes();
    ASSERT_TRUE(capture_grows(from, kSecondBytes / 2, 10000)) << transcript(*run);
    EXPECT_GT(rms(captured(capture(), from)), kHeard) << "the music did not come back";
    EXPECT_EQ(run->stderr_text(), "");
}

TEST_F(SoundE2E, StartedWithMuteItIsSilentUntilM)
{
    hear_into_file();
    const fs::path muted_game = home_ / "quebrapau-muted";   // the game with --mute
    std::ofstream(muted_game) << "#!/bin/sh\nexec \"" << kGame << "\" --mute\n";
    fs::permissions(muted_game, fs::perms::owner_all);
    GameRun run(muted_game.string(), kData, x_->name());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(run);
    ASSERT_TRUE(capture_grows(0, 2 * kSecondBytes, 10000)) << "nothing played" << transcript(run);
    EXPECT_EQ(peak(captured(capture(), 0)), 0.0) << "sound though started with --mute";

    hold_key(dpy_, XK_m, 250);
    sleep_ms(500);
    const size_t from = captured_bytes();
    ASSERT_TRUE(capture_grows(from, kSecondBytes / 2, 10000)) << transcript(run);
    EXPECT_GT(rms(captured(capture(), from)), kHeard) << "M did not bring the music";
    close_from_menu(run);
}

TEST_F(SoundE2E, WithoutASoundConfigurationTheTerminalShowsOnlyTheTrace)
{
    auto run = start_game(Players::One);
    ASSERT_TRUE(run);
    hold_key(dpy_, XK_KP_Insert, 250);
    hold_key(dpy_, XK_KP_Down, 250);   // a jump
    sleep_ms(1000);
    escape(*run);
    EXPECT_EQ(run->stderr_text(), "");
    EXPECT_EQ(run->stdout_text().find("ALSA"), std::string::npos) << transcript(*run);
}

TEST_F(SoundE2E, AMissingAndADamagedSoundFileAreNamedOnceAndTheGamePlaysOn)
{
    hear_into_file();
    const fs::path data = own_data();
    fs::remove(data / "sounds" / "blow.wav");
    fs::resize_file(data / "sounds" / "street.ogg", fs::file_size(data / "sounds" / "street.ogg") / 2);

    auto run = launch(data.string());
    ASSERT_TRUE(play_and_strike(*run));
    escape(*run);
    EXPECT_EQ(sorted_lines(run->stderr_text()),
              (std::vector<std::string>{
                  "quebrapau: sounds/blow.wav: cannot be opened: No such file or directory, the game plays on "
                  "without it",
                  "quebrapau: sounds/street.ogg: damaged (a page is cut or fails its checksum), "
                  "the game plays on without it"}));
}

// ---------------------------------------------------------------- damaged sound files

// What takes a sound file's place, done to the file in a copy of the data.
struct SoundDamage {
    const char *name;
    const char *file;
    void (*make)(const fs::path &file);
    const char *says;   // the reason given, after the file's name
};

// Names a case in failure messages by its name.
void PrintTo(const SoundDamage &d, std::ostream *os) { *os << d.name; }

// The file's bytes passed through `harm`.
template <typename Harm>
void rewrite(const fs::path &p, Harm harm)
{
    std::ifstream in(p, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(p, std::ios::binary | std::ios::trunc) << harm(b);
}

void made_a_directory(const fs::path &p) { fs::remove(p), fs::create_directory(p); }
void made_a_fifo(const fs::path &p) { fs::remove(p), mkfifo(p.c_str(), 0644); }
void made_dev_zero(const fs::path &p) { fs::remove(p), fs::create_symlink("/dev/zero", p); }
void made_sparse_1_5_gb(const fs::path &p) { fs::resize_file(p, 1500000000); }
void of_six_channels(const fs::path &p)
{
    rewrite(p, [](const std::string &b) { return ogg_with_channels(b, 6); });
}
void with_last_granule_2_62(const fs::path &p)
{
    rewrite(p, [](const std::string &b) { return ogg_with_last_granule(b, 1ll << 62); });
}
void at_4_mhz(const fs::path &p)
{
    rewrite(p, [](const std::string &b) { return wav_with_rate(b, 4000000); });
}
void at_1_hz(const fs::path &p)
{
    rewrite(p, [](const std::string &b) { return ogg_with_rate(b, 1); });
}

const SoundDamage kSoundDamages[] = {
    {"effect_is_a_directory", "swing.wav", made_a_directory, "is a directory, not a sound file"},
    {"music_is_a_directory", "menu.ogg", made_a_directory, "is a directory, not a sound file"},
    {"effect_is_a_fifo", "swing.wav", made_a_fifo, "is a FIFO, not a sound file"},
    {"music_is_a_fifo", "street.ogg", made_a_fifo, "is a FIFO, not a sound file"},
    {"effect_is_dev_zero", "swing.wav", made_dev_zero, "is a device, not a sound file"},
    {"music_is_dev_zero", "street.ogg", made_dev_zero, "is a device, not a sound file"},
    {"effect_sparse_1_5_gb", "swing.wav", made_sparse_1_5_gb, "is 1500000000 bytes long"},
    {"music_of_six_channels", "menu.ogg", of_six_channels, "has 6 channels"},
    {"music_claims_2_62_samples", "street.ogg", with_last_granule_2_62, "damaged (claims"},
    {"effect_at_4_mhz", "swing.wav", at_4_mhz, "has a rate of 4000000 Hz"},
    {"music_at_1_hz", "harbour.ogg", at_1_hz, "has a rate of 1 Hz"},
};

class DamagedSoundE2E : public SoundE2E, public ::testing::WithParamInterface<SoundDamage> {};

// One line names the file and what is wrong, play goes on, and Escape ends the
// program with 0 within a second.
TEST_P(DamagedSoundE2E, OneLineAndPlayGoesOnAndEscapeEndsWithinASecond)
{
    const SoundDamage &d = GetParam();
    hear_into_file();
    const fs::path data = own_data();
    d.make(data / "sounds" / d.file);

    auto run = launch(data.string());
    ASSERT_TRUE(play_and_strike(*run));
    const std::string said = std::string("quebrapau: sounds/") + d.file + ": " + d.says;
    const auto start = Clock::now();
    while (run->stderr_text().find('\n') == std::string::npos && ms_since(start) < kReactMs)
        sleep_ms(100);   // the loops are decoded one by one while the game plays
    ASSERT_TRUE(run->running()) << transcript(*run);
    hold_key(dpy_, XK_Escape, 300);
    auto status = run->wait_exit(kEscapeWithinMs);
    if (!status) {
        status = run->wait_exit(kEscapeExitMs);   // to tell a slow end from a hang
        FAIL() << "still running " << kEscapeWithinMs << " ms after Escape (then "
               << (status ? "ended" : "hung") << ")" << transcript(*run);
    }
    EXPECT_EQ(*status, 0) << transcript(*run);
    const auto lines = sorted_lines(run->stderr_text());
    ASSERT_EQ(lines.size(), 1u) << transcript(*run);
    EXPECT_EQ(lines[0].rfind(said, 0), 0u) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSoundE2E, ::testing::ValuesIn(kSoundDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a sound system in trouble

// An ALSA configuration that would hold the sound system or make it fail, made in a test's HOME.
struct SoundTrouble {
    const char *name;
    void (*make)(const fs::path &home);
    const char *says;   // the start of the one line on standard error
};

// Names a case in failure messages by its name.
void PrintTo(const SoundTrouble &h, std::ostream *os) { *os << h.name; }

const SoundTrouble kSoundTroubles[] = {
    {"file_sink_a_fifo_nobody_reads",
     [](const fs::path &home) {
         mkfifo((home / "sink").c_str(), 0644);
         std::ofstream(home / ".asoundrc") << "pcm.!default { type file; slave.pcm \"null\"; file \""
                                           << (home / "sink").string() << "\"; format \"raw\" }\n";
     },
     "quebrapau: the sound system did not start within 1000 ms; the game plays on silent"},
    {"file_sink_dev_full",
     [](const fs::path &home) {
         std::ofstream(home / ".asoundrc")
             << "pcm.!default { type file; slave.pcm \"null\"; file \"/dev/full\"; format \"raw\" }\n";
     },
     "quebrapau: the sound stopped working (ALSA: "},
    {"configuration_path_dev_zero", [](const fs::path &) { setenv("ALSA_CONFIG_PATH", "/dev/zero", 1); },
     "quebrapau: the sound system's configuration /dev/zero is not a regular file; the game plays on silent"},
};

class SoundTroubleE2E : public SoundE2E, public ::testing::WithParamInterface<SoundTrouble> {
protected:
    void TearDown() override
    {
        unsetenv("ALSA_CONFIG_PATH");
        SoundE2E::TearDown();
    }
};

// The menu shows within two seconds all the same, one line says the game is silent,
// and play and its end go as usual.
TEST_P(SoundTroubleE2E, LeavesTheGameSilentAndTheMenuOnTime)
{
    GetParam().make(home_);
    const auto start = Clock::now();
    auto run = open_menu();
    ASSERT_TRUE(run);
    const int took = ms_since(start);
    EXPECT_LE(took, kMenuWithin) << "the menu came after " << took << " ms" << transcript(*run);
    std::printf("[ info ] the menu showed %d ms after the start\n", took);
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*run);
    escape(*run);
    const auto lines = sorted_lines(run->stderr_text());
    ASSERT_EQ(lines.size(), 1u) << transcript(*run);
    EXPECT_EQ(lines[0].rfind(GetParam().says, 0), 0u) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Table, SoundTroubleE2E, ::testing::ValuesIn(kSoundTroubles),
                         [](const auto &info) { return std::string(info.param.name); });

}   // namespace
