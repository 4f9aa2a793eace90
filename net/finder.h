// The finding side of discovery: a UDP socket with broadcast on that asks on the
// local IPv4 network (255.255.255.255) every FIND_EVERY_MS and keeps the list of the
// games that answer current. Used by the network screen.
#ifndef NET_FINDER_H
#define NET_FINDER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "net/discovery.h"

// How often a finder asks.
const uint32_t FIND_EVERY_MS = 1000;

class Finder {
public:
    // A finder asking for games on port of every machine of the local network (or of
    // the one machine at to, enet's order, for tests on 127.0.0.1); nullptr when no
    // socket can be had.
    static std::unique_ptr<Finder> open(uint16_t port, uint32_t to = 0xFFFFFFFFu);
    ~Finder();

    // Asks when FIND_EVERY_MS has passed since the last ask, takes every answer that
    // came and forgets the games that stopped answering. Never waits.
    void poll(void);
    // The games listed, in the order they were first found.
    const std::vector<FoundGame> &games(void) const { return games_; }
    // True while the last ask could not be sent (no network to send it on).
    bool no_network(void) const { return no_network_; }
    // Datagrams dropped for not reading as an answer.
    long dropped(void) const { return dropped_; }
    // The port answers come to; 0 when it cannot be told.
    uint16_t local_port(void) const;

private:
    Finder(int socket, uint16_t port, uint32_t to) : socket_(socket), port_(port), to_(to) {}
    void ask(uint32_t now);
    void take_answers(uint32_t now);

    int socket_;
    uint16_t port_;
    uint32_t to_;
    uint32_t asked_at_ = 0;
    bool asked_ = false;
    bool no_network_ = false;
    long dropped_ = 0;
    std::vector<FoundGame> games_;
};

#endif
