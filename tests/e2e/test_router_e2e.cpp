// End-to-end tests of hosting behind a home router, in network namespaces the test
// makes itself (root only): a home with the host (192.168.77.2; a second machine at
// .3 on the same bridge), a router that
// masquerades the home behind its outside address 1.2.3.4 with nftables and runs the
// router daemon (NAT-PMP, UPnP, or both, as the test configures it), and an outside
// with the joiner (1.2.3.9). The host asks the router for its port, says the address
// to give, the joiner types it and both play one game with one trace; the mapping is
// gone from the router once the host ends (Escape, SIGTERM) or stops hosting on the
// network screen. Without a router the host says so and a joiner outside is not let in;
// with --no-router nothing reaches the router.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game_session.h"
#include "net_games.h"

using namespace e2e;

namespace {

const std::string kDaemon = "/usr/sbin/miniupnpd";
const std::string kOutside = "1.2.3.4";
const int kPort = 24642;
// The router's answer (NAT-PMP in ms, UPnP after its 2 s search) is told within this.
const int kRouterMs = 8000;
// The colour of the outside address on the waiting screen, and of a hint.
const Rgb kOpen{120, 230, 140}, kHint{240, 150, 60};

// Runs a shell command quietly; true when it succeeds.
bool run(const std::string &command)
{
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a shell command prints.
std::string output_of(const std::string &command)
{
    std::string text;
    if (FILE *p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        pclose(p);
    }
    return text;
}

// Pixels of colour c in the rows y0..y1 of a grab.
int colour_in_rows(const Picture &shot, const Rgb &c, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1 && y < shot.height; y++)
        for (int x = 0; x < shot.width; x++)
            n += near(shot.at(x, y), c, kColourTolerance);
    return n;
}

// The router's nftables rules as the daemon fills them, and its rules for a game port.
const char *const kRouterRules = R"(table inet filter {
  chain forward {
    type filter hook forward priority 0; policy drop;
    ct state established,related accept
    iifname "lan0" oifname "wan0" accept
    jump miniupnpd
  }
  chain miniupnpd { }
  chain prerouting {
    type nat hook prerouting priority -100; policy accept;
    jump prerouting_miniupnpd
  }
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    jump postrouting_miniupnpd
    oifname "wan0" ip saddr 192.168.77.0/24 masquerade
  }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
)";

// The daemon's configuration: NAT-PMP and UPnP each on or off.
std::string daemon_config(bool natpmp, bool upnp)
{
    return std::string("ext_ifname=wan0\nlistening_ip=lan0\nhttp_port=5000\n") +
           "enable_natpmp=" + (natpmp ? "yes" : "no") + "\nenable_upnp=" + (upnp ? "yes" : "no") + "\n" +
           "ipv6_disable=yes\nsecure_mode=yes\nsystem_uptime=yes\nnotify_interval=60\n"
           "clean_ruleset_interval=600\nuuid=6a3d1e2c-7b7e-4c1a-9e3a-0a0b0c0d0e0f\nfriendly_name=home-router\n"
           "upnp_table_name=filter\nupnp_nat_table_name=filter\nupnp_forward_chain=miniupnpd\n"
           "upnp_nat_chain=prerouting_miniupnpd\nupnp_nat_postrouting_chain=postrouting_miniupnpd\n"
           "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
}

enum class Router { NONE, NATPMP, UPNP, BOTH };

class RouterE2E : public GameSession {
protected:
    void SetUp() override
    {
        std::string why = why_no_namespaces();
        if (!why.empty())
            GTEST_SKIP() << why << "; hosting behind a router is tried only inside network namespaces";
        if (access(kDaemon.c_str(), X_OK) != 0 || !run("command -v nft"))
            GTEST_SKIP() << "no router daemon here (" << kDaemon << ", nft): apt-get install miniupnpd-nftables nftables";
        GameSession::SetUp();
        joiner_x_ = std::make_unique<VirtualDisplay>();
        for (std::string *home : {&host_home_, &joiner_home_})
            ASSERT_FALSE((*home = make_game_home("router")).empty());
        char dir[] = "/tmp/quebrapau-router-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        state_ = dir;
    }

