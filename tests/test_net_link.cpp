// The link between two games over enet on 127.0.0.1, in real time: the greeting,
// the refusals on both sides, and a lost peer seen within two seconds.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "net/link.h"
#include "support/net_links.h"
#include "support/udp_relay.h"

namespace {

using namespace netlinks;

// Everything the host told its player so far, one line each.
std::string notices(NetLink *link)
{
    std::string all, line;
    while (link->next_notice(&line))
        all += line + "\n";
    return all;
}

TEST(NetLink, HostAndJoinerGreetAndTalk)
{
    auto host = make_host();
    std::unique_ptr<NetLink> joiner;
    greet_pair(&host, &joiner, host->port());
    host->send(start_message(777));
    Message m;
    ASSERT_TRUE(poll_until(
        {host.get(), joiner.get()}, [&] { return joiner->next(&m); }, 3000));
    EXPECT_EQ(m.type, MessageType::START);
    EXPECT_EQ(m.seed, 777u);
    joiner->close(1000);
    ASSERT_TRUE(poll_until(
        {host.get()}, [&] { return host->state() == LinkState::GONE; }, 3000));
    EXPECT_EQ(host->reason(), "the other player ended the game");
    EXPECT_EQ(host->garbage(), 0);
}

// A connection the host must turn away: who comes, and what each side says.
struct Refusal {
    const char *name;
    // Brings the unwanted peer to host; returns the line it ends with ("" when the
    // peer is not a game of ours and says nothing).
    std::string (*arrive)(NetLink *host);
    const char *joiner_says;
    const char *host_says;
};

void PrintTo(const Refusal &r, std::ostream *os) { *os << r.name; }

// A game of another version.
std::string another_version(NetLink *host)
{
    auto joiner = make_joiner(host->port(), "0.9.1");
    poll_until(
        {host, joiner.get()}, [&] { return joiner->state() != LinkState::WAITING; }, 3000);
    EXPECT_EQ(host->state(), LinkState::WAITING) << "the host stopped waiting for a right player";
    return joiner->reason();
}

// A third game while two are joined.
std::string third_player(NetLink *host)
{
    auto second = make_joiner(host->port());
    poll_until(
        {host, second.get()}, [&] { return second->state() == LinkState::READY; }, 3000);
    EXPECT_EQ(second->state(), LinkState::READY);
    auto third = make_joiner(host->port());
    poll_until(
        {host, second.get(), third.get()}, [&] { return third->state() != LinkState::WAITING; }, 3000);
    EXPECT_EQ(host->state(), LinkState::READY) << "the third player broke the game of two";
    EXPECT_EQ(second->state(), LinkState::READY);
    return third->reason();
}

// An enet peer that greets with garbage, after a stray datagram that is not enet at all.
std::string not_this_game(NetLink *host)
{
    ENetAddress address = {0, host->port()};
    enet_address_set_host(&address, "127.0.0.1");
    ENetHost *stranger = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetBuffer junk = {(void *)"\x01QBPW hello?", 12};
    enet_socket_send(raw, &address, &junk, 1);
    enet_socket_destroy(raw);
    ENetPeer *peer = enet_host_connect(stranger, &address, 2, 0);
    bool dropped = false;
    Clock::time_point start = Clock::now();
    while (!dropped && ms_since(start) < 3000) {
        host->poll(2);
        ENetEvent event;
        while (enet_host_service(stranger, &event, 2) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                enet_peer_send(peer, 0, enet_packet_create("\x01QBPW not a version at all", 26, ENET_PACKET_FLAG_RELIABLE));
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            dropped = dropped || event.type == ENET_EVENT_TYPE_DISCONNECT;
        }
    }
    enet_host_destroy(stranger);
    EXPECT_TRUE(dropped) << "the host kept a peer that is not this game";
    EXPECT_EQ(host->state(), LinkState::WAITING);
    return "";
}

class NetLinkRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NetLinkRefusal, TurnsThePeerAwayWithOneLineOnBothSides)
{
    const Refusal &r = GetParam();
    auto host = make_host();
    std::string joiner_line = r.arrive(host.get());
    host->poll(10);
    EXPECT_NE(joiner_line.find(r.joiner_says), std::string::npos) << joiner_line;
    std::string host_lines = notices(host.get());
    EXPECT_NE(host_lines.find(r.host_says), std::string::npos) << host_lines;
    EXPECT_EQ(std::count(host_lines.begin(), host_lines.end(), '\n'), 1) << host_lines;
    // The host still takes a right player.
    if (host->state() == LinkState::WAITING) {
        auto joiner = make_joiner(host->port());
        EXPECT_TRUE(poll_until(
            {host.get(), joiner.get()}, [&] { return joiner->state() == LinkState::READY; }, 3000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetLinkRefusal,
    ::testing::Values(
        Refusal{"AnotherVersion", another_version, "another version (version 1.0.0 there, 0.9.1 here)",
                "refused a player at 127.0.0.1:"},
        Refusal{"AThirdPlayer", third_player, "the game is full", "refused a third player at 127.0.0.1:"},
        Refusal{"NotThisGame", not_this_game, "", "not this game"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(NetLink, NobodyAnsweringIsTold)
{
    uint16_t port;
    {
        auto closed = make_host();   // a port free again once this host is gone
        port = closed->port();
    }
    auto joiner = make_joiner(port);
    ASSERT_TRUE(poll_until(
        {joiner.get()}, [&] { return joiner->state() == LinkState::REFUSED; }, 8000));
    EXPECT_EQ(joiner->reason(), "no game answered at 127.0.0.1:" + std::to_string(port));
}

TEST(NetLink, ALostPeerIsSeenOnBothSidesWithinTwoSeconds)
{
    auto host = make_host();
    relay::UdpRelay wire(host->port(), {10, 0, 0, 0});
    std::unique_ptr<NetLink> joiner;
    greet_pair(&host, &joiner, wire.port());
    wire.cut();
    Clock::time_point cut = Clock::now();
    long host_saw = -1, joiner_saw = -1;
    poll_until(
        {host.get(), joiner.get()}, [&] {
            if (host_saw < 0 && host->state() == LinkState::GONE)
                host_saw = ms_since(cut);
            if (joiner_saw < 0 && joiner->state() == LinkState::GONE)
                joiner_saw = ms_since(cut);
            return host_saw >= 0 && joiner_saw >= 0;
        },
        5000);
    EXPECT_GE(host_saw, 0);
    EXPECT_LE(host_saw, 2000);
    EXPECT_GE(joiner_saw, 0);
    EXPECT_LE(joiner_saw, 2000);
    EXPECT_EQ(host->reason(), "lost the other player: nothing heard for 1.5 s");
}

}   // namespace
