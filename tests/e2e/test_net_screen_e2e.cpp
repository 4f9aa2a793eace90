// End-to-end tests of the network screen, in real windows with real keys, every game
// inside network namespaces the test makes itself (root only), so that a finding
// game's broadcast never leaves on this machine's own network: a host made from the
// menu (N, H) and a joiner typing 127.0.0.1 in a namespace with only loopback, where
// the list says there is no network and a refusal is said on the screen; and a home
// network of namespaces on a bridge, where the joiner lists the host within 2 s, never
// a host on another subnet behind a router, and Enter on the row starts the game on
// both. Both games write one trace. And --host's waiting screen shows the machine's
// addresses.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_session.h"
#include "net_games.h"

using namespace e2e;

namespace {

// The screen's colours, as network_screen.cpp paints them.
const Rgb kBack{12, 22, 40}, kChosen{120, 230, 255}, kNote{255, 120, 100}, kText{230, 230, 240};
// The rows of the list, top to bottom: where the first and second game are written;
// and the line of a refusal.
const int kRow0 = 175, kRow1 = 215, kNoteRow = 620, kRowHigh = 16;

// Pixels of the shot near colour c in the rows y0 .. y0 + kRowHigh.
int colour_in_row(const Picture &shot, const Rgb &c, int y0)
{
    int n = 0;
    for (int y = y0; y < y0 + kRowHigh && y < shot.height; y++)
        for (int x = 0; x < shot.width; x++)
            n += near(shot.at(x, y), c, kColourTolerance);
    return n;
}

// Pixels of the shot that are not the screen's background in those rows: something written.
int written_in_row(const Picture &shot, int y0)
{
    return shot.width * kRowHigh - colour_in_row(shot, kBack, y0);
}

// True when most of the shot is the network screen's background.
bool shows_network_screen(const Picture &shot)
{
    int n = 0;
    for (int y = 0; y < shot.height; y += 8)
        for (int x = 0; x < shot.width; x += 8)
            n += near(shot.at(x, y), kBack, kColourTolerance);
    return n > (shot.width / 8) * (shot.height / 8) / 2;
}

class NetScreenE2E : public GameSession {
protected:
    void SetUp() override
    {
        std::string why = why_no_namespaces();
        if (!why.empty())
            GTEST_SKIP() << why << "; the network screen is tried only inside network namespaces";
        GameSession::SetUp();
        joiner_x_ = std::make_unique<VirtualDisplay>();
        for (std::string *home : {&host_home_, &joiner_home_}) {
            char dir[] = "/tmp/quebrapau-netscreen-XXXXXX";
            ASSERT_TRUE(mkdtemp(dir));
            *home = dir;
        }
    }

    void TearDown() override
    {
        for (const std::string &ns : namespaces_)
            ip("netns del " + ns);
        for (const std::string &home : {host_home_, joiner_home_}) {
            std::error_code ignored;
            if (!home.empty())
                std::filesystem::remove_all(home, ignored);
        }
    }

    // Runs `ip ARGS`; true when it succeeds.
    static bool ip(const std::string &args)
    {
        return system(("ip " + args + " >/dev/null 2>&1").c_str()) == 0;
    }

    // A namespace of this test (named for it and the process) with loopback up.
    std::string make_namespace(const std::string &what)
    {
        std::string ns = "qbp" + std::to_string(getpid()) + what;
        if (!ip("netns add " + ns) || !ip("-n " + ns + " link set lo up"))
            ADD_FAILURE() << "cannot make the namespace " << ns;
        namespaces_.push_back(ns);
        return ns;
    }

    // Joins namespace ns to the bridge br0 of namespace lan as address/24 (its
    // default route through gateway).
    void plug(const std::string &ns, const std::string &lan, const std::string &port, const std::string &address,
              const std::string &gateway)
    {
        bool ok = ip("-n " + ns + " link add eth0 type veth peer name " + port + " netns " + lan) &&
                  ip("-n " + lan + " link set " + port + " master br0") && ip("-n " + lan + " link set " + port + " up") &&
                  ip("-n " + ns + " addr add " + address + "/24 dev eth0") && ip("-n " + ns + " link set eth0 up") &&
                  ip("-n " + ns + " route add default via " + gateway);
        if (!ok)
            ADD_FAILURE() << "cannot plug " << ns << " into the bridge";
    }