    void TearDown() override
    {
        if (joiner_)
            joiner_.reset();
        host_.reset();
        tear_down_home();
        drop_game_homes({host_home_, joiner_home_}, HasFailure());
        std::error_code ignored;
        if (!state_.empty())
            std::filesystem::remove_all(state_, ignored);
    }

    // The router's daemon stopped and every namespace of the test removed.
    void tear_down_home(void)
    {
        daemon_.reset();
        for (const std::string &ns : {home_, home2_, router_, outside_})
            run("ip netns del " + ns);
    }

    // Plugs namespace ns into the router's home bridge as 192.168.77.last.
    bool plug_home(const std::string &ns, const std::string &port, int last)
    {
        const std::string r = "ip -n " + router_ + " ", h = "ip -n " + ns + " ";
        return run(r + "link add " + port + " type veth peer name eth0 netns " + ns) &&
               run(r + "link set " + port + " master lan0") && run(r + "link set " + port + " up") &&
               run(h + "addr add 192.168.77." + std::to_string(last) + "/24 dev eth0") && run(h + "link set eth0 up") &&
               run(h + "route add default via 192.168.77.1");
    }

    // The namespaces (two machines at home), wired and routed, and the daemon started as router says.
    bool build_home(Router router)
    {
        const std::string r = "ip -n " + router_ + " ", o = "ip -n " + outside_ + " ";
        bool ok = true;
        for (const std::string &ns : {home_, home2_, router_, outside_})
            ok = ok && run("ip netns add " + ns) && run("ip -n " + ns + " link set lo up");
        ok = ok && run(r + "link add lan0 type bridge forward_delay 0") && run(r + "addr add 192.168.77.1/24 dev lan0") &&
             run(r + "link set lan0 up") && plug_home(home_, "home0", 2) && plug_home(home2_, "home1", 3) &&
             run(r + "link add wan0 type veth peer name eth0 netns " + outside_) &&
             run(r + "addr add " + kOutside + "/24 dev wan0") && run(r + "link set wan0 up") &&
             run(o + "addr add 1.2.3.9/24 dev eth0") && run(o + "link set eth0 up") &&
             run("ip netns exec " + router_ + " sysctl -qw net.ipv4.ip_forward=1");
        std::ofstream(state_ + "/router.nft") << kRouterRules;
        ok = ok && run("ip netns exec " + router_ + " nft -f " + state_ + "/router.nft");
        if (!ok) {
            ADD_FAILURE() << "cannot build the home network";
            return false;
        }
        return router == Router::NONE || start_daemon(router != Router::UPNP, router != Router::NATPMP);
    }

    // Starts the router daemon in the router's namespace and waits until it listens.
    bool start_daemon(bool natpmp, bool upnp)
    {
        std::ofstream(state_ + "/router.conf") << daemon_config(natpmp, upnp);
        daemon_ = std::make_unique<GameRun>(
            "/usr/sbin/ip", state_, std::nullopt,
            std::vector<std::string>{"netns", "exec", router_, kDaemon, "-f", state_ + "/router.conf", "-d", "-P",
                                     state_ + "/router.pid"});
        const std::string ready = natpmp ? "Listening for NAT-PMP" : "HTTP listening on port";
        for (Clock::time_point t = Clock::now(); ms_since(t) < 5000; sleep_ms(50))
            if (daemon_->stderr_text().find(ready) != std::string::npos)
                return true;
        ADD_FAILURE() << "the router daemon did not start: " << daemon_->stderr_text();
        return false;
    }

    // The router's rules for forwarding port, as the daemon wrote them ("" none).
    std::string forwarding(int port)
    {
        return lines_with(output_of("ip netns exec " + router_ + " nft list chain inet filter prerouting_miniupnpd"),
                          "dport " + std::to_string(port));
    }

