// End-to-end tests of a spectator: two players' games and a spectator's, each under
// its own X server, on 127.0.0.1. A spectator joining in the middle of the game
// catches up and writes the players' trace to its last line, and its recording plays
// again to its end, and what it costs while it plays along is measured through the
// tests' relay; a spectator leaving with Escape, or killed with SIGKILL, leaves the
// players' game as it was.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game_session.h"
#include "net_games.h"
#include "support/udp_relay.h"

using namespace e2e;

namespace {

constexpr int kEndMs = 3000;   // every game ends after Escape on a player's machine within this

// Where two traces part, for a failure's message.
std::string parting(const std::string &a, const std::string &b)
{
    size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    return "the traces (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes) part at byte " +
           std::to_string(at) + ": ..." + a.substr(at > 200 ? at - 200 : 0, 400) + "\n--- against ---\n..." +
           b.substr(at > 200 ? at - 200 : 0, 400);
}

class WatchE2E : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        joiner_x_ = std::make_unique<VirtualDisplay>();
        watcher_x_ = std::make_unique<VirtualDisplay>();
        port_ = free_udp_port();
        for (std::string *home : {&host_home_, &joiner_home_, &watcher_home_})
            ASSERT_FALSE((*home = make_game_home("watch")).empty());
    }

    // The games' homes go, unless the test failed: their replays are then kept.
    void TearDown() override
    {
        drop_game_homes({host_home_, joiner_home_, watcher_home_}, HasFailure());
        GameSession::TearDown();
    }

    // A game on display with args and its replays under home; waits for its window.
    std::unique_ptr<GameRun> start_on(VirtualDisplay &x, const std::vector<std::string> &args, const std::string &home,
                                      Window *w)
    {
        auto run = std::make_unique<GameRun>(kGame, kData, x.name(), args, std::vector<std::string>{"XDG_DATA_HOME=" + home});
        *w = find_window(x.display(), kTitle, kStartupMs);
        if (!*w || !focus_window(x.display(), *w))
            ADD_FAILURE() << "no window" << transcript(*run);
        return run;
    }

    // The host on seed 7 (with the assist, when asked) and a joiner, greeted, their game
    // started from the host's menu.
    bool start_players(bool assist = false)
    {
        std::vector<std::string> args = {"--mute", "--no-router", "--host", std::to_string(port_), "--seed", "7"};
        if (assist)
            args.push_back("--assist");
        host_ = launch(kData, args, {"XDG_DATA_HOME=" + host_home_});   // --no-router: nothing leaves loopback
        w_ = find_window(dpy_, kTitle, kStartupMs);
        if (!w_ || !focus_window(dpy_, w_)) {
            ADD_FAILURE() << "no host window" << transcript(*host_);
            return false;
        }
        joiner_ = start_on(*joiner_x_, {"--mute", "--join", "127.0.0.1:" + std::to_string(port_)}, joiner_home_, &joiner_w_);
        if (!host_menu_within(kStartupMs)) {
            ADD_FAILURE() << "the host never showed its menu" << transcript(*host_) << transcript(*joiner_);
            return false;
        }
        focus_window(dpy_, w_);
        hold_key(dpy_, XK_Return);
        bool both = host_->wait_for_output("Joguei " + kSabretooth, kStartupMs) &&
                    joiner_->wait_for_output("Joguei " + kSabretooth, kStartupMs);
        if (!both)
            ADD_FAILURE() << "the game did not start on both" << transcript(*host_) << transcript(*joiner_);
        return both;
    }

    // Both players walk and strike for about ms.
    void fight_for(int ms)
    {
        Display *there = joiner_x_->display();
        focus_window(there, joiner_w_);
        for (Clock::time_point t = Clock::now(); ms_since(t) < ms;) {
            hold_key(dpy_, XK_Right, 300);
            hold_key(there, XK_Right, 300);
            hold_key(dpy_, XK_KP_Insert, 120);
            hold_key(there, XK_KP_Insert, 120);
        }
    }

    // A spectator of the players' game, joining the host at port (the host's, or a relay's).
    std::unique_ptr<GameRun> start_watcher(int port = 0)
    {
        return start_on(*watcher_x_, {"--mute", "--watch", "127.0.0.1:" + std::to_string(port ? port : port_)},
                        watcher_home_, &watcher_w_);
    }

    // True once run has said on standard error that it caught up, within ms.
    static bool caught_up_within(GameRun &run, int ms)
    {
        for (Clock::time_point t = Clock::now(); ms_since(t) < ms; sleep_ms(20))
            if (run.stderr_text().find("caught up") != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<VirtualDisplay> joiner_x_, watcher_x_;
    std::string host_home_, joiner_home_, watcher_home_;
    std::unique_ptr<GameRun> host_, joiner_;
    Window joiner_w_ = 0, watcher_w_ = 0;
    int port_ = 0;
};

TEST_F(WatchE2E, ASpectatorJoiningMidFightWritesThePlayersTraceToTheLastLineAndItsRecordingVerifies)
{
    ASSERT_TRUE(start_players());
    fight_for(6000);
    relay::UdpRelay wire((uint16_t)port_, {0, 0, 0, 0});
    std::unique_ptr<GameRun> watcher = start_watcher(wire.port());
    ASSERT_TRUE(watcher->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*watcher);
    // The spectator catches up with the six seconds it missed and plays along.
    ASSERT_TRUE(caught_up_within(*watcher, kStartupMs)) << transcript(*watcher);
    // What a spectator playing along costs, UDP payload each way (IP and UDP add 28
    // bytes a datagram), enet's pings included: about ten batches a second to it and
    // as many acknowledgements from it, some 0.3 and 0.2 kB/s (when both went 50
    // times a second, 0.57 and 0.73 kB/s).
    long sent[2] = {wire.bytes_from_client(), wire.bytes_from_target()};
    long datagrams = wire.forwarded();
    Clock::time_point along = Clock::now();
    fight_for(4000);
    const int along_ms = ms_since(along);
    const long to_spectator_bytes_per_s = (wire.bytes_from_target() - sent[1]) * 1000 / along_ms;
    const long from_spectator_bytes_per_s = (wire.bytes_from_client() - sent[0]) * 1000 / along_ms;
    RecordProperty("to_spectator_bytes_per_s", (int)to_spectator_bytes_per_s);
    RecordProperty("from_spectator_bytes_per_s", (int)from_spectator_bytes_per_s);
    RecordProperty("spectator_datagrams_per_s", (int)((wire.forwarded() - datagrams) * 1000 / along_ms));
    EXPECT_LT(to_spectator_bytes_per_s, 500);
    EXPECT_LT(from_spectator_bytes_per_s, 500);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Escape, 150);
    auto host_status = host_->wait_exit(kEndMs), joiner_status = joiner_->wait_exit(kEndMs);
    auto watcher_status = watcher->wait_exit(kEndMs);
    ASSERT_TRUE(host_status && joiner_status && watcher_status)
        << transcript(*host_) << transcript(*joiner_) << transcript(*watcher);
    EXPECT_EQ(*host_status, 0);
    EXPECT_EQ(*joiner_status, 0);
    EXPECT_EQ(*watcher_status, 0) << transcript(*watcher);
    const std::string host_out = host_->stdout_text(), joiner_out = joiner_->stdout_text(),
                      watcher_out = watcher->stdout_text();
    EXPECT_TRUE(host_out == joiner_out) << parting(host_out, joiner_out);
    EXPECT_TRUE(watcher_out == host_out) << parting(watcher_out, host_out);
    EXPECT_NE(host_->stderr_text().find("a spectator at 127.0.0.1"), std::string::npos) << transcript(*host_);
    // The spectator recorded the game it watched, and it plays again to its end.
    const std::string replay = replay_of(watcher_home_);
    ASSERT_FALSE(replay.empty()) << "no replay under " << watcher_home_;
    expect_replay_verifies(replay);
}

