// End-to-end tests of a game of two machines: two real games on 127.0.0.1, each
// under its own X server. A host waits with its waiting screen, a game joins,
// the host's menu starts the game on both, a machine stopped for a few seconds finds
// its game again, and an end on either machine (Escape, a SIGKILL, a cut link through
// the tests' relay) ends both with one line and a status.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "characters/sheets.h"
#include "fight_bot.h"
#include "game_session.h"
#include "net_games.h"
#include "support/udp_relay.h"

using namespace e2e;

namespace {

constexpr int kLostMs = 12500;    // a lost player is told after 12 s of silence, within this
constexpr int kSlackMs = 500;     // the machine is shared: a margin for a late poll
constexpr int kEscapeMs = 1500;   // a game ends after Escape (or the other's end)
constexpr int kPeerGone = 4, kNoPeer = 6;
constexpr int kFightMs = 240000;   // the fight clears a wave and a player is struck within this
                                    // (at 50 ms each way one has taken over two minutes)
constexpr int kJoinerStrikes = 3;   // and player two strikes from the joining machine this often

// CPU time (user and system) the process has used so far, in ms; -1 when unknown.
long cpu_ms(pid_t pid)
{
    FILE *f = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char line[1024] = {};
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    const char *after = strrchr(line, ')');
    unsigned long utime = 0, stime = 0;
    if (n == 0 || !after || sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (long)((utime + stime) * 1000 / sysconf(_SC_CLK_TCK));
}

// True when the trace shows a wave arrive and every enemy of it fall.
bool wave_cleared(const std::string &out)
{
    size_t wave = out.find("NUMERO DE INIMIGOS: ");
    return wave != std::string::npos && out.find("removendo\nINIMIGOS VIVOS : 0\n", wave) != std::string::npos;
}

// Who stood where in a frame, for failure messages.
std::string who_is_where(const std::vector<Seen> &frame)
{
    std::ostringstream out;
    for (const Seen &s : frame)
        out << " " << s.who << " " << s.p;
    return out.str();
}

// The y at which the trace drew who most often: its row (a jump only goes up from
// it); -1 when never drawn.
int row_of(const std::string &out, const std::string &who)
{
    std::map<int, int> seen;
    for (const Point &p : track_of(out, who))
        seen[p.y]++;
    auto most = std::max_element(seen.begin(), seen.end(), [](auto &a, auto &b) { return a.second < b.second; });
    return most == seen.end() ? -1 : most->first;
}

// True when who was never drawn below its row: it stepped neither up nor down,
// only jumped.
bool kept_to_row(const std::string &out, const std::string &who)
{
    const int row = row_of(out, who);
    for (const Point &p : track_of(out, who))
        if (p.y > row)
            return false;
    return true;
}

// How far apart the two players' feet stand on their rows.
int row_gap(const std::string &out)
{
    return std::abs(row_of(out, kWolverine) + PLAYER_ONE_SHEET.frame_height -
                    row_of(out, kSabretooth) - PLAYER_TWO_SHEET.frame_height);
}

// The blue pixels of a player's health figure in the HUD of a grab: they change when
// the player is struck (health only falls) and go when it falls.
std::vector<bool> health_figure(const Picture &shot, bool player_two)
{
    const int left = player_two ? 500 : 0;
    std::vector<bool> lit;
    for (int y = 10; y < 18; y++)
        for (int x = left; x < left + 40; x++)
            lit.push_back(hud_blue(shot.at(x, y)));
    return lit;
}

// Watches the health figures of both players in one machine's window: which players
// were struck since the first grab that showed both figures, as long as both stand.
class HealthWatch {
public:
    HealthWatch(Display *dpy, Window w) : dpy_(dpy), w_(w) {}
    // Grabs the window and compares the figures with the first ones.
    void look(void)
    {
        auto shot = grab_window(dpy_, w_);
        if (!shot)
            return;
        const std::vector<bool> now[2] = {health_figure(*shot, false), health_figure(*shot, true)};
        auto drawn = [](const std::vector<bool> &lit) { return std::count(lit.begin(), lit.end(), true) > 0; };
        if (!drawn(now[0]) || !drawn(now[1]))
            return;   // a player fell (or the frame is not a stage's): no blow to tell
        if (first_[0].empty()) {
            first_[0] = now[0];
            first_[1] = now[1];
        }
        for (int p = 0; p < 2; p++)
            struck_[p] = struck_[p] || now[p] != first_[p];
    }
    // True once player one (or two) was seen struck.
    bool struck(bool player_two) const { return struck_[player_two ? 1 : 0]; }
    // True once either player was seen struck.
    bool any_struck(void) const { return struck_[0] || struck_[1]; }

private:
    Display *dpy_;
    Window w_;
    std::vector<bool> first_[2];
    bool struck_[2] = {false, false};
};

// How far right of its first drawing the trace drew who; -1 when never drawn.
int walked(const std::string &out, const std::string &who)
{
    std::vector<Point> track = track_of(out, who);
    int x = track.empty() ? -1 : track.front().x;
    for (const Point &p : track)
        x = std::max(x, p.x);
    return track.empty() ? -1 : x - track.front().x;
}

// Waits up to timeout_ms from since for run to say line on standard error (*told_ms:
// when it did), checks that its window then shows the failure, and dismisses it with a
// key on display on; run's exit status (also when it ended without the line),
// nullopt when it neither told nor ended.
std::optional<int> told_then_dismissed(GameRun &run, const std::string &line, Display *on, Window w,
                                       Clock::time_point since, int timeout_ms, int *told_ms = nullptr)
{
    while (run.stderr_text().find(line) == std::string::npos && run.running() && ms_since(since) < timeout_ms)
        sleep_ms(20);
    if (told_ms)
        *told_ms = ms_since(since);
    if (run.stderr_text().find(line) == std::string::npos)
        return run.wait_exit(0);
    bool shown = false;
    for (Clock::time_point t = Clock::now(); !shown && ms_since(t) < kReactMs; sleep_ms(50)) {
        auto shot = grab_window(on, w);
        shown = shot && near(shot->at(5, 5), Rgb{40, 8, 12}, kColourTolerance);
    }
    EXPECT_TRUE(shown) << "the window does not show \"" << line << "\"";
    focus_window(on, w);
    for (Clock::time_point t = Clock::now(); ms_since(t) < kReactMs; hold_key(on, XK_space, 100))
        if (auto status = run.wait_exit(300))
            return status;
    return run.wait_exit(0);
}

// The host on this test's X server (GameSession's), the joiner on a second one.
class NetE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        joiner_x_ = std::make_unique<VirtualDisplay>();
        port_ = free_udp_port();
        for (std::string *home : {&host_home_, &joiner_home_})
            ASSERT_FALSE((*home = make_game_home("net")).empty());
    }

