// The link between two games over enet on 127.0.0.1, in real time: the greeting,
// the refusals on both sides, a pause that is not a loss and a loss past the
// silence, and strangers that get no more back than they send (the lockout
// table is test_net_lockout.cpp).
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// An enet peer that knocks and greets with garbage, after a stray datagram that is
// not enet at all; says what it read back from the host.
std::string not_this_game(NetLink *host)
{
    ENetHost *stranger = enet_host_create(nullptr, 1, 2, 0, 0);
    RawSocket stray;
    stray.send_to(host->port(), {'\x01', 'Q', 'B', 'P', 'W', ' ', 'h', 'e', 'l', 'l', 'o', '?'});
    ENetPeer *peer = knock_and_connect(stranger, host->port(), host);
    EXPECT_TRUE(peer);
    bool dropped = false;
    std::string read_back;
    Clock::time_point start = Clock::now();
    while (!dropped && ms_since(start) < 3000) {
        host->poll(2);
        ENetEvent event;
        while (enet_host_service(stranger, &event, 2) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                enet_peer_send(peer, 0, enet_packet_create("\x01QBPW not a version at all", 26, ENET_PACKET_FLAG_RELIABLE));
            Message m;
            if (event.type == ENET_EVENT_TYPE_RECEIVE && read_message(event.packet->data, event.packet->dataLength, &m))
                read_back += m.type == MessageType::REFUSE && m.reason == RefuseReason::NOT_GAME ? "refused: not this game" : "another message";
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            dropped = dropped || event.type == ENET_EVENT_TYPE_DISCONNECT;
        }
    }
    enet_host_destroy(stranger);
    EXPECT_TRUE(dropped) << "the host kept a peer that is not this game";
    EXPECT_EQ(host->state(), LinkState::WAITING);
    EXPECT_EQ(stray.take_received(), 0) << "the stray datagram was answered";
    return read_back;
}

// An enet peer that knocks, connects and says nothing: refused after GREETING_MS.
std::string silent_peer(NetLink *host)
{
    ENetHost *stranger = enet_host_create(nullptr, 1, 2, 0, 0);
    EXPECT_TRUE(knock_and_connect(stranger, host->port(), host));
    std::string read_back;
    long connected_at = -1, dropped_at = -1;
    Clock::time_point start = Clock::now();
    while (dropped_at < 0 && ms_since(start) < GREETING_MS + 2000) {
        host->poll(2);
        ENetEvent event;
        while (enet_host_service(stranger, &event, 2) > 0) {
            Message m;
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected_at = ms_since(start);
            if (event.type == ENET_EVENT_TYPE_RECEIVE && read_message(event.packet->data, event.packet->dataLength, &m))
                read_back += m.type == MessageType::REFUSE && m.reason == RefuseReason::NOT_GAME ? "refused: not this game" : "another message";
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                dropped_at = ms_since(start);
        }
    }
    enet_host_destroy(stranger);
    EXPECT_GE(connected_at, 0);
    EXPECT_GE(dropped_at, 0) << "the host kept a peer that never greeted";
    EXPECT_LE(dropped_at - connected_at, GREETING_MS + 300);
    return read_back;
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
        Refusal{"NotThisGame", not_this_game, "refused: not this game", "refused a peer at 127.0.0.1:"},
        Refusal{"ASilentPeer", silent_peer, "refused: not this game", "it did not greet as this game"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(NetLink, NobodyAnsweringIsTold)
{
    uint16_t port;
    {
        auto closed = make_host();   // a port free again once this host is gone
        port = closed->port();
    }
    Clock::time_point start = Clock::now();
    auto joiner = make_joiner(port);
    ASSERT_TRUE(poll_until(
        {joiner.get()}, [&] { return joiner->state() == LinkState::REFUSED; }, 8000));
    EXPECT_EQ(joiner->reason(), "no game answered at 127.0.0.1:" + std::to_string(port));
    EXPECT_LE(ms_since(start), 5000) << "the manual promises the line within 5 s";
}

// The silence thresholds, shortened to 4 s so that the test is brief: a pause well
// under it (a machine suspended) loses nothing; a silence past it is a lost peer on both sides.
TEST(NetLink, APauseUnderTheSilenceGoesOnAndASilencePastItIsALoss)
{
    const int limit = 4000;   // a pause of 2.4 s, plus up to a ping (1 s) before it, is under it
    auto host = make_host();
    host->set_silence_limit(limit);
    relay::UdpRelay wire(host->port(), {10, 0, 0, 0});
    std::unique_ptr<NetLink> joiner;
    greet_pair(&host, &joiner, wire.port());
    joiner->set_silence_limit(limit);
    wire.cut();
    poll_until({host.get(), joiner.get()}, [] { return false; }, limit * 6 / 10);
    wire.resume();
    host->send(start_message(5));
    Message m;
    ASSERT_TRUE(poll_until({host.get(), joiner.get()}, [&] { return joiner->next(&m); }, 1000));
    EXPECT_EQ(m.seed, 5u);
    poll_until({host.get(), joiner.get()}, [] { return false; }, limit * 6 / 10);
    EXPECT_EQ(host->state(), LinkState::READY) << host->reason();
    EXPECT_EQ(joiner->state(), LinkState::READY) << joiner->reason();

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
        limit + 3000);
    // The silence runs from the last datagram heard, up to a ping (1 s) before the cut.
    EXPECT_GE(host_saw, limit - 1100);
    EXPECT_LE(host_saw, limit + 500);
    EXPECT_GE(joiner_saw, limit - 1100);
    EXPECT_LE(joiner_saw, limit + 500);
    EXPECT_EQ(host->reason(), "lost the other player: nothing heard for 4 s");
}

// A stranger re-sending a knock and an attempt every 0.5 s for 3 s: from a forged
// address (it reads nothing back, so it has no cookie) the host sends back only the
// cookies, and to one that uses its cookie enet's answer too; either way no more
// bytes than came in that address's name.
TEST(NetLink, AStrangerGetsBackNoMoreThanItSent)
{
    auto host = make_host();
    for (bool with_cookie : {false, true}) {
        RawSocket stranger;
        long received = 0;
        for (int attempt = 0; attempt < 6; attempt++) {
            stranger.send_to(host->port(), knock());
            uint32_t cookie = 0;
            if (with_cookie) {
                poll_until({host.get()}, [&] { return stranger.take_cookie(&cookie); }, 500);
                received += COOKIE_BYTES;
            }
            stranger.send_to(host->port(), attempt_bytes(100 + attempt, cookie));
            poll_until({host.get()}, [&] { received += stranger.take_received(); return false; }, 500);
        }
        poll_until({host.get()}, [&] { received += stranger.take_received(); return false; }, 2000);
        EXPECT_LE(received, stranger.sent) << (with_cookie ? "with its cookie" : "forged");
        EXPECT_GT(received, with_cookie ? 6 * (long)COOKIE_BYTES : 0) << "the knocks, and an attempt with its cookie, are answered";
        ::testing::Test::RecordProperty(with_cookie ? "bytes_back_with_cookie" : "bytes_back_forged", (int)received);
        ::testing::Test::RecordProperty(with_cookie ? "bytes_sent_with_cookie" : "bytes_sent_forged", (int)stranger.sent);
    }
    EXPECT_EQ(host->strangers_dropped(), 6) << "the attempts without their cookie";
    auto joiner = make_joiner(host->port());
    EXPECT_TRUE(poll_until(
        {host.get(), joiner.get()}, [&] { return joiner->state() == LinkState::READY; }, 3000));
}

}   // namespace
