// Strangers cannot keep a game out of a host: while one of them floods the host, a
// real game joins it (as the other player, or as a spectator) through the tests'
// relay, at 0 and at 50 ms each way, within 2 s. Each flood runs in a thread of its
// own from loopback addresses only (127.0.0.x are all this machine's), bounded in
// count and in time, and starts half a second before the game comes.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "net/link.h"
#include "support/net_links.h"
#include "support/udp_relay.h"

namespace {

using namespace netlinks;

// No flood runs longer than this, whatever happens to the test.
const long FLOOD_MOST_MS = 4000;

// Sends the datagrams of `batch` from socket fd to 127.0.0.1:port in one call (a
// stranger's machine is another one: its own cost should not slow the host's here);
// returns how many went.
long send_batch(int fd, uint16_t port, std::vector<std::vector<uint8_t>> &batch)
{
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<iovec> pieces(batch.size());
    std::vector<mmsghdr> messages(batch.size());
    for (size_t i = 0; i < batch.size(); i++) {
        pieces[i] = {batch[i].data(), batch[i].size()};
        messages[i] = {};
        messages[i].msg_hdr.msg_name = &to;
        messages[i].msg_hdr.msg_namelen = sizeof to;
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int n = batch.empty() ? 0 : sendmmsg(fd, messages.data(), (unsigned)messages.size(), 0);
    return n > 0 ? n : 0;
}

// Sends `make(i)` from the sockets in turn to port, per_second a second in all (each
// millisecond's share at once), until stop, FLOOD_MOST_MS or `most` datagrams;
// returns the datagrams sent. What comes back is never read.
long flood(std::vector<std::unique_ptr<RawSocket>> &sockets, uint16_t port, long per_second, long most,
           const std::atomic<bool> &stop, const std::function<std::vector<uint8_t>(long)> &make)
{
    Clock::time_point start = Clock::now();
    long made = 0, sent = 0;
    for (long ms = 1; !stop && made < most && ms_since(start) < FLOOD_MOST_MS; ms++) {
        std::vector<std::vector<std::vector<uint8_t>>> batches(sockets.size());
        for (long due = std::min(most, per_second * ms / 1000); made < due; made++)
            batches[(size_t)made % sockets.size()].push_back(make(made));
        for (size_t s = 0; s < sockets.size(); s++)
            sent += send_batch(sockets[s]->fd, port, batches[s]);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
    }
    return sent;
}

// The joining game's own first datagram (its knock), 100,000 a second from `ports`
// ports of the game's own address.
long knock_flood(uint16_t port, const std::atomic<bool> &stop, int ports)
{
    std::vector<std::unique_ptr<RawSocket>> sockets;
    for (int i = 0; i < ports; i++)
        sockets.push_back(std::make_unique<RawSocket>());
    std::vector<uint8_t> first = knock();
    return flood(sockets, port, 100000, 250000, stop, [&](long) { return first; });
}

long knock_flood_one_port(uint16_t port, const std::atomic<bool> &stop)
{
    return knock_flood(port, stop, 1);
}

long knock_flood_64_ports(uint16_t port, const std::atomic<bool> &stop)
{
    return knock_flood(port, stop, 64);
}

// 3,000 knocked attempts a second from 64 addresses (127.0.0.2 to .65) forged by a
// stranger elsewhere: each knock is followed by an attempt, which cannot carry the
// cookie that went to the address's real owner.
long forged_attempts(uint16_t port, const std::atomic<bool> &stop)
{
    std::vector<std::unique_ptr<RawSocket>> sockets;
    for (int x = 2; x < 2 + 64; x++)
        sockets.push_back(std::make_unique<RawSocket>((uint8_t)x));
    std::mt19937 random(7);
    std::vector<uint8_t> k = knock();
    return flood(sockets, port, 2 * 3000, 2 * 3000 * 3, stop, [&](long i) {
        return i % 2 == 0 ? k : attempt_bytes((uint32_t)i, (uint32_t)random());
    });
}

// 30 enet clients from one address (127.0.0.2) that knock, connect with their cookies
// and never greet; each one let go, or not in within half a second, comes again at
// once. Returns the connections they made.
long silent_connections(uint16_t port, const std::atomic<bool> &stop)
{
    struct Client {
        ENetHost *host;
        ENetPeer *peer = nullptr;
        Clock::time_point since;
    };
    std::vector<Client> clients;
    ENetAddress from = {0, 0};
    enet_address_set_host(&from, "127.0.0.2");
    for (int i = 0; i < 30; i++)
        clients.push_back({enet_host_create(&from, 1, 2, 0, 0), nullptr, Clock::now()});
    long connected = 0;
    Clock::time_point start = Clock::now();
    while (!stop && ms_since(start) < FLOOD_MOST_MS) {
        for (Client &c : clients) {
            if (stop)
                break;
            if (!c.peer || (c.peer->state != ENET_PEER_STATE_CONNECTED && ms_since(c.since) > 500)) {
                if (c.peer)
                    enet_peer_reset(c.peer);
                c.peer = knock_and_connect(c.host, port, nullptr);
                c.since = Clock::now();
            }
            ENetEvent event;
            while (enet_host_service(c.host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    connected++;
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
                if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                    c.peer = nullptr;   // let go: again at once
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (Client &c : clients)
        enet_host_destroy(c.host);
    return connected;
}

struct Attack {
    const char *name;
    long (*run)(uint16_t port, const std::atomic<bool> &stop);   // what it sent or made
    long ahead_ms;   // how long it runs before the game comes
};

// The silent connections come ahead by more than GREETING_MS: the first are turned
// away and come again.
const Attack ATTACKS[] = {
    {"KnockFloodFromOnePort", knock_flood_one_port, 500},
    {"KnockFloodFrom64Ports", knock_flood_64_ports, 500},
    {"ForgedKnockedAttemptsFrom64Addresses", forged_attempts, 500},
    {"SilentConnectionsFromOneAddress", silent_connections, GREETING_MS + 500},
};

void PrintTo(const Attack &a, std::ostream *os) { *os << a.name; }

// While it lives, this thread and the threads it starts (the relay's, the stranger's)
// come before the rest of a shared machine (as root; elsewhere nothing changes): the
// host here stands for a program on a machine of its own, not one among a dozen builds.
struct Foreground {
    int was = getpriority(PRIO_PROCESS, 0);
    Foreground() { setpriority(PRIO_PROCESS, 0, -10); }
    ~Foreground() { setpriority(PRIO_PROCESS, 0, was); }
};

using Case = std::tuple<Attack, bool, int>;   // the attack, a spectator (or a player), ms each way

class Strangers : public ::testing::TestWithParam<Case> {};

TEST_P(Strangers, KeepNoGameOut)
{
    const Attack &attack = std::get<0>(GetParam());
    const bool spectator = std::get<1>(GetParam());
    const int delay_ms = std::get<2>(GetParam());
    Foreground first;
    auto host = make_host();
    relay::UdpRelay wire(host->port(), {delay_ms, 0, 0, 0});
    std::atomic<bool> stop{false};
    long attacked = 0;
    std::thread stranger([&] { attacked = attack.run(host->port(), stop); });
    Clock::time_point began = Clock::now();
    poll_until({host.get()}, [] { return false; }, attack.ahead_ms);   // the stranger comes first
    std::string error;
    std::unique_ptr<NetLink> game = spectator ? NetLink::watch("127.0.0.1", wire.port(), VERSION, &error)
                                              : NetLink::join("127.0.0.1", wire.port(), VERSION, &error);
    ASSERT_TRUE(game) << error;
    // The host is serviced as its own program would be: the game, another program
    // elsewhere, never holds it up.
    Clock::time_point start = Clock::now();
    bool in = false;
    while (!in && ms_since(start) <= 2000) {
        host->poll(1);
        game->poll(0);
        in = game->state() == LinkState::READY && (spectator ? host->spectators() == 1 : host->state() == LinkState::READY);
    }
    long joined_ms = ms_since(start);
    stop = true;
    stranger.join();
    long lasted_ms = ms_since(began);
    EXPECT_TRUE(in) << "not in within 2 s: " << game->reason();
    EXPECT_GT(attacked, 0) << "the stranger did nothing";
    std::string line;
    int lines = 0;
    while (host->next_notice(&line))
        lines++;
    EXPECT_LE(lines, lasted_ms / 1000 + 1) << "the host's lines about strangers, over " << lasted_ms << " ms";
    ::testing::Test::RecordProperty("joined_ms", (int)joined_ms);
    ::testing::Test::RecordProperty("attack_count", (int)attacked);
    ::testing::Test::RecordProperty("attack_ms", (int)lasted_ms);
    ::testing::Test::RecordProperty("strangers_dropped", (int)host->strangers_dropped());
    ::testing::Test::RecordProperty("host_lines", lines);
    ::testing::Test::RecordProperty("knocks_answered", (int)host->knocks_answered());
}

std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Spectator_" : "_Player_") +
           std::to_string(std::get<2>(info.param)) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Lockout, Strangers,
                         ::testing::Combine(::testing::ValuesIn(ATTACKS), ::testing::Bool(), ::testing::Values(0, 50)),
                         case_name);

}   // namespace