    // The games' homes go, unless the test failed: then their replays are kept for
    // the one who looks into it.
    void TearDown() override
    {
        drop_game_homes({host_home_, joiner_home_}, HasFailure());
        GameSession::TearDown();
    }

    // Starts the host (on seed, when given; with the assist, when asked) and waits for its window, focused.
    std::unique_ptr<GameRun> start_host(long seed = -1, bool assist = false)
    {
        // --no-router: nothing of a test leaves loopback for the machine's own router
        std::vector<std::string> args = {"--mute", "--no-router", "--host", std::to_string(port_)};
        if (seed >= 0)
            args.insert(args.end(), {"--seed", std::to_string(seed)});
        if (assist)
            args.push_back("--assist");
        auto run = launch(kData, args, {"XDG_DATA_HOME=" + host_home_});
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_))
            ADD_FAILURE() << "no host window" << transcript(*run);
        return run;
    }

    // Starts a game joining through port (the host's, or a relay's) and waits for its window.
    std::unique_ptr<GameRun> start_joiner(int port, const std::string &role = "--join")
    {
        auto run = std::make_unique<GameRun>(kGame, kData, joiner_x_->name(),
                                             std::vector<std::string>{"--mute", role, "127.0.0.1:" + std::to_string(port)},
                                             std::vector<std::string>{"XDG_DATA_HOME=" + joiner_home_});
        joiner_w_ = find_window(joiner_x_->display(), kTitle, kStartupMs);
        if (!joiner_w_ || !focus_window(joiner_x_->display(), joiner_w_))
            ADD_FAILURE() << "no joiner window" << transcript(*run);
        return run;
    }

    // Host (on seed, when given) and joiner through port, greeted, the game started
    // from the host's menu and drawn on both; nullptr pair (with a failure) otherwise.
    bool start_both(int port, std::unique_ptr<GameRun> *host, std::unique_ptr<GameRun> *joiner, long seed = -1,
                    bool assist = false)
    {
        *host = start_host(seed, assist);
        *joiner = start_joiner(port);
        if (!host_menu_within(kStartupMs)) {
            ADD_FAILURE() << "the host never showed its menu" << transcript(**host) << transcript(**joiner);
            return false;
        }
        focus_window(dpy_, w_);
        hold_key(dpy_, XK_Return);
        bool both = (*host)->wait_for_output("Joguei " + kSabretooth, kStartupMs) &&
                    (*joiner)->wait_for_output("Joguei " + kSabretooth, kStartupMs);
        if (!both)
            ADD_FAILURE() << "the game did not start on both" << transcript(**host) << transcript(**joiner);
        return both;
    }

    // Presses Escape on the display given and waits for both games to end with 0;
    // returns how long that took, in ms.
    int escape_ends_both(Display *on, GameRun &host, GameRun &joiner)
    {
        Clock::time_point pressed = Clock::now();
        hold_key(on, XK_Escape, 150);
        auto host_status = host.wait_exit(kEscapeMs);
        auto joiner_status = joiner.wait_exit(kEscapeMs);
        int both_ms = ms_since(pressed);
        EXPECT_TRUE(host_status && joiner_status) << transcript(host) << transcript(joiner);
        EXPECT_EQ(host_status.value_or(-1), 0);
        EXPECT_EQ(joiner_status.value_or(-1), 0);
        return both_ms;
    }

    std::unique_ptr<VirtualDisplay> joiner_x_;
    std::string host_home_, joiner_home_;   // each game's XDG_DATA_HOME: its replays
    Window joiner_w_ = 0;
    int port_ = 0;
};

