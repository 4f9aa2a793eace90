// Links between two games on 127.0.0.1 for the network tests, in real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"

namespace netlinks {

using Clock = std::chrono::steady_clock;
// The version both games of a test say.
extern const std::string VERSION;

// Milliseconds since t.
long ms_since(Clock::time_point t);

// Polls every link given until done() holds or deadline_ms pass; true if it held.
bool poll_until(std::initializer_list<NetLink *> links, const std::function<bool()> &done, long deadline_ms);

// A host on a free port of 127.0.0.1.
std::unique_ptr<NetLink> make_host(void);

// A game of the given version joining port on 127.0.0.1.
std::unique_ptr<NetLink> make_joiner(uint16_t port, const std::string &version = VERSION);

// A spectator's link, greeted by the host at port on 127.0.0.1 (the host's own
// link, when given, is polled meanwhile).
std::unique_ptr<NetLink> make_spectator(uint16_t port, NetLink *host = nullptr);

// A host and a joiner reaching it through port (the host's own, or a relay's), both
// greeted; the test fails when they are not within 5 s.
void greet_pair(std::unique_ptr<NetLink> *host, std::unique_ptr<NetLink> *joiner, uint16_t port);

// A UDP socket of the test's own on 127.0.0.x (a loopback address of its own for x
// from 2 to 254), that sends datagrams in any address's name and counts what comes back.
struct RawSocket {
    int fd;
    long sent = 0;

    explicit RawSocket(uint8_t x = 1);
    ~RawSocket();
    // Sends bytes to 127.0.0.1:port; false when the socket's buffer was full.
    bool send_to(uint16_t port, const std::vector<uint8_t> &bytes);
    // Bytes of every datagram waiting for this socket now.
    long take_received(void);
    // The cookie in the host's answer waiting for this socket, if any.
    bool take_cookie(uint32_t *cookie);
};

// The bytes of a knock, as a joining game sends it.
std::vector<uint8_t> knock(void);

// An enet datagram opening a connection, as any enet client sends it (52 bytes),
// carrying cookie as its data.
std::vector<uint8_t> attempt_bytes(uint32_t connect_id, uint32_t cookie);

// Knocks from client's socket at 127.0.0.1:port and connects with the host's cookie,
// polling host (when given) while it waits; nullptr when no cookie came within 1 s.
_ENetPeer *knock_and_connect(_ENetHost *client, uint16_t port, NetLink *host);

}   // namespace netlinks
