// The host's door: which raw datagrams from strangers may reach enet.
//
// A datagram that opens a connection (enet's peer id 0xFFF) costs the host a peer
// slot and an answer, and its source address may be forged. So a game that joins
// first knocks: one KNOCK_BYTES datagram, "QBPK" and zeros, from the port it
// connects from. Each knock lets one connection attempt from that address through
// within KNOCK_VALID_MS; attempts without one are dropped unanswered. What the host
// sends to an attempt it lets through (enet's answer, 56 bytes, and its one repeat
// of 48 bytes before the host forgets the attempt) is less than the knock alone: a
// forged address gets back less than was sent in its name. Knocks are kept in a
// fixed ring.
//
// A pure unit on enet's clock, with no socket: the link asks it about each datagram
// its host receives (enet's intercept); tested directly and over 127.0.0.1.
#ifndef NET_DOOR_H
#define NET_DOOR_H

#include <cstddef>
#include <cstdint>

// The size of a knock, larger than what the host sends to one attempt (104 bytes).
const size_t KNOCK_BYTES = 128;
// How long a knock lets an attempt through: more than a joining game's knocks are apart.
const uint32_t KNOCK_VALID_MS = 2000;
// Knocks remembered at once.
const int KNOCKS_KEPT = 32;

// What the host does with one raw datagram.
enum class DoorVerdict { ENET,        // enet's own traffic, or an attempt let through
                         KNOCK,       // a knock, noted: enet never sees it
                         DROPPED };   // an attempt that did not knock: no answer

// The bytes of a knock.
void knock_bytes(uint8_t out[KNOCK_BYTES]);
// True when data is a datagram opening an enet connection (enet's peer id 0xFFF).
bool opens_connection(const uint8_t *data, size_t size);

class Door {
public:
    // Judges a datagram from host:port at now (enet's milliseconds).
    DoorVerdict judge(uint32_t host, uint16_t port, const uint8_t *data, size_t size, uint32_t now);
    // Attempts dropped for coming without a knock.
    long dropped(void) const { return dropped_; }

private:
    struct Knock {
        uint32_t host = 0;
        uint16_t port = 0;
        uint32_t at = 0;
        bool used = true;
    };
    Knock knocks_[KNOCKS_KEPT];
    int next_ = 0;
    long dropped_ = 0;
};

#endif