// A player joining, or a spectator watching, where no game answers reads why in its
// window, and the game ends with its status.
TEST_F(NetE2E, JoiningOrWatchingWhereNoGameAnswersEndsWithOneLineAndItsStatus)
{
    for (const std::string role : {"--join", "--watch"}) {
        auto joiner = start_joiner(port_, role);
        const std::string line = "quebrapau: no game answered at 127.0.0.1:" + std::to_string(port_) + "\n";
        auto status = told_then_dismissed(*joiner, line, joiner_x_->display(), joiner_w_, Clock::now(), 10000);
        ASSERT_TRUE(status) << role << transcript(*joiner);
        EXPECT_EQ(*status, kNoPeer) << role;
    }
}

TEST_F(NetE2E, EscapeOnTheWaitingScreenEndsTheHostWithZero)
{
    auto host = start_host();
    ASSERT_TRUE(w_);
    sleep_ms(500);
    auto shot = grab_window(dpy_, w_);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near(shot->at(5, 5), Rgb{16, 16, 40}, kColourTolerance)) << "no waiting screen";
    hold_key(dpy_, XK_Escape);
    auto status = host->wait_exit(kEscapeMs + kStartupMs / 10);
    ASSERT_TRUE(status) << transcript(*host);
    EXPECT_EQ(*status, 0);
}

// True when the grab shows the waiting banner: a black band across the middle
// of the frame with white letters in it.
bool shows_banner(const Picture &shot)
{
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    for (int x : {2, 200, 820, 1021})
        if (!near(shot.at(x, 384 - 25), black, kColourTolerance) || !near(shot.at(x, 384 + 25), black, kColourTolerance))
            return false;
    int letters = 0;
    for (int x = 300; x < 724; x++)
        letters += near(shot.at(x, 384), white, kColourTolerance) ? 1 : 0;
    return letters > 20;
}

TEST_F(NetE2E, LateInputsShowTheWaitingBannerAndEscapeStillEndsAtOnce)
{
    // The delay covers the link it was chosen for; a link that stops carrying
    // anything after the start is more than it covers: the steps wait.
    relay::UdpRelay wire((uint16_t)port_, {50, 0, 0, 0});
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
    wire.cut();
    bool banner = false;
    for (Clock::time_point start = Clock::now(); !banner && ms_since(start) < kReactMs; sleep_ms(20)) {
        auto shot = grab_window(dpy_, w_);
        banner = shot && shows_banner(*shot);
    }
    EXPECT_TRUE(banner) << "no \"aguardando o outro jogador\" while the steps wait";
    focus_window(dpy_, w_);
    Clock::time_point pressed = Clock::now();
    hold_key(dpy_, XK_Escape, 150);
    auto status = host->wait_exit(kEscapeMs);
    ASSERT_TRUE(status) << transcript(*host);
    EXPECT_LE(ms_since(pressed), 1000);
    // Nothing of the host's end crosses the cut link: the joiner tells the silence,
    // in its window too.
    auto joiner_status = told_then_dismissed(*joiner, "lost the other player: nothing heard for 12 s",
                                             joiner_x_->display(), joiner_w_, pressed, kLostMs + kSlackMs);
    ASSERT_TRUE(joiner_status) << transcript(*joiner);
    EXPECT_EQ(*joiner_status, kPeerGone) << transcript(*joiner);
}