    // The game in namespace ns on display x, its replays under home; its window focused.
    std::unique_ptr<GameRun> game_in(const std::string &ns, VirtualDisplay &x, const std::string &home,
                                     const std::vector<std::string> &more, Window *w)
    {
        std::vector<std::string> args = {"netns", "exec", ns, kGame, "--mute"};
        args.insert(args.end(), more.begin(), more.end());
        auto run = std::make_unique<GameRun>("/usr/sbin/ip", kData, x.name(), args,
                                             std::vector<std::string>{"XDG_DATA_HOME=" + home});
        *w = find_window(x.display(), kTitle, kStartupMs);
        if (!*w || !focus_window(x.display(), *w))
            ADD_FAILURE() << "no window from the game in " << ns << transcript(*run);
        return run;
    }

    // True once a grab of window w satisfies seen, within timeout_ms.
    static bool seen_within(Display *d, Window w, const std::function<bool(const Picture &)> &seen, int timeout_ms)
    {
        const auto start = Clock::now();
        while (ms_since(start) < timeout_ms) {
            auto shot = grab_window(d, w);
            if (shot && seen(*shot))
                return true;
            sleep_ms(40);
        }
        return false;
    }

    // True once window w shows the opening menu picture.
    static bool menu_within(Display *d, Window w, int timeout_ms)
    {
        auto menu = picture("menu1.bmp");
        if (!menu)
            return false;
        Picture plain{menu->width, menu->height, std::vector<Rgb>(menu->pixels.size(), kBack)};
        auto pts = telling_points(*menu, {plain});
        return seen_within(d, w, [&](const Picture &shot) { return shows(shot, *menu, pts); }, timeout_ms);
    }

    // From the opening picture: N, then key on the network screen.
    static bool open_network_screen_and(Display *d, Window w, unsigned long key)
    {
        if (!menu_within(d, w, kStartupMs))
            return false;
        hold_key(d, XK_n, 150);
        if (!seen_within(d, w, shows_network_screen, kReactMs))
            return false;
        hold_key(d, key, 150);
        return true;
    }

    // The host's menu opens (the two games greeted), Enter starts the game on both,
    // player two walks from the joining machine, Escape on the host ends both with 0,
    // and both wrote the same trace.
    void play_and_compare(GameRun &host, GameRun &joiner, Window joiner_w)
    {
        ASSERT_TRUE(menu_within(dpy_, w_, kStartupMs)) << "no host menu" << transcript(host) << transcript(joiner);
        focus_window(dpy_, w_);
        hold_key(dpy_, XK_Return);
        ASSERT_TRUE(host.wait_for_output("Joguei " + kSabretooth, kStartupMs) &&
                    joiner.wait_for_output("Joguei " + kSabretooth, kStartupMs))
            << "the game did not start on both" << transcript(host) << transcript(joiner);
        Display *there = joiner_x_->display();
        focus_window(there, joiner_w);
        hold_key(there, XK_Right, 1200);
        focus_window(dpy_, w_);
        hold_key(dpy_, XK_Escape, 150);
        auto host_status = host.wait_exit(kReactMs), joiner_status = joiner.wait_exit(kReactMs);
        ASSERT_TRUE(host_status && joiner_status) << transcript(host) << transcript(joiner);
        EXPECT_EQ(*host_status, 0) << transcript(host);
        EXPECT_EQ(*joiner_status, 0) << transcript(joiner);
        const std::string host_out = host.stdout_text(), joiner_out = joiner.stdout_text();
        std::vector<Point> track = track_of(host_out, kSabretooth);
        ASSERT_GE(track.size(), 2u);
        EXPECT_GT(track.back().x, track.front().x) << "player two did not walk from the joining machine";
        EXPECT_EQ(host_out.size(), joiner_out.size());
        EXPECT_TRUE(host_out == joiner_out)
            << "the traces part at byte "
            << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(), joiner_out.end()).first - host_out.begin();
    }

