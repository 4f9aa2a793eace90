// End-to-end tests of a game of two machines: two real games on 127.0.0.1, each
// under its own X server. A host waits with its waiting screen, a game joins,
// the host's menu starts the game on both, and an end on either machine (Escape,
// a SIGKILL, a cut link through the tests' relay) ends both with one line and a status.
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "game_session.h"
#include "support/udp_relay.h"

using namespace e2e;

namespace {

constexpr int kLostMs = 2000;     // a lost player is told within this
constexpr int kSlackMs = 500;     // the machine is shared: a margin for a late poll
constexpr int kEscapeMs = 1500;   // a game ends after Escape (or the other's end)
constexpr int kPeerGone = 4, kNoPeer = 6;
constexpr int kFightMs = 8000;   // the players walk, the first wave comes, both strike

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

// How many enemies the first wave brought.
int first_wave(const std::string &out)
{
    const std::string said = "NUMERO DE INIMIGOS: ";
    size_t at = out.find(said);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + said.size());
}

// How far right of its first drawing the trace drew who; -1 when never drawn.
int walked(const std::string &out, const std::string &who)
{
    std::vector<Point> track = track_of(out, who);
    int x = track.empty() ? -1 : track.front().x;
    for (const Point &p : track)
        x = std::max(x, p.x);
    return track.empty() ? -1 : x - track.front().x;
}

// A UDP port free on 127.0.0.1 now.
int free_udp_port(void)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(fd, (sockaddr *)&a, sizeof a);
    getsockname(fd, (sockaddr *)&a, &length);
    close(fd);
    return ntohs(a.sin_port);
}

// The host on this test's X server (GameSession's), the joiner on a second one.
class NetE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        joiner_x_ = std::make_unique<VirtualDisplay>();
        port_ = free_udp_port();
        for (std::string *home : {&host_home_, &joiner_home_}) {
            char dir[] = "/tmp/quebrapau-net-XXXXXX";
            ASSERT_TRUE(mkdtemp(dir));
            *home = dir;
        }
    }

    void TearDown() override
    {
        for (const std::string &home : {host_home_, joiner_home_}) {
            std::error_code ignored;
            if (!home.empty())
                std::filesystem::remove_all(home, ignored);
        }
        GameSession::TearDown();
    }

    // The one replay a game wrote under its data home; "" when there is not exactly one.
    static std::string replay_of(const std::string &home)
    {
        std::string dir = home + "/quebrapau/replays", found;
        int count = 0;
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d))
                if (e->d_name[0] != '.')
                    found = dir + "/" + e->d_name, count++;
            closedir(d);
        }
        return count == 1 ? found : "";
    }

    // Starts the host and waits for its window, focused.
    std::unique_ptr<GameRun> start_host(void)
    {
        auto run = launch(kData, {"--mute", "--host", std::to_string(port_)}, {"XDG_DATA_HOME=" + host_home_});
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_))
            ADD_FAILURE() << "no host window" << transcript(*run);
        return run;
    }

    // Starts a game joining through port (the host's, or a relay's) and waits for its window.
    std::unique_ptr<GameRun> start_joiner(int port)
    {
        auto run = std::make_unique<GameRun>(kGame, kData, joiner_x_->name(),
                                             std::vector<std::string>{"--mute", "--join", "127.0.0.1:" + std::to_string(port)},
                                             std::vector<std::string>{"XDG_DATA_HOME=" + joiner_home_});
        joiner_w_ = find_window(joiner_x_->display(), kTitle, kStartupMs);
        if (!joiner_w_ || !focus_window(joiner_x_->display(), joiner_w_))
            ADD_FAILURE() << "no joiner window" << transcript(*run);
        return run;
    }

    // The host's window shows the opening menu picture (the two games greeted).
    bool host_menu_within(int timeout_ms)
    {
        auto menu = picture("menu1.bmp");
        if (!menu)
            return false;
        Picture waiting{menu->width, menu->height, std::vector<Rgb>(menu->pixels.size(), Rgb{16, 16, 40})};
        return shows_within(*menu, telling_points(*menu, {waiting}), timeout_ms);
    }

    // Host and joiner through port, greeted, the game started from the host's menu
    // and drawn on both; nullptr pair (with a failure) otherwise.
    bool start_both(int port, std::unique_ptr<GameRun> *host, std::unique_ptr<GameRun> *joiner)
    {
        *host = start_host();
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

TEST_F(NetE2E, JoiningWhereNoGameAnswersEndsWithOneLineAndItsStatus)
{
    auto joiner = start_joiner(port_);
    auto status = joiner->wait_exit(15000);
    ASSERT_TRUE(status) << transcript(*joiner);
    EXPECT_EQ(*status, kNoPeer);
    EXPECT_NE(joiner->stderr_text().find("quebrapau: no game answered at 127.0.0.1:" + std::to_string(port_) + "\n"),
              std::string::npos)
        << joiner->stderr_text();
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

TEST_F(NetE2E, EscapeOnTheHostEndsBothGamesAtTheSameStep)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(port_, &host, &joiner));
    focus_window(dpy_, w_);
    EXPECT_LE(escape_ends_both(dpy_, *host, *joiner), kEscapeMs);
    EXPECT_EQ(host->stdout_text(), joiner->stdout_text());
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
    // 300 ms each way is more than the input delay covers: the steps wait.
    relay::UdpRelay wire((uint16_t)port_, {300, 0, 0, 0});
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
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
    joiner->wait_exit(kLostMs + kSlackMs);
}