// The host's assist holds for both games: both windows show its mark, both play the
// same assisted game (the same trace, no desync) and both recordings say it.
TEST_F(NetE2E, AnAssistedHostsGameIsAssistedOnBothAndShowsTheMarkOnBoth)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(port_, &host, &joiner, 4242, true));
    sleep_ms(1500);
    auto host_shot = grab_window(dpy_, w_);
    auto joiner_shot = grab_window(joiner_x_->display(), joiner_w_);
    ASSERT_TRUE(host_shot && joiner_shot);
    EXPECT_GT(assist_mark_pixels(*host_shot), 200) << "no mark on the host";
    EXPECT_GT(assist_mark_pixels(*joiner_shot), 200) << "no mark on the joiner";
    focus_window(dpy_, w_);
    escape_ends_both(dpy_, *host, *joiner);
    EXPECT_TRUE(host->stdout_text() == joiner->stdout_text()) << "the traces part";
    for (const std::string &home : {host_home_, joiner_home_}) {
        std::string replay = replay_of(home);
        std::ifstream in(replay);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("\nassist on\n"), std::string::npos) << replay << ":\n" << text.substr(0, 200);
        expect_replay_verifies(replay);
    }
}

TEST_F(NetE2E, AGameStoppedForTenSecondsGoesOnAndBothWriteTheSameTrace)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(port_, &host, &joiner));
    sleep_ms(500);
    kill(joiner->pid(), SIGSTOP);   // a laptop's lid shut for 10 s: under the 12 s of silence
    Clock::time_point stopped = Clock::now();
    bool banner = false;
    while (ms_since(stopped) < 10000) {
        auto shot = grab_window(dpy_, w_);
        banner = banner || (shot && shows_banner(*shot));
        sleep_ms(100);
    }
    kill(joiner->pid(), SIGCONT);
    EXPECT_TRUE(banner) << "the host did not show that it waits";
    // Both go on: the host's trace grows again, and neither ends.
    const size_t held_at = host->stdout_text().size();
    Clock::time_point resumed = Clock::now();
    while (host->stdout_text().size() < held_at + 2000 && ms_since(resumed) < kReactMs)
        sleep_ms(50);
    EXPECT_GT(host->stdout_text().size(), held_at + 2000) << "the host's game did not go on";
    sleep_ms(1000);
    ASSERT_TRUE(host->running() && joiner->running()) << transcript(*host) << transcript(*joiner);
    focus_window(dpy_, w_);
    escape_ends_both(dpy_, *host, *joiner);
    const std::string host_out = host->stdout_text(), joiner_out = joiner->stdout_text();
    EXPECT_TRUE(host_out == joiner_out) << "the traces part at byte "
                                        << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(), joiner_out.end()).first - host_out.begin();
    EXPECT_EQ(host->stderr_text().find("lost the other player"), std::string::npos) << host->stderr_text();
}

// The changes of the input delay a game told: "input delay now 200 ms from step 1234",
// one a line, without the round trip each game measured.
std::string delay_changes(const std::string &err)
{
    std::string changes;
    for (size_t at = err.find("input delay now "); at != std::string::npos; at = err.find("input delay now ", at + 1))
        changes += err.substr(at, err.find(" (round trip", at) - at) + "\n";
    return changes;
}

// The longest input delay a game moved to, in ms (0: none).
int longest_delay_moved_to(const std::string &err)
{
    int longest = 0;
    for (size_t at = err.find("input delay now "); at != std::string::npos; at = err.find("input delay now ", at + 1))
        longest = std::max(longest, std::atoi(err.c_str() + at + 16));
    return longest;
}

// Pixels of the note of the input delay ("ATRASO DA REDE 170 MS", light grey at the
// top right of the frame) that the grab shows.
int delay_note_pixels(const Picture &shot)
{
    int pixels = 0;
    for (int y = 2; y < 10; y++)
        for (int x = 800; x < 1020; x++)
            pixels += near(shot.at(x, y), Rgb{190, 190, 200}, kColourTolerance) ? 1 : 0;
    return pixels;
}