    std::unique_ptr<VirtualDisplay> joiner_x_;
    std::string host_home_, joiner_home_;
    std::vector<std::string> namespaces_;
};

TEST_F(NetScreenE2E, AHostAndAJoinerFromTheMenuPlayOneGameThroughATypedAddress)
{
    // One machine with only loopback: no broadcast can be sent, the address still joins.
    std::string ns = make_namespace("lo");
    Display *there = joiner_x_->display();
    Window joiner_w = 0;
    auto host = game_in(ns, *x_, host_home_, {}, &w_);
    ASSERT_TRUE(open_network_screen_and(dpy_, w_, XK_h)) << transcript(*host);
    auto joiner = game_in(ns, *joiner_x_, joiner_home_, {}, &joiner_w);
    ASSERT_TRUE(open_network_screen_and(there, joiner_w, XK_j)) << transcript(*joiner);
    EXPECT_TRUE(seen_within(there, joiner_w, [](const Picture &shot) { return colour_in_row(shot, kNote, kRow0) > 100; },
                            kReactMs))
        << "the list did not say that there is no network";
    // First a port where nobody answers: the refusal is said and the screen stays;
    // Backspace takes the port away and Enter joins the host.
    press_keys(there, {XK_1, XK_2, XK_7, XK_period, XK_0, XK_period, XK_0, XK_period, XK_1}, 80, 60);
    key_down(there, XK_Shift_L);   // the colon, as a player types it
    hold_key(there, XK_semicolon, 80);
    key_up(there, XK_Shift_L);
    press_keys(there, {XK_9}, 80, 60);
    hold_key(there, XK_Return, 150);
    EXPECT_TRUE(seen_within(there, joiner_w,
                            [](const Picture &shot) {
                                return colour_in_row(shot, kNote, kNoteRow) > 100 && shows_network_screen(shot);
                            },
                            10000))
        << "no refusal on the screen" << transcript(*joiner);
    EXPECT_NE(joiner->stderr_text().find("quebrapau: no game answered at 127.0.0.1:9\n"), std::string::npos)
        << joiner->stderr_text();
    press_keys(there, {XK_BackSpace, XK_BackSpace}, 80, 60);
    hold_key(there, XK_Return, 150);
    play_and_compare(*host, *joiner, joiner_w);
}

// The address line takes every press, however quick: nine Backspaces of 20 ms, 20 ms
// apart, take nine characters away, and Enter joins what is left.
TEST_F(NetScreenE2E, NineQuickBackspacesTakeNineCharactersAway)
{
    std::string ns = make_namespace("bs");
    auto game = game_in(ns, *x_, host_home_, {}, &w_);
    ASSERT_TRUE(open_network_screen_and(dpy_, w_, XK_j)) << transcript(*game);
    press_keys(dpy_, {XK_1, XK_2, XK_7, XK_period, XK_0, XK_period, XK_0, XK_period, XK_1}, 80, 60);
    key_down(dpy_, XK_Shift_L);
    hold_key(dpy_, XK_semicolon, 80);
    key_up(dpy_, XK_Shift_L);
    press_keys(dpy_, {XK_9, XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9}, 80, 60);
    press_keys(dpy_, std::vector<unsigned long>(9, XK_BackSpace), 20, 20);
    sleep_ms(200);
    hold_key(dpy_, XK_Return, 150);
    const std::string refused = "quebrapau: no game answered at 127.0.0.1:9\n";
    const auto start = Clock::now();
    while (ms_since(start) < 10000 && game->stderr_text().find("no game answered") == std::string::npos)
        sleep_ms(50);
    EXPECT_NE(game->stderr_text().find(refused), std::string::npos)
        << "the address left was not 127.0.0.1:9" << transcript(*game);
    request_close(dpy_, w_);
    EXPECT_TRUE(game->wait_exit(kReactMs).has_value()) << transcript(*game);
}

