// The host's home router asked to forward the game's UDP port to this machine, on a
// thread of its own so that neither the screen nor the waiting ever waits for it:
// NAT-PMP first (a router answers it in milliseconds or not at all), then UPnP's
// internet gateway, found by a search of about 2 s. The mapping is leased for an hour
// and renewed at half its lease while hosting; where the outside port is taken,
// another is asked for. Every answer goes through net/router_answer's checks: a bad
// one is a line and no mapping. Closing takes the mapping back.
#ifndef NET_ROUTER_H
#define NET_ROUTER_H

#include <cstdint>
#include <memory>

#include "net/router_answer.h"

// The lease asked for, in seconds.
const uint32_t ROUTER_LEASE_S = 3600;

class RouterPort {
public:
    // Starts asking the router to forward UDP port to this machine for lease_s, renewed
    // at half of it.
    explicit RouterPort(uint16_t port, uint32_t lease_s = ROUTER_LEASE_S);
    // Takes the mapping back (see close).
    ~RouterPort();

    // What is known now.
    RouterReport report(void);
    // Stops asking and takes the mapping back, waiting at most wait_ms for the router;
    // a mapping made later than that is taken back by the thread itself. Any thread,
    // more than once.
    void close(int wait_ms = 1500);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

#endif