    // The game in namespace ns on display x with args, its replays under home; its window focused.
    std::unique_ptr<GameRun> game_in(const std::string &ns, VirtualDisplay &x, const std::string &home,
                                     const std::vector<std::string> &more, Window *w)
    {
        std::vector<std::string> args = {"netns", "exec", ns, kGame, "--mute"};
        args.insert(args.end(), more.begin(), more.end());
        auto game = std::make_unique<GameRun>("/usr/sbin/ip", kData, x.name(), args,
                                              std::vector<std::string>{"XDG_DATA_HOME=" + home});
        *w = find_window(x.display(), kTitle, kStartupMs);
        if (!*w || !focus_window(x.display(), *w))
            ADD_FAILURE() << "no window from the game in " << ns << transcript(*game);
        return game;
    }

    // Starts the host at home and waits for its line about the router; true when it said line.
    bool host_says(const std::string &line)
    {
        host_ = game_in(home_, *x_, host_home_, {"--host"}, &w_);
        for (Clock::time_point t = Clock::now(); ms_since(t) < kRouterMs; sleep_ms(50))
            if (host_->stderr_text().find(line) != std::string::npos)
                return true;
        ADD_FAILURE() << "the host never said \"" << line << "\"" << transcript(*host_);
        return false;
    }

    // Pixels of colour c in the band of the waiting screen where the router's lines are
    // (below the machine's addresses).
    int router_band(const Rgb &c)
    {
        sleep_ms(300);   // a pass of the waiting screen after the line
        auto shot = grab_window(dpy_, w_);
        return shot ? colour_in_rows(*shot, c, 500, 690) : 0;
    }

    const std::string home_ = "qbr" + std::to_string(getpid()) + "home";
    const std::string home2_ = "qbr" + std::to_string(getpid()) + "home2";
    const std::string router_ = "qbr" + std::to_string(getpid()) + "router";
    const std::string outside_ = "qbr" + std::to_string(getpid()) + "outside";
    std::unique_ptr<VirtualDisplay> joiner_x_;
    std::unique_ptr<GameRun> daemon_, host_, joiner_;
    std::string host_home_, joiner_home_, state_;
    Window joiner_w_ = 0;
};

const std::string kOpenLine = "quebrapau: the router forwards UDP port 24642 (";
const std::string kOpenAt = "): on the internet 1.2.3.4:24642\n";

class RouterGameE2E : public RouterE2E, public ::testing::WithParamInterface<Router> {};

// The joiner outside types the address the host showed and both play one game; after
// Escape the router forwards nothing any more.
TEST_P(RouterGameE2E, AJoinerOutsideTypesTheAddressShownAndBothWriteTheSameTrace)
{
    ASSERT_TRUE(build_home(GetParam()));
    const std::string by = GetParam() == Router::UPNP ? "UPnP" : "NAT-PMP";
    ASSERT_TRUE(host_says(kOpenLine + by + kOpenAt));
    EXPECT_GT(router_band(kOpen), 100) << "the waiting screen does not show the outside address";
    EXPECT_NE(forwarding(kPort), "") << "the router forwards nothing";
    joiner_ = game_in(outside_, *joiner_x_, joiner_home_, {"--join", kOutside + ":" + std::to_string(kPort)}, &joiner_w_);
    ASSERT_TRUE(host_menu_within(kStartupMs)) << transcript(*host_) << transcript(*joiner_);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Return);
    ASSERT_TRUE(host_->wait_for_output("Joguei " + kSabretooth, kStartupMs) &&
                joiner_->wait_for_output("Joguei " + kSabretooth, kStartupMs))
        << transcript(*host_) << transcript(*joiner_);
    sleep_ms(3000);
    focus_window(dpy_, w_);
    hold_key(dpy_, XK_Escape, 150);
    auto host_status = host_->wait_exit(kReactMs), joiner_status = joiner_->wait_exit(kReactMs);
    ASSERT_TRUE(host_status && joiner_status) << transcript(*host_) << transcript(*joiner_);
    EXPECT_EQ(*host_status, 0) << transcript(*host_);
    EXPECT_EQ(*joiner_status, 0) << transcript(*joiner_);
    const std::string host_out = host_->stdout_text(), joiner_out = joiner_->stdout_text();
    EXPECT_TRUE(host_out == joiner_out) << "the traces part at byte "
                                        << std::mismatch(host_out.begin(), host_out.end(), joiner_out.begin(),
                                                         joiner_out.end()).first - host_out.begin();
    EXPECT_EQ(forwarding(kPort), "") << "the mapping outlived the host";
}