TEST_F(NetScreenE2E, TabOnTheListWatchesTheGameAndTheSpectatorWritesThePlayersTrace)
{
    std::string ns = make_namespace("lo");
    Window joiner_w = 0, watcher_w = 0;
    auto host = game_in(ns, *x_, host_home_, {"--host"}, &w_);
    auto joiner = game_in(ns, *joiner_x_, joiner_home_, {"--join", "127.0.0.1"}, &joiner_w);
    ASSERT_TRUE(menu_within(dpy_, w_, kStartupMs)) << "no host menu" << transcript(*host) << transcript(*joiner);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(joiner->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*joiner);
    // A third game finds no network in the namespace, types the host's address and
    // watches with Tab: it starts itself again as a spectator, in a window of its own.
    VirtualDisplay watcher_x;
    std::string watcher_home = host_home_ + "/watcher";
    auto watcher = game_in(ns, watcher_x, watcher_home, {}, &watcher_w);
    ASSERT_TRUE(open_network_screen_and(watcher_x.display(), watcher_w, XK_j)) << transcript(*watcher);
    sleep_ms(300);
    press_keys(watcher_x.display(), {XK_1, XK_2, XK_7, XK_period, XK_0, XK_period, XK_0, XK_period, XK_1}, 80, 60);
    hold_key(watcher_x.display(), XK_Tab, 150);
    ASSERT_TRUE(watcher->wait_for_output("Joguei " + kSabretooth, kStartupMs)) << transcript(*watcher);
    sleep_ms(1500);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Escape, 150);
    auto host_status = host->wait_exit(kReactMs), joiner_status = joiner->wait_exit(kReactMs);
    auto watcher_status = watcher->wait_exit(kReactMs);
    ASSERT_TRUE(host_status && joiner_status && watcher_status) << transcript(*host) << transcript(*watcher);
    EXPECT_EQ(*host_status, 0) << transcript(*host);
    EXPECT_EQ(*watcher_status, 0) << transcript(*watcher);
    EXPECT_NE(watcher->stderr_text().find("caught up with the players"), std::string::npos) << transcript(*watcher);
    const std::string host_out = host->stdout_text(), watcher_out = watcher->stdout_text();
    EXPECT_EQ(host_out.size(), watcher_out.size());
    EXPECT_TRUE(host_out == watcher_out) << "the traces part at byte "
                                         << std::mismatch(host_out.begin(), host_out.end(), watcher_out.begin(),
                                                          watcher_out.end()).first - host_out.begin();
}