TEST_F(NetE2E, ALinkThatGrowsDuringPlayMovesBothGamesToALongerDelayAtTheSameStep)
{
    relay::UdpRelay wire((uint16_t)port_, {10, 0, 0, 0});
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
    int note_pixels = 0;   // a frame of the fight (a wave's announcement has no note)
    for (Clock::time_point looked = Clock::now(); note_pixels <= 40 && ms_since(looked) < kReactMs; sleep_ms(50)) {
        auto shot = grab_window(dpy_, w_);
        note_pixels = shot ? delay_note_pixels(*shot) : 0;
    }
    EXPECT_GT(note_pixels, 40) << "the host's frames do not say the delay in use";
    wire.set_delay(150);   // each way, from now on
    // The round trip the link's pings measure follows in some seconds; the host moves
    // the delay towards the 320 ms a 300 ms round trip asks, in changes both games make.
    Clock::time_point grown = Clock::now();
    while (longest_delay_moved_to(host->stderr_text()) < 280 && ms_since(grown) < 40000 && host->running())
        sleep_ms(200);
    const int moved_ms = ms_since(grown);
    RecordProperty("moved_to_a_long_delay_ms", moved_ms);
    EXPECT_GE(longest_delay_moved_to(host->stderr_text()), 280) << host->stderr_text();
    sleep_ms(3000);   // the last change reaches the joiner and is made
    ASSERT_TRUE(host->running() && joiner->running()) << transcript(*host) << transcript(*joiner);
    focus_window(dpy_, w_);
    escape_ends_both(dpy_, *host, *joiner);
    EXPECT_FALSE(delay_changes(host->stderr_text()).empty());
    EXPECT_EQ(delay_changes(host->stderr_text()), delay_changes(joiner->stderr_text()));
    const std::string host_out = host->stdout_text(), joiner_out = joiner->stdout_text();
    EXPECT_TRUE(host_out == joiner_out) << "the traces part at byte "
                                        << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(), joiner_out.end()).first - host_out.begin();
    for (GameRun *run : {host.get(), joiner.get()})
        EXPECT_EQ(run->stderr_text().find("records from beyond"), std::string::npos) << run->stderr_text();
}

// Kills the joining game and expects the host to tell it and end with its status
// once 12 s have passed with nothing heard from it.
void expect_host_told_of_the_kill(GameRun &host, GameRun &joiner, Display *on, Window w)
{
    kill(joiner.pid(), SIGKILL);
    Clock::time_point killed = Clock::now();
    int host_ms = 0;
    auto status = told_then_dismissed(host, "quebrapau: lost the other player: nothing heard for 12 s\n", on, w, killed,
                                      kLostMs + kSlackMs, &host_ms);
    ASSERT_TRUE(status) << transcript(host);
    EXPECT_EQ(*status, kPeerGone) << transcript(host);
    EXPECT_GE(host_ms, 12000 - kSlackMs) << "a silence shorter than 12 s ended the game";
    EXPECT_LE(host_ms, kLostMs + kSlackMs);
    ::testing::Test::RecordProperty("host_told_ms", host_ms);
}

TEST_F(NetE2E, AJoinerKilledMidFightIsToldOnTheHostAfterTheSilence)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(port_, &host, &joiner));
    expect_host_told_of_the_kill(*host, *joiner, dpy_, w_);
}

TEST_F(NetE2E, AJoinerKilledWhileTheHostChoosesIsToldInTheMenuAfterTheSilence)
{
    auto host = start_host();
    auto joiner = start_joiner(port_);
    ASSERT_TRUE(host_menu_within(kStartupMs)) << transcript(*host) << transcript(*joiner);
    expect_host_told_of_the_kill(*host, *joiner, dpy_, w_);
}

TEST_F(NetE2E, ACutLinkIsToldOnBothAfterTheSilence)
{
    relay::UdpRelay wire((uint16_t)port_, {10, 0, 0, 0});
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
    wire.cut();
    Clock::time_point cut = Clock::now();
    const std::string line = "lost the other player";
    auto told = [&](GameRun &run) { return run.stderr_text().find(line) != std::string::npos; };
    while (!(told(*host) && told(*joiner)) && ms_since(cut) < kLostMs + kSlackMs)
        sleep_ms(20);
    int both_ms = ms_since(cut);
    EXPECT_TRUE(told(*host)) << host->stderr_text();
    EXPECT_TRUE(told(*joiner)) << joiner->stderr_text();
    EXPECT_LE(both_ms, kLostMs + kSlackMs);
    auto host_status = told_then_dismissed(*host, line, dpy_, w_, cut, 0);
    auto joiner_status = told_then_dismissed(*joiner, line, joiner_x_->display(), joiner_w_, cut, 0);
    ASSERT_TRUE(host_status && joiner_status) << transcript(*host) << transcript(*joiner);
    EXPECT_EQ(*host_status, kPeerGone);
    EXPECT_EQ(*joiner_status, kPeerGone);
}

}   // namespace