INSTANTIATE_TEST_SUITE_P(Routers, RouterGameE2E, ::testing::Values(Router::NATPMP, Router::UPNP, Router::BOTH),
                         [](const auto &info) {
                             return std::string(info.param == Router::NATPMP ? "NatPmpOnly"
                                                : info.param == Router::UPNP ? "UpnpOnly"
                                                                             : "Both");
                         });

// Ended by SIGTERM while it waits, the host takes its mapping back before it goes.
TEST_F(RouterE2E, SigtermTakesTheMappingBack)
{
    for (Router router : {Router::NATPMP, Router::UPNP}) {
        if (router == Router::UPNP)
            tear_down_home();
        ASSERT_TRUE(build_home(router));
        ASSERT_TRUE(host_says(kOpenLine + (router == Router::UPNP ? "UPnP" : "NAT-PMP") + kOpenAt));
        ASSERT_NE(forwarding(kPort), "");
        kill(host_->pid(), SIGTERM);
        auto status = host_->wait_exit(kReactMs);
        ASSERT_TRUE(status) << transcript(*host_);
        EXPECT_EQ(*status, 128 + SIGTERM) << transcript(*host_);
        EXPECT_EQ(forwarding(kPort), "") << "the mapping outlived the host";
    }
}

// A second machine of the home hosting on the same port is given the next outside port
// and says it; each mapping goes with its host.
TEST_F(RouterE2E, ASecondHostOfTheHomeIsGivenAnotherOutsidePort)
{
    for (Router router : {Router::NATPMP, Router::UPNP}) {
        if (router == Router::UPNP)
            tear_down_home();
        ASSERT_TRUE(build_home(router));
        const std::string by = router == Router::UPNP ? "UPnP" : "NAT-PMP";
        ASSERT_TRUE(host_says(kOpenLine + by + kOpenAt));
        Window w2 = 0;
        auto second = game_in(home2_, *joiner_x_, joiner_home_, {"--host"}, &w2);
        const std::string line = kOpenLine + by + "): on the internet 1.2.3.4:24643\n";
        for (Clock::time_point t = Clock::now(); ms_since(t) < kRouterMs; sleep_ms(50))
            if (second->stderr_text().find(line) != std::string::npos)
                break;
        EXPECT_NE(second->stderr_text().find(line), std::string::npos) << by << transcript(*second);
        EXPECT_NE(forwarding(24643), "") << by;
        EXPECT_NE(forwarding(kPort), "") << by << ": the first host's mapping is gone";
        for (GameRun *game : {second.get(), host_.get()}) {
            kill(game->pid(), SIGTERM);
            EXPECT_TRUE(game->wait_exit(kReactMs)) << transcript(*game);
        }
        EXPECT_EQ(forwarding(kPort) + forwarding(24643), "") << by << ": a mapping outlived its host";
    }
}