// A spectator of an assisted game plays it assisted: the mark in its window, the
// players' trace to the last line.
TEST_F(WatchE2E, ASpectatorOfAnAssistedGameSeesTheMarkAndThePlayersTrace)
{
    ASSERT_TRUE(start_players(true));
    std::unique_ptr<GameRun> watcher = start_watcher();
    // Watching from the start, it has nothing to catch up: it plays along once it draws the fight.
    ASSERT_TRUE(watcher->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*watcher);
    fight_for(1500);
    auto shot = grab_window(watcher_x_->display(), watcher_w_);
    ASSERT_TRUE(shot);
    EXPECT_GT(assist_mark_pixels(*shot), 200) << "no mark on the spectator";
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Escape, 150);
    auto host_status = host_->wait_exit(kEndMs), joiner_status = joiner_->wait_exit(kEndMs);
    auto watcher_status = watcher->wait_exit(kEndMs);
    ASSERT_TRUE(host_status && joiner_status && watcher_status)
        << transcript(*host_) << transcript(*joiner_) << transcript(*watcher);
    const std::string host_out = host_->stdout_text(), watcher_out = watcher->stdout_text();
    EXPECT_TRUE(watcher_out == host_out) << parting(watcher_out, host_out);
}

TEST_F(WatchE2E, ASpectatorLeavingOrKilledLeavesThePlayersGameUntouched)
{
    ASSERT_TRUE(start_players());
    // One spectator leaves with Escape: it alone ends, with 0, and its recording of
    // the part it watched verifies.
    std::unique_ptr<GameRun> leaving = start_watcher();
    ASSERT_TRUE(leaving->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*leaving);
    fight_for(2000);
    focus_window(watcher_x_->display(), watcher_w_);
    hold_key(watcher_x_->display(), XK_Escape, 150);
    auto left = leaving->wait_exit(kEndMs);
    ASSERT_TRUE(left) << transcript(*leaving);
    EXPECT_EQ(*left, 0) << transcript(*leaving);
    const std::string replay = replay_of(watcher_home_);
    ASSERT_FALSE(replay.empty()) << "no replay under " << watcher_home_;
    expect_replay_verifies(replay);
    // Another is killed in the middle of the game.
    std::unique_ptr<GameRun> watcher = start_watcher();
    ASSERT_TRUE(watcher->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*watcher);
    fight_for(2000);
    kill(watcher->pid(), SIGKILL);
    ASSERT_TRUE(watcher->wait_exit(kEndMs));
    fight_for(5000);   // past the time after which a silent spectator is dropped
    EXPECT_TRUE(host_->running() && joiner_->running()) << transcript(*host_) << transcript(*joiner_);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Escape, 150);
    auto host_status = host_->wait_exit(kEndMs), joiner_status = joiner_->wait_exit(kEndMs);
    ASSERT_TRUE(host_status && joiner_status) << transcript(*host_) << transcript(*joiner_);
    EXPECT_EQ(*host_status, 0) << transcript(*host_);
    EXPECT_EQ(*joiner_status, 0) << transcript(*joiner_);
    const std::string host_out = host_->stdout_text(), joiner_out = joiner_->stdout_text();
    EXPECT_TRUE(host_out == joiner_out) << parting(host_out, joiner_out);
    EXPECT_NE(host_out.find("Joguei " + kSabretooth), std::string::npos);
    EXPECT_NE(host_->stderr_text().find("dropped the spectator at 127.0.0.1"), std::string::npos) << transcript(*host_);
}