namespace {

// How a network fight ends: Escape on either machine, or Caps Lock held on the joining
// machine through both stages to the victory picture. Every one ends both games with 0.
enum class Ending { EscapeOnHost,
                    EscapeOnJoiner,
                    Victory };

struct NetFight {
    relay::Faults faults;   // what the relay between the two games does
    Ending ending;
    long seed;              // the host's --seed: a game the bots win, every time
    double speed;           // the least share of its speed each game keeps
};

void PrintTo(const NetFight &f, std::ostream *os)
{
    *os << f.faults.delay_ms << " ms +- " << f.faults.jitter_ms << ", loss " << f.faults.loss << ", ending "
        << (int)f.ending << ", seed " << f.seed;
}

// A fight through the relay as told: on each machine a bot plays its own player (on
// player one's keys), walking to the nearest enemy and striking it, until a wave is
// cleared, a window showed a player struck and player two struck a few times; then
// the game ends as told. (A blow seen in one window landed in both games: their
// traces are compared to the last line. Waiting to see it in both lets a long link's
// bots lose the game first.)
// Both games really fought (player two moved and struck from the joining machine,
// player one from the host's, the wave's enemies fell, an enemy's blow landed), ended together and wrote the same trace to the last line; each
// machine's recording verifies.
class NetFightE2E : public NetE2E, public ::testing::WithParamInterface<NetFight> {
protected:
    // Fights until a wave is cleared, a window showed a player struck and player
    // two struck kJoinerStrikes times; kFightMs at most. Returns how long it took.
    int fight(GameRun &host, GameRun &joiner, Display *there);
    // Ends the game as the test is told; true when both machines showed the victory
    // picture (always true for the other endings).
    bool end_game(GameRun &host, GameRun &joiner, Display *there);
    // Starts both games on the test's seed through a relay of their own and fights.
    // True when they fought a whole fight and still play; otherwise says what was
    // missing (a game over first, or no wave cleared within kFightMs).
    bool fight_on_seed(std::unique_ptr<GameRun> *host, std::unique_ptr<GameRun> *joiner);

    std::unique_ptr<relay::UdpRelay> wire_;
    std::unique_ptr<HealthWatch> host_sees_, joiner_sees_;
    Clock::time_point started_;   // when both games drew their first frames
    int joiner_strikes_ = 0;   // the strikes of player two in the last fight
};

// One machine's player in a fight: its bot, its keys and its own trace.
struct FightingMachine {
    FightingMachine(Display *dpy, GameRun &run, const std::string &me) : keys(dpy), run(run), bot(me) {}
    KeyPlan keys;
    GameRun &run;
    FightBot bot;
    Clock::time_point progress = Clock::now();   // when an enemy last fell (or the fight began)
    size_t fallen = 0;
    int strikes = 0;   // strikes the bot made (the recordings say whether they counted)

    // Carries out the keys due and plans the next ones from the trace when idle.
    void play(void)
    {
        keys.run_due();
        if (!keys.idle())
            return;
        const std::string out = run.stdout_text();
        size_t now_fallen = count_of(out, "removendo\n");
        if (now_fallen != fallen)
            fallen = now_fallen, progress = Clock::now();
        bool stalled = ms_since(progress) >= kStallMs;
        if (stalled)
            progress = Clock::now();
        std::vector<KeyPlan::Event> plan = bot.next(last_frame(out), stalled);
        strikes += plan.front().keysym == XK_KP_Insert ? 1 : 0;
        keys.plan(plan);
    }

