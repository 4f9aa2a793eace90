// End-to-end tests of sound through the real library. ALSA writes what the game
// plays into a file when a test HOME's .asoundrc says so (the file plugin on the
// null device), so the tests hear the game on a machine with no sound card: the
// menu music before a blow, the blow over the music, M muting everything. With no
// configuration at all the terminal shows nothing but the trace; a missing or
// damaged sound file is named once and the game plays on.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

constexpr int kEscapeExitMs = 3000;   // the program ends after Escape
constexpr size_t kFrameBytes = 4;     // the library plays 16-bit stereo
constexpr size_t kSecondBytes = 44100 * kFrameBytes;

// The music is never louder than this much of full scale where the library mixes
// it (its loudest sample at the game's music volume, halved for a centred voice);
// an effect is.
constexpr double kMusicCeiling = 0.20;
// Quieter than this is no music at all (the loops' level is near 0.02 here).
constexpr double kHeard = 0.004;

// The captured sound from byte offset `from` on: the library's ALSA driver plays
// unsigned 16-bit samples (0x8000 is silence), turned here into -1..1.
std::vector<double> captured(const fs::path &file, size_t from)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<double> v;
    in.seekg((std::streamoff)from);
    unsigned char b[2];
    while (in.read((char *)b, 2))
        v.push_back(((b[0] | b[1] << 8) - 32768) / 32768.0);
    return v;
}

// Root mean square: the loudness of the stretch.
double rms(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x * x;
    return v.empty() ? 0 : std::sqrt(sum / v.size());
}

// The loudest sample, as a share of full scale.
double peak(const std::vector<double> &v)
{
    double p = 0;
    for (double x : v)
        p = std::max(p, std::fabs(x));
    return p;
}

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

    fs::path home_;
    std::string old_home_;
};

TEST_F(SoundE2E, TheMenuMusicPlaysAndABlowIsHeardOverTheStageMusic)
{
    hear_into_file();
    auto run = open_menu();
    ASSERT_TRUE(run);
    ASSERT_TRUE(capture_grows(0, 2 * kSecondBytes, 10000)) << "nothing played" << transcript(*run);
    const auto menu = captured(capture(), kSecondBytes / 2);   // past the first decoding
    EXPECT_GT(rms(menu), kHeard) << "no menu music";
    EXPECT_LT(peak(menu), kMusicCeiling) << "louder than the music alone";

    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(run->wait_for_output("Joguei " + kWolverine, kStartupMs)) << transcript(*run);
    sleep_ms(1500);   // the wave's call has rung out
    const size_t before_blow = captured_bytes();
    hold_key(dpy_, XK_KP_Insert, 250);   // player one strikes
    ASSERT_TRUE(capture_grows(before_blow, kSecondBytes, 10000)) << transcript(*run);
    const auto after = captured(capture(), before_blow);
    EXPECT_GT(rms(after), kHeard) << "silence after the blow";
    EXPECT_GT(peak(after), kMusicCeiling) << "the blow is not heard over the music";
    escape(*run);
}

TEST_F(SoundE2E, MMutesEverythingAndMAgainBringsTheMusicBack)
{
    hear_into_file();
    auto run = open_menu();
    ASSERT_TRUE(run);
    ASSERT_TRUE(capture_grows(0, kSecondBytes, 10000)) << "nothing played" << transcript(*run);

    hold_key(dpy_, XK_m, 250);
    sleep_ms(500);
    size_t from = captured_bytes();
    ASSERT_TRUE(capture_grows(from, kSecondBytes / 2, 10000)) << transcript(*run);
    const auto muted = captured(capture(), from);
    EXPECT_EQ(peak(muted), 0.0) << "sound while muted";

    hold_key(dpy_, XK_m, 250);
    sleep_ms(500);
    from = captured_bytes();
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
    const fs::path data = home_ / "data";
    fs::create_directories(data / "sounds");
    for (const auto &entry : fs::directory_iterator(kData))
        if (entry.path().extension() == ".bmp")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    for (const auto &entry : fs::directory_iterator(fs::path(kData) / "sounds"))
        if (entry.path().filename() != "blow.wav")
            fs::copy_file(entry.path(), data / "sounds" / entry.path().filename());
    fs::resize_file(data / "sounds" / "street.ogg", fs::file_size(data / "sounds" / "street.ogg") / 2);

    auto run = launch(data.string());
    w_ = find_window(dpy_, kTitle, kStartupMs);
    ASSERT_TRUE(w_ && focus_window(dpy_, w_)) << transcript(*run);
    bool playing = false;   // Enter until play starts: the menu may not be up yet
    for (int tap = 0; tap < 5 && !playing; ++tap) {
        hold_key(dpy_, XK_Return);
        playing = run->wait_for_output("Joguei " + kWolverine, kStartupMs / 5);
    }
    ASSERT_TRUE(playing) << transcript(*run);
    hold_key(dpy_, XK_KP_Insert, 250);
    sleep_ms(1500);
    ASSERT_TRUE(run->running()) << transcript(*run);
    escape(*run);
    std::istringstream err(run->stderr_text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "quebrapau: sounds/blow.wav: cannot be opened: No such file or directory, the game "
                         "plays on without it",
                         "quebrapau: sounds/street.ogg: damaged (a page is cut or fails its checksum), "
                         "the game plays on without it"}));
}

}   // namespace