// A lease of 4 s is renewed at half its time, for as long as the mapping is held (the
// router lets a lease run out within a second), and taken back at the end.
TEST_F(RouterE2E, ALeaseIsRenewedAtHalfItsTimeAndTakenBackAtTheEnd)
{
    for (Router router : {Router::NATPMP, Router::UPNP}) {
        if (router == Router::UPNP)
            tear_down_home();
        ASSERT_TRUE(build_home(router));
        GameRun probe("/usr/sbin/ip", state_, std::nullopt,
                      {"netns", "exec", home_, ROUTER_PROBE_BIN, std::to_string(kPort), "4", "10"});
        sleep_ms(9500);   // over twice the lease
        EXPECT_NE(forwarding(kPort), "") << "the mapping ran out";
        ASSERT_TRUE(probe.wait_exit(kReactMs)) << transcript(probe);
        EXPECT_NE(probe.stdout_text().find(kOpenLine.substr(11)), std::string::npos) << transcript(probe);
        EXPECT_EQ(forwarding(kPort), "") << "the mapping outlived its asker";
        const std::string asked = router == Router::UPNP
                                      ? "AddPortMapping: ext port 24642 to 192.168.77.2:24642 protocol UDP for: "
                                        "Quebra-Pau leaseduration=4"
                                      : "NAT-PMP port mapping request : 24642->192.168.77.2:24642 udp lifetime=4s";
        EXPECT_GE(count_of(daemon_->stderr_text(), asked), 3u) << daemon_->stderr_text();
    }
}

// Hosting from the network screen (H) opens the port; Escape stops hosting and takes
// the mapping back while the game goes on.
TEST_F(RouterE2E, StoppingHostingOnTheNetworkScreenTakesTheMappingBack)
{
    ASSERT_TRUE(build_home(Router::BOTH));
    host_ = game_in(home_, *x_, host_home_, {"--screen", "network"}, &w_);
    sleep_ms(1000);
    hold_key(dpy_, XK_h);
    for (Clock::time_point t = Clock::now(); ms_since(t) < kRouterMs && forwarding(kPort).empty(); sleep_ms(100)) {
    }
    ASSERT_NE(forwarding(kPort), "") << transcript(*host_);
    EXPECT_NE(host_->stderr_text().find(kOpenLine + "NAT-PMP" + kOpenAt), std::string::npos) << transcript(*host_);
    hold_key(dpy_, XK_Escape);
    for (Clock::time_point t = Clock::now(); ms_since(t) < kReactMs && !forwarding(kPort).empty(); sleep_ms(100)) {
    }
    EXPECT_EQ(forwarding(kPort), "") << "the mapping outlived the hosting";
    EXPECT_TRUE(host_->running()) << transcript(*host_);
}

// With no router that answers, the host says which port to open by hand, and a joiner
// outside is not let in.
TEST_F(RouterE2E, NoRouterIsSaidAndTheJoinerOutsideIsRefused)
{
    ASSERT_TRUE(build_home(Router::NONE));
    ASSERT_TRUE(host_says("quebrapau: no router answered (NAT-PMP, UPnP): forward UDP port 24642 to this machine "
                          "by hand\n"));
    EXPECT_GT(router_band(kHint), 100) << "the waiting screen does not say it";
    joiner_ = game_in(outside_, *joiner_x_, joiner_home_, {"--join", kOutside}, &joiner_w_);
    const std::string refused = "quebrapau: no game answered at 1.2.3.4:24642\n";
    for (Clock::time_point t = Clock::now(); ms_since(t) < 15000; sleep_ms(100))
        if (joiner_->stderr_text().find(refused) != std::string::npos)
            break;
    EXPECT_NE(joiner_->stderr_text().find(refused), std::string::npos) << transcript(*joiner_);
    EXPECT_TRUE(host_->running()) << transcript(*host_);
}

// --no-router: the host asks nothing, says nothing of a router, and the router forwards nothing.
TEST_F(RouterE2E, NoRouterOptionSendsNothing)
{
    ASSERT_TRUE(build_home(Router::BOTH));
    host_ = game_in(home_, *x_, host_home_, {"--host", "--no-router"}, &w_);
    sleep_ms(4000);
    EXPECT_EQ(host_->stderr_text().find("router"), std::string::npos) << host_->stderr_text();
    EXPECT_EQ(forwarding(kPort), "");
    EXPECT_EQ(daemon_->stderr_text().find("192.168.77.2"), std::string::npos) << daemon_->stderr_text();
}

}   // namespace