    static constexpr int kStallMs = 12000;   // no enemy fell for this long: jump away
};

int NetFightE2E::fight(GameRun &host, GameRun &joiner, Display *there)
{
    FightingMachine here(dpy_, host, kWolverine), away(there, joiner, kSabretooth);
    const Clock::time_point start = Clock::now();
    Clock::time_point looked = start;
    auto fought = [&] {
        return wave_cleared(host.stdout_text()) && (host_sees_->any_struck() || joiner_sees_->any_struck()) &&
               away.strikes >= kJoinerStrikes;
    };
    while (ms_since(start) < kFightMs && host.running() && joiner.running() && !fought()) {
        here.play();
        away.play();
        if (ms_since(looked) >= 500) {
            host_sees_->look();
            joiner_sees_->look();
            looked = Clock::now();
        }
        sleep_ms(50);
    }
    here.keys.release_all();
    away.keys.release_all();
    joiner_strikes_ = away.strikes;
    return ms_since(start);
}

bool NetFightE2E::end_game(GameRun &host, GameRun &joiner, Display *there)
{
    // Escape travels with the keys: both end once the input delay, which grows with
    // the link (under twice its one-way time beyond a short link's), has passed.
    const int escape_ms = 1000 + 2 * GetParam().faults.delay_ms;
    switch (GetParam().ending) {
    case Ending::EscapeOnHost:
        focus_window(dpy_, w_);
        EXPECT_LE(escape_ends_both(dpy_, host, joiner), escape_ms) << "Escape took long to end both";
        return true;
    case Ending::EscapeOnJoiner:
        EXPECT_LE(escape_ends_both(there, host, joiner), escape_ms) << "Escape took long to end both";
        return true;
    case Ending::Victory:
        break;
    }
    // Caps Lock held: the second stage on one stage tick, the victory picture on the next.
    auto youwin = picture("youwin.bmp"), street = picture("cenario2.bmp"), harbour = picture("cenario.bmp");
    if (!youwin || !street || !harbour)
        return false;
    const auto pts = telling_points(*youwin, {*street, *harbour});
    bool shown[2] = {false, false};
    key_down(there, XK_Caps_Lock);
    for (Clock::time_point held = Clock::now(); !(shown[0] && shown[1]) && ms_since(held) < kReactMs; sleep_ms(20)) {
        std::optional<Picture> shots[2] = {grab_window(dpy_, w_), grab_window(there, joiner_w_)};
        for (int k = 0; k < 2; k++)
            shown[k] = shown[k] || (shots[k] && shows(*shots[k], *youwin, pts));
    }
    key_up(there, XK_Caps_Lock);
    auto host_status = host.wait_exit(kReactMs), joiner_status = joiner.wait_exit(kEscapeMs);
    EXPECT_EQ(host_status.value_or(-1), 0) << transcript(host);
    EXPECT_EQ(joiner_status.value_or(-1), 0) << transcript(joiner);
    EXPECT_TRUE(shown[0]) << "the host never showed the victory picture";
    EXPECT_TRUE(shown[1]) << "the joining machine never showed the victory picture";
    return shown[0] && shown[1];
}

// The delay a player feels: from Right pressed on the joining machine to player two
// drawn further right there, in ms; -1 when it never moved.
int felt_delay(GameRun &joiner, Display *there)
{
    std::vector<Point> before = track_of(joiner.stdout_text(), kSabretooth);
    if (before.empty())
        return -1;
    Clock::time_point press = Clock::now();
    key_down(there, XK_Right);
    int felt_ms = -1;
    while (felt_ms < 0 && ms_since(press) < kReactMs) {
        if (track_of(joiner.stdout_text(), kSabretooth).back().x > before.back().x)
            felt_ms = ms_since(press);
        sleep_ms(5);
    }
    key_up(there, XK_Right);
    return felt_ms;
}

bool NetFightE2E::fight_on_seed(std::unique_ptr<GameRun> *host, std::unique_ptr<GameRun> *joiner)
{
    wire_ = std::make_unique<relay::UdpRelay>((uint16_t)port_, GetParam().faults);
    if (!start_both(wire_->port(), host, joiner, GetParam().seed))
        return false;
    started_ = Clock::now();
    Display *there = joiner_x_->display();
    focus_window(there, joiner_w_);
    host_sees_ = std::make_unique<HealthWatch>(dpy_, w_);
    joiner_sees_ = std::make_unique<HealthWatch>(there, joiner_w_);
    host_sees_->look();
    joiner_sees_->look();
    int felt_ms = felt_delay(**joiner, there);
    EXPECT_GE(felt_ms, 0) << "player two never moved";
    RecordProperty("felt_delay_ms", felt_ms);

    long sent[2] = {wire_->bytes_from_client(), wire_->bytes_from_target()};
    long host_cpu = cpu_ms((*host)->pid());
    int fought_ms = fight(**host, **joiner, there);
    RecordProperty("fought_ms", fought_ms);
    // What each game sends during play, UDP payload only (IP and UDP add 28 bytes a
    // datagram): the changes of a player's keys and a heartbeat, under 0.6 kB/s.
    const long host_bytes_per_s = (wire_->bytes_from_target() - sent[1]) * 1000 / fought_ms;
    const long joiner_bytes_per_s = (wire_->bytes_from_client() - sent[0]) * 1000 / fought_ms;
    RecordProperty("host_bytes_per_s", (int)host_bytes_per_s);
    RecordProperty("joiner_bytes_per_s", (int)joiner_bytes_per_s);
    EXPECT_LT(host_bytes_per_s, 600);
    EXPECT_LT(joiner_bytes_per_s, 600);
    RecordProperty("host_cpu_permille", (int)((cpu_ms((*host)->pid()) - host_cpu) * 1000 / fought_ms));
    const std::string out = (*host)->stdout_text();
    const bool playing = (*host)->running() && (*joiner)->running();
    if (playing && wave_cleared(out) && (host_sees_->any_struck() || joiner_sees_->any_struck()) &&
        joiner_strikes_ >= kJoinerStrikes)
        return true;
    ADD_FAILURE() << "no whole fight on seed " << GetParam().seed << " ("
                  << (playing ? "still playing" : "the games ended")
                  << "; struck as the host saw: " << host_sees_->struck(false) << host_sees_->struck(true)
                  << ", as the joiner saw: " << joiner_sees_->struck(false) << joiner_sees_->struck(true)
                  << "; player two struck " << joiner_strikes_ << " times; waves: " << lines_with(out, "INIMIGOS")
                  << " last seen:" << who_is_where(last_frame(out)) << ")";
    return false;
}

TEST_P(NetFightE2E, BothPlayersFightOneGameAndWriteTheSameTrace)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(fight_on_seed(&host, &joiner)) << (host ? transcript(*host) : "") << (joiner ? transcript(*joiner) : "");
    Display *there = joiner_x_->display();
    RecordProperty("player_one_struck", host_sees_->struck(false));
    RecordProperty("player_two_struck", host_sees_->struck(true));

