// How a game finds the games hosting on its own network: one datagram pair.
//
// A finding game broadcasts an ASK (ASK_BYTES: "QBPF", the format, the game's name, zeros) to a
// host's port; a host answers from that same port (its enet intercept takes the ask
// before enet does) with an ANSWER: "QBPA", the format, the game's name, its version,
// its machine name and whether it still has room. The ask is larger than the answer
// and a host answers one address at most ANSWERS_PER_SECOND times a second, so an
// address forged by someone else gets back less than was sent in its name.
//
// Every field of an answer is checked before use: its size, its magic, the format,
// the game's name, a version and a machine name of printable characters ended by a
// NUL inside their fields, a room flag of 0 or 1. A name or a version keeps only the
// characters a machine's name or a version is made of (letters, digits, '.', '-',
// '_', '+', '~'), every other becomes '?': no name can pose as an address and its
// port, nor as the list's own words. A pure unit with no socket: the
// link answers, net/finder asks; tested directly and by a fuzz target.
#ifndef NET_DISCOVERY_H
#define NET_DISCOVERY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fields' sizes, NUL padding included.
const size_t GAME_NAME_BYTES = 16;
const size_t ANSWER_VERSION_BYTES = 16;
const size_t MACHINE_NAME_BYTES = 32;
// The answer: magic, format, name, version, machine, room.
const size_t ANSWER_BYTES = 4 + 1 + GAME_NAME_BYTES + ANSWER_VERSION_BYTES + MACHINE_NAME_BYTES + 1;
// The ask, larger than the answer.
const size_t ASK_BYTES = 96;
static_assert(ASK_BYTES > ANSWER_BYTES, "an answer is never larger than its ask");
// The format of the pair this game speaks.
const uint8_t DISCOVERY_FORMAT = 1;
// The game's name in both.
extern const char *const DISCOVERY_GAME;

// Answers one address gets in a second, at most.
const int ANSWERS_PER_SECOND = 3;
// Askers remembered at once, in a fixed ring.
const int ASKERS_KEPT = 32;

// What a host says of itself.
struct Answer {
    std::string version;   // the game's version ("1.0.0")
    std::string machine;   // the host's machine name
    bool room = true;      // no second player yet
};

// The bytes of an ask.
std::vector<uint8_t> ask_bytes(void);
// True when data is an ask of this game.
bool is_ask(const uint8_t *data, size_t size);

// The bytes of an answer; the version and the machine name are cut to their fields
// and every unprintable character becomes '?'.
std::vector<uint8_t> answer_bytes(const Answer &answer);
// Reads an answer; false, *answer untouched, unless every field is well formed.
bool read_answer(const uint8_t *data, size_t size, Answer *answer);

// How often each asker was answered: a host asks it before each answer.
class AnswerLimit {
public:
    // True when host may be answered at now (milliseconds), and counts the answer.
    bool allow(uint32_t host, uint32_t now);

private:
    struct Asker {
        uint32_t host = 0;
        uint32_t since = 0;   // the start of its second
        int answers = 0;      // answers in that second; 0: a free place
    };
    Asker askers_[ASKERS_KEPT];
    int next_ = 0;
};

// A hosting game as a finding game lists it: the address its answer came from.
struct FoundGame {
    uint32_t host = 0;   // enet's order (network bytes)
    uint16_t port = 0;
    Answer answer;
    uint32_t heard_at = 0;   // its last answer (milliseconds)
};

// A game stops being listed when it has not answered for this long.
const uint32_t FORGET_FOUND_MS = 3500;
// Games listed at once, at most.
const size_t FOUND_KEPT = 32;
// Games listed from one address (its ports), at most.
const size_t FOUND_PER_HOST = 4;

// Notes an answer from host:port at now: a row updated, or a new row at the end.
// A full list, or an address at its FOUND_PER_HOST, makes room: the row heard
// longest ago of the address with the most rows gives way. A game that is the only
// one of its address gives way only when every row is the only one of its address:
// answers forged from at most FOUND_KEPT - 2 addresses, however many, never push
// it out.
void note_answer(std::vector<FoundGame> *found, uint32_t host, uint16_t port, const Answer &answer, uint32_t now);
// Removes the rows silent for over FORGET_FOUND_MS at now.
void forget_silent(std::vector<FoundGame> *found, uint32_t now);

#endif
