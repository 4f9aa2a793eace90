// What the host makes of its home router's answers: the outside address it reports
// (public, private, shared or none), the checks every answer passes before it is
// believed, and the words the host's screen and standard error say of it. Nothing
// here talks to the network (net/router does); every reader is a table test's and
// a fuzz target's.
#ifndef NET_ROUTER_ANSWER_H
#define NET_ROUTER_ANSWER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a router's outside address says about reaching this machine from outside.
enum class OutsideKind { PUBLIC,    // the internet's: a friend outside reaches it
                         PRIVATE,   // 10/8, 172.16/12, 192.168/16: a router behind another
                         SHARED,    // 100.64/10: the provider's shared address
                         NONE };    // no address at all (0/8, loopback, link-local, multicast, 240/4)

// The kind of an IPv4 address (host order) as a router's outside address.
OutsideKind outside_kind(uint32_t address);

// Reads a dotted quad ("1.2.3.4": four numbers 0-255, no leading zeros, nothing else)
// from a buffer of size bytes that holds a NUL within it; false otherwise.
bool read_dotted_quad(const char *text, size_t size, uint32_t *address);

// The dotted quad of address (host order).
std::string dotted_quad(uint32_t address);

// Reads a port 1-65535 (digits, no leading zero) from a router's decimal text (a buffer of size bytes with a NUL in it).
bool read_router_port(const char *text, size_t size, uint16_t *port);

// A NAT-PMP answer to a request to map a UDP port, as the library hands it over.
struct NatPmpMapping {
    int type = 0;                  // the library's response type (1: a UDP mapping)
    unsigned result = 0;           // the router's result code (0: done)
    uint16_t private_port = 0;     // the port on this machine it maps to
    uint16_t public_port = 0;      // the outside port it opened
    uint32_t lifetime_s = 0;       // the lease it granted, in seconds
};

// The longest lease believed: a router granting more is renewed as if it said this.
const uint32_t LONGEST_LEASE_S = 86400;

// Checks a NAT-PMP mapping answer to a request for private_port: "" when it can be
// used (*lease_s then the lease, clipped to LONGEST_LEASE_S), else what is wrong.
std::string check_natpmp_mapping(const NatPmpMapping &answer, uint16_t private_port, uint32_t *lease_s);

// How asking the router stands.
enum class RouterState { OFF,       // the player turned it off: nothing is sent
                         ASKING,    // asking now
                         OPEN,      // the router forwards the port
                         NO_ROUTER, // nothing answered
                         FAILED };  // a router answered, but no mapping came of it

// What the host knows of its router now.
struct RouterReport {
    RouterState state = RouterState::OFF;
    uint16_t game_port = 0;     // the port this machine hosts on
    uint32_t outside = 0;       // OPEN: the router's outside address (host order)
    uint16_t outside_port = 0;  // OPEN: the port opened on it
    std::string by;             // OPEN: "NAT-PMP" or "UPnP"
    std::string why;            // FAILED: what went wrong, one line
};

// The lines the host's screen shows for report (none while OFF).
std::vector<std::string> router_words(const RouterReport &report);

// The one line standard error says once the asking is over ("" while OFF or ASKING).
std::string router_line(const RouterReport &report);

#endif
