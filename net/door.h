// The host's door: which raw datagrams from strangers may reach enet.
//
// A datagram that opens a connection (enet's peer id 0xFFF) costs the host a peer
// slot and an answer, and its source address may be forged. So a game that joins
// first knocks: one KNOCK_BYTES datagram, "QBPK" and zeros, from the port it
// connects from. The host answers each knock with a cookie (COOKIE_BYTES, far less
// than the knock) and remembers nothing: the cookie is a keyed hash of the knock's
// address and port and of the time, under a secret drawn at random for each run.
// The joining game carries it in its connection attempt (enet's connect data); an
// attempt whose cookie is not the one its own address and port would get (now, or in
// the COOKIE_EPOCH_MS before) is dropped unanswered. Only who receives at an address
// learns its cookie, so a forged address can neither take a slot nor be answered
// with more than it was sent; a flood of knocks fills nothing.
//
// A knock repeated from one address and port within KNOCK_REPEAT_MS of its answer is
// not answered again (KnockEcho): the answer went there already, and a flood of one
// knock costs the host its reading, not as many answers.
//
// The host's lines about strangers go through a LineLimit: at most one a second,
// with the count of those held back.
//
// Pure units on enet's clock, with no socket: the link asks the door about each
// datagram its host receives (enet's intercept); tested directly and over 127.0.0.1.
#ifndef NET_DOOR_H
#define NET_DOOR_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// The size of a knock, more than what the host sends back to it or to one attempt
// (a cookie of 8 bytes; enet's answer, 56 bytes, and its one repeat of 48).
const size_t KNOCK_BYTES = 128;
// The size of the host's answer to a knock: "QBPC" and the cookie.
const size_t COOKIE_BYTES = 8;
// A cookie is good in its epoch and the next: 5 to 10 s, more than a joining game
// spends on its attempt.
const uint32_t COOKIE_EPOCH_MS = 5000;

// What the host does with one raw datagram.
enum class DoorVerdict { ENET,        // enet's own traffic, or an attempt with its cookie
                         KNOCK,       // a knock: answer it with its cookie (enet never sees it)
                         DROPPED };   // an attempt without its cookie: no answer

// The bytes of a knock.
void knock_bytes(uint8_t out[KNOCK_BYTES]);
// The bytes of the answer carrying cookie.
void cookie_bytes(uint32_t cookie, uint8_t out[COOKIE_BYTES]);
// True, with *cookie, when data is the host's answer to a knock.
bool read_cookie(const uint8_t *data, size_t size, uint32_t *cookie);
// True when data is a datagram opening an enet connection (enet's peer id 0xFFF).
bool opens_connection(const uint8_t *data, size_t size);
// True, with *data_field, when bytes are exactly one enet connection attempt as enet
// writes it (its header with the sent time, one CONNECT command) and nothing more.
bool read_attempt(const uint8_t *bytes, size_t size, uint32_t *data_field);

class Door {
public:
    // A door with a secret of its own, drawn at random.
    Door();
    // A door with the secret given (the tests').
    Door(uint64_t key0, uint64_t key1);
    // Judges a datagram from host:port at now (enet's milliseconds).
    DoorVerdict judge(uint32_t host, uint16_t port, const uint8_t *data, size_t size, uint32_t now) const;
    // The cookie of host:port at now.
    uint32_t cookie(uint32_t host, uint16_t port, uint32_t now) const;

private:
    uint32_t cookie_of_epoch(uint32_t host, uint16_t port, uint32_t epoch) const;

    uint64_t key_[2];
};

// How long a knock's answer stands for its address and port: less than a joining
// game's knocks are apart, so its own next knock is always answered.
const uint32_t KNOCK_REPEAT_MS = 100;

// The knocks answered lately, in a small fixed table: a knock from many addresses
// only pushes others out, and those are then answered again.
class KnockEcho {
public:
    // True when a knock from host:port at now is to be answered (noted as answered).
    bool answer(uint32_t host, uint16_t port, uint32_t now);

private:
    struct Answered {
        uint32_t host = 0, at = 0;
        uint16_t port = 0;
        bool used = false;
    };
    static const int KNOCK_ECHO_SETS_BITS = 8;   // 256 sets of two
    Answered table_[2 << KNOCK_ECHO_SETS_BITS];
};

// Lines about strangers, said at most once every LINE_EVERY_MS: one in a quiet while
// at once; those that come sooner are held and said together as their count and the
// last of them.
class LineLimit {
public:
    static const uint32_t LINE_EVERY_MS = 1000;
    // A line about a stranger at now; what is to be said goes to out.
    void say(const std::string &line, uint32_t now, std::deque<std::string> *out);
    // Says what is held, once LINE_EVERY_MS has passed since the last line.
    void flush(uint32_t now, std::deque<std::string> *out);

private:
    bool said_ = false;
    uint32_t said_at_ = 0;
    long held_ = 0;
    std::string last_;
};

#endif