    Clock::time_point ending = Clock::now();
    end_game(*host, *joiner, there);
    RecordProperty("ended_both_ms", ms_since(ending));
    // The game's speed, its time over the time it took: it loses only what it stood
    // waiting for the other machine, which each game says at its end.
    const int played_ms = ms_since(started_);
    for (GameRun *run : {host.get(), joiner.get()}) {
        const std::string err = run->stderr_text();
        const size_t at = err.find("the game waited ");
        ASSERT_NE(at, std::string::npos) << err;
        const double waited_ms = 1000 * std::atof(err.c_str() + at + 16);
        const double speed = 1 - waited_ms / played_ms;
        RecordProperty(run == host.get() ? "host_speed_permille" : "joiner_speed_permille", (int)(speed * 1000));
        EXPECT_GE(speed, GetParam().speed) << "the game waited " << waited_ms << " ms of " << played_ms << transcript(*run);
    }
    const std::string host_out = host->stdout_text(), joiner_out = joiner->stdout_text();
    EXPECT_GT(walked(host_out, kSabretooth), 100) << "player two did not walk from the joining machine";
    EXPECT_GT(walked(host_out, kWolverine), 100) << "player one did not walk";
    // Players on one row strike each other: a player struck was struck by an enemy.
    EXPECT_TRUE(kept_to_row(host_out, kWolverine) && kept_to_row(host_out, kSabretooth));
    EXPECT_GE(row_gap(host_out), 100) << "the players met on one row, where they strike each other";
    EXPECT_EQ(host_out.size(), joiner_out.size());
    EXPECT_TRUE(host_out == joiner_out) << "the traces part at byte "
                                        << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(), joiner_out.end()).first - host_out.begin();
    // Each machine recorded the game, player two's strikes among it, and each
    // recording plays again to its end.
    for (const std::string &home : {host_home_, joiner_home_}) {
        std::string replay = replay_of(home);
        ASSERT_FALSE(replay.empty()) << "no replay under " << home;
        std::ifstream in(replay);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("+p2.attack"), std::string::npos) << replay << " holds no strike of player two";
        expect_replay_verifies(replay);
    }
}

// The test's name: the link, then the ending.
std::string fight_name(const ::testing::TestParamInfo<NetFight> &info)
{
    const relay::Faults &f = info.param.faults;
    std::string link = f.delay_ms == 0 ? std::string("Loopback")
                                       : "Delay" + std::to_string(f.delay_ms) + "Jitter" + std::to_string(f.jitter_ms) +
                                             "Loss" + std::to_string((int)(f.loss * 100));
    const char *ending[] = {"EscapeOnHost", "EscapeOnJoiner", "Victory"};
    return link + ending[(int)info.param.ending];
}

// Seeds on which the bots clear the first wave and both players are struck, found by
// playing each fight once; a crash or a desync on them fails the test at once.
// Every link keeps the game at full speed (0.97), but a short one that loses
// packets: its delay has less room than a long one's, and a lost batch costs the
// 60 ms to the next one (0.95 to 0.96 measured).
const NetFight kFights[] = {
    {{0, 0, 0, 0}, Ending::EscapeOnHost, 1, 0.97},
    {{50, 0, 0, 0}, Ending::Victory, 2, 0.97},
    {{50, 20, 0.05, 0}, Ending::EscapeOnJoiner, 3, 0.93},
    {{150, 0, 0, 0}, Ending::EscapeOnHost, 1, 0.97},
    {{300, 0, 0, 0}, Ending::EscapeOnJoiner, 2, 0.97},
    {{150, 40, 0.05, 0}, Ending::EscapeOnHost, 3, 0.97},
};

INSTANTIATE_TEST_SUITE_P(Links, NetFightE2E, ::testing::ValuesIn(kFights), fight_name);

}   // namespace