TEST_F(NetE2E, AJoinerKilledMidFightIsToldOnTheHostWithinTwoSeconds)
{
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(port_, &host, &joiner));
    kill(joiner->pid(), SIGKILL);
    Clock::time_point killed = Clock::now();
    auto status = host->wait_exit(kLostMs + kSlackMs);
    int host_ms = ms_since(killed);
    ASSERT_TRUE(status) << transcript(*host);
    EXPECT_EQ(*status, kPeerGone);
    EXPECT_NE(host->stderr_text().find("quebrapau: lost the other player: nothing heard for 1.5 s\n"), std::string::npos)
        << host->stderr_text();
    EXPECT_LE(host_ms, kLostMs + kSlackMs);
    RecordProperty("host_told_ms", host_ms);
}

TEST_F(NetE2E, ACutLinkIsToldOnBothWithinTwoSeconds)
{
    relay::UdpRelay wire((uint16_t)port_, {10, 0, 0, 0});
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
    wire.cut();
    Clock::time_point cut = Clock::now();
    auto host_status = host->wait_exit(kLostMs + kSlackMs);
    auto joiner_status = joiner->wait_exit(kSlackMs);
    int both_ms = ms_since(cut);
    ASSERT_TRUE(host_status && joiner_status) << transcript(*host) << transcript(*joiner);
    EXPECT_EQ(*host_status, kPeerGone);
    EXPECT_EQ(*joiner_status, kPeerGone);
    EXPECT_NE(host->stderr_text().find("lost the other player"), std::string::npos) << host->stderr_text();
    EXPECT_NE(joiner->stderr_text().find("lost the other player"), std::string::npos) << joiner->stderr_text();
    EXPECT_LE(both_ms, kLostMs + kSlackMs);
}

}   // namespace