TEST_F(NetScreenE2E, TheListShowsAHostOfTheNetworkWithinTwoSecondsAndNotOneOnAnotherSubnet)
{
    // A home network: a bridge and a router in one namespace; the host and the joiner
    // on 10.77.0.0/24; a third game hosting on 10.78.0.0/24 behind the router.
    std::string lan = make_namespace("r"), a = make_namespace("a"), b = make_namespace("b"), c = make_namespace("c");
    ASSERT_TRUE(ip("-n " + lan + " link add br0 type bridge forward_delay 0") && ip("-n " + lan + " link set br0 up") &&
                ip("-n " + lan + " addr add 10.77.0.254/24 dev br0") &&
                ip("netns exec " + lan + " sysctl -qw net.ipv4.ip_forward=1"));
    plug(a, lan, "pa", "10.77.0.1", "10.77.0.254");
    plug(b, lan, "pb", "10.77.0.2", "10.77.0.254");
    ASSERT_TRUE(ip("-n " + c + " link add eth0 type veth peer name pc netns " + lan) &&
                ip("-n " + lan + " addr add 10.78.0.254/24 dev pc") && ip("-n " + lan + " link set pc up") &&
                ip("-n " + c + " addr add 10.78.0.3/24 dev eth0") && ip("-n " + c + " link set eth0 up") &&
                ip("-n " + c + " route add default via 10.78.0.254"));
    ASSERT_FALSE(HasFailure());

    VirtualDisplay far_x;
    Window far_w = 0, joiner_w = 0;
    std::string far_home = host_home_ + "/far";
    auto far = game_in(c, far_x, far_home, {"--host"}, &far_w);
    auto host = game_in(a, *x_, host_home_, {}, &w_);
    ASSERT_TRUE(open_network_screen_and(dpy_, w_, XK_h)) << transcript(*host);
    Display *there = joiner_x_->display();
    auto joiner = game_in(b, *joiner_x_, joiner_home_, {}, &joiner_w);
    ASSERT_TRUE(menu_within(there, joiner_w, kStartupMs));
    hold_key(there, XK_n, 150);
    ASSERT_TRUE(seen_within(there, joiner_w, shows_network_screen, kReactMs));
    const auto asked = Clock::now();
    hold_key(there, XK_j, 150);
    ASSERT_TRUE(seen_within(there, joiner_w, [](const Picture &shot) { return colour_in_row(shot, kText, kRow0) > 100; },
                            kReactMs))
        << "no game listed" << transcript(*joiner) << transcript(*host);
    int listed_ms = ms_since(asked);
    RecordProperty("listed_ms", listed_ms);
    EXPECT_LE(listed_ms, 2000) << "the host was listed only after " << listed_ms << " ms";
    // Three more asks: the game behind the router is never listed, the host stays.
    sleep_ms(3000);
    auto shot = grab_window(there, joiner_w);
    ASSERT_TRUE(shot);
    EXPECT_EQ(written_in_row(*shot, kRow1), 0) << "a second game was listed";
    EXPECT_GT(colour_in_row(*shot, kText, kRow0), 100) << "the host left the list";
    EXPECT_EQ(colour_in_row(*shot, kChosen, kRow0), 0) << "the row was chosen before the player moved to it";
    EXPECT_TRUE(far->running()) << transcript(*far);
    hold_key(there, XK_Down, 150);
    ASSERT_TRUE(seen_within(there, joiner_w, [](const Picture &shot) { return colour_in_row(shot, kChosen, kRow0) > 100; },
                            kReactMs))
        << "Down did not choose the row";
    hold_key(there, XK_Return, 150);
    play_and_compare(*host, *joiner, joiner_w);
}

TEST_F(NetScreenE2E, TheCommandLinesHostShowsTheAddressesOfItsMachine)
{
    // The waiting screen's address lines (centred 125 pixels under the middle, one a
    // line) show on a machine with an address, and not on one with only loopback.
    const Rgb kAddress{200, 200, 120};
    auto address_lines = [&](const Picture &shot) { return colour_in_row(shot, kAddress, 768 / 2 + 125 - 12) > 100; };
    std::string lone = make_namespace("lo"), wired = make_namespace("w");
    ASSERT_TRUE(ip("-n " + wired + " link add v0 type veth peer name v1") &&
                ip("-n " + wired + " addr add 10.55.0.7/24 dev v0") && ip("-n " + wired + " link set v0 up"));
    auto waiting = [](const Picture &shot) {   // the waiting screen's background, all round
        return near(shot.at(10, 10), {16, 16, 40}, kColourTolerance) &&
               near(shot.at(shot.width - 10, shot.height - 10), {16, 16, 40}, kColourTolerance);
    };
    for (const std::string &ns : {lone, wired}) {
        auto host = game_in(ns, *x_, host_home_, {"--host"}, &w_);
        ASSERT_TRUE(seen_within(dpy_, w_, waiting, kReactMs)) << transcript(*host);
        sleep_ms(200);   // a few paintings of the screen
        auto shot = grab_window(dpy_, w_);
        ASSERT_TRUE(shot);
        EXPECT_EQ(address_lines(*shot), ns == wired) << ns << transcript(*host);
        hold_key(dpy_, XK_Escape, 150);
        auto status = host->wait_exit(kReactMs);
        EXPECT_EQ(status.value_or(-1), 0) << transcript(*host);
    }
}

}   // namespace