// The players' game dies under a spectator (the joining player killed, the host waiting
// for it until it is taken for lost): the spectator's picture says at once that it waits
// for the players, and when the host's game ends the spectator's window says why,
// in the screens' words, until a key; standard error keeps its line.
TEST_F(WatchE2E, ASpectatorWhosePlayersGameDiesSaysItWaitsAndThenWhyItEnds)
{
    ASSERT_TRUE(start_players());
    std::unique_ptr<GameRun> watcher = start_watcher();
    ASSERT_TRUE(watcher->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*watcher);
    fight_for(1500);
    kill(joiner_->pid(), SIGKILL);
    ASSERT_TRUE(joiner_->wait_exit(kEndMs));
    Display *there = watcher_x_->display();
    // The banner: a black band across the middle of the frame, with its words in white.
    auto banner = [](const Picture &shot) {
        const int y = shot.height / 2;
        int black = 0, white = 0;
        for (int x = 0; x < shot.width; x++) {
            black += near(shot.at(x, y - 25), Rgb{0, 0, 0}, kColourTolerance);
            for (int dy = -10; dy <= 10; dy++)
                white += near(shot.at(x, y + dy), Rgb{255, 255, 255}, kColourTolerance);
        }
        return black > shot.width * 9 / 10 && white > 200;
    };
    bool waiting = false;
    for (Clock::time_point t = Clock::now(); !waiting && ms_since(t) < 3000; sleep_ms(50)) {
        auto shot = grab_window(there, watcher_w_);
        waiting = shot && banner(*shot);
    }
    EXPECT_TRUE(waiting) << "the spectator's picture did not say that it waits" << transcript(*watcher);
    // The host takes the other player for lost after 12 s and ends; the spectator then
    // shows the failure's window (its dark red), and a key closes it.
    bool told = false;
    for (Clock::time_point t = Clock::now(); !told && ms_since(t) < 25000; sleep_ms(100)) {
        auto p = pixel(there, watcher_w_, 4, 4);
        told = p && near(*p, Rgb{40, 8, 12}, kColourTolerance) && watcher->running();
    }
    EXPECT_TRUE(told) << "no failure in the spectator's window" << transcript(*watcher) << transcript(*host_);
    EXPECT_NE(watcher->stderr_text().find("quebrapau: the players' game ended\n"), std::string::npos)
        << transcript(*watcher);
    focus_window(there, watcher_w_);
    hold_key(there, XK_x, 100);
    auto status = watcher->wait_exit(kEndMs);
    ASSERT_TRUE(status) << "the key did not close the window" << transcript(*watcher);
    EXPECT_EQ(*status, 4) << transcript(*watcher);
    kill(host_->pid(), SIGKILL);
    host_->wait_exit(kEndMs);
}

}   // namespace