namespace {

// A fight through the relay as told: on each machine its player walks right and
// strikes (player one's keys: the arrows and keypad 0) while the first wave comes;
// then Escape on the joining machine ends both. Both games played (player two moved
// by the joining machine, player one by the host's, a wave came) and wrote the same
// trace to the last line.
class NetFightE2E : public NetE2E, public ::testing::WithParamInterface<relay::Faults> {};

// Walks right for walk_ms, then strikes every 300 ms, on one machine's keys.
void plan_fight(KeyPlan &keys, int walk_ms)
{
    std::vector<KeyPlan::Event> events = {{0, XK_Right, true}, {walk_ms, XK_Right, false}};
    for (int at = walk_ms + 100; at < kFightMs; at += 300) {
        events.push_back({at, XK_KP_Insert, true});
        events.push_back({at + 150, XK_KP_Insert, false});
    }
    events.push_back({kFightMs, 0, false});
    keys.plan(events);
}

TEST_P(NetFightE2E, BothPlayersFightOneGameAndWriteTheSameTrace)
{
    relay::UdpRelay wire((uint16_t)port_, GetParam());
    std::unique_ptr<GameRun> host, joiner;
    ASSERT_TRUE(start_both(wire.port(), &host, &joiner));
    Display *there = joiner_x_->display();
    focus_window(there, joiner_w_);
    // The delay a player feels: from Right pressed on the joining machine to player two
    // drawn further right there.
    std::vector<Point> before = track_of(joiner->stdout_text(), kSabretooth);
    ASSERT_FALSE(before.empty());
    Clock::time_point press = Clock::now();
    key_down(there, XK_Right);
    int felt_ms = -1;
    while (felt_ms < 0 && ms_since(press) < kReactMs) {
        std::vector<Point> now = track_of(joiner->stdout_text(), kSabretooth);
        if (now.back().x > before.back().x)
            felt_ms = ms_since(press);
        sleep_ms(5);
    }
    key_up(there, XK_Right);
    EXPECT_GE(felt_ms, 0) << "player two never moved";
    RecordProperty("felt_delay_ms", felt_ms);
    KeyPlan host_keys(dpy_), joiner_keys(there);
    plan_fight(host_keys, 600);
    plan_fight(joiner_keys, 1200);
    Clock::time_point start = Clock::now();
    long sent[2] = {wire.bytes_from_client(), wire.bytes_from_target()};
    long host_cpu = cpu_ms(host->pid());
    while (ms_since(start) < kFightMs) {
        host_keys.run_due();
        joiner_keys.run_due();
        ASSERT_TRUE(host->running() && joiner->running()) << transcript(*host) << transcript(*joiner);
        sleep_ms(20);
    }
    int fought_ms = ms_since(start);
    host_keys.release_all();
    joiner_keys.release_all();
    // What each game sends during play, UDP payload only (IP and UDP add 28 bytes a datagram).
    long joiner_rate = (wire.bytes_from_client() - sent[0]) * 1000 / fought_ms;
    long host_rate = (wire.bytes_from_target() - sent[1]) * 1000 / fought_ms;
    RecordProperty("host_bytes_per_s", (int)host_rate);
    RecordProperty("joiner_bytes_per_s", (int)joiner_rate);
    RecordProperty("host_cpu_permille", (int)((cpu_ms(host->pid()) - host_cpu) * 1000 / fought_ms));
    EXPECT_GT(first_wave(host->stdout_text()), 0) << "no wave came" << transcript(*host);
    int both_ms = escape_ends_both(there, *host, *joiner);
    EXPECT_LE(both_ms, 1000) << "Escape took long to end both";
    RecordProperty("escape_ended_both_ms", both_ms);
    const std::string host_out = host->stdout_text(), joiner_out = joiner->stdout_text();
    EXPECT_GT(walked(host_out, kSabretooth), 100) << "player two did not walk from the joining machine";
    EXPECT_GT(walked(host_out, kWolverine), 100) << "player one did not walk";
    EXPECT_EQ(host_out.size(), joiner_out.size());
    EXPECT_TRUE(host_out == joiner_out) << "the traces part at byte "
                                        << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(), joiner_out.end()).first - host_out.begin();
    // Each machine recorded the game, and each recording plays again to its end.
    for (const std::string &home : {host_home_, joiner_home_}) {
        std::string replay = replay_of(home);
        ASSERT_FALSE(replay.empty()) << "no replay under " << home;
        GameRun verify(kGame, kData, std::nullopt, {"--verify", replay});
        auto verified = verify.wait_exit(60000);
        ASSERT_TRUE(verified) << transcript(verify);
        EXPECT_EQ(*verified, 0) << replay << transcript(verify);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, NetFightE2E,
                         ::testing::Values(relay::Faults{0, 0, 0, 0}, relay::Faults{50, 0, 0, 0},
                                           relay::Faults{50, 20, 0.05, 0}),
                         [](const ::testing::TestParamInfo<relay::Faults> &info) {
                             const relay::Faults &f = info.param;
                             return f.delay_ms == 0 ? std::string("Loopback")
                                                    : "Delay" + std::to_string(f.delay_ms) + "Jitter" + std::to_string(f.jitter_ms) +
                                                          "Loss" + std::to_string((int)(f.loss * 100));
                         });

}   // namespace
