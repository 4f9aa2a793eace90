// What two games say to each other over the network, and the one reader of it.
//
// Every datagram holds one message; every field is little-endian and of fixed size:
//   HELLO    type, magic (4), version (16, NUL-padded printable text)
//   REFUSE   type, reason (1), the refuser's version (16)
//   START    type, seed (4), input delay in steps (1, MIN_DELAY_STEPS to MAX_DELAY_STEPS),
//            the assist for new players (1: 0 off, 1 on), the host's for both games
//   INPUTS   type, ack (4), first step (4), runs (1), each run (2): its steps
//            less one (the top 5 bits) and their record (the low 11), a run's
//            record unlike the one before unless that run has MAX_RUN steps, up
//            to MAX_RECORDS steps in all;
//            has checksum (1), and only when it has: stage tick (4), checksum (4)
//   QUIT     type
//   WATCH    type, magic (4), version (16): a spectator's greeting
//   HISTORY  type, seed (4), assist (1: 0 off, 1 on), first step (4), runs (1, at most MAX_HISTORY_RUNS),
//            each run: its steps less one (2), player one's record (2), player
//            two's (2), a run's pair of records unlike the one before unless that
//            run has MAX_HISTORY_RUN steps: the players' confirmed records, host to spectator
//   WATCHED  type, ack (4): the spectator holds every step below ack
//   DELAY    type, step (4), input delay in steps (1, MIN_DELAY_STEPS to MAX_DELAY_STEPS):
//            from that step on, the delay moves to this one (host to joiner)
// A record is one player's held actions and the game's own keys at one input step
// (RECORD_BITS bits). A player's keys stay as they are for many steps, so a batch
// costs a few bytes a change, not two a step. read_message accepts a datagram only when its size and every
// field are in range; anything else is garbage for the caller to drop and count.
// Written and read by net/link (and by the lockstep tests); fuzzed by tests/fuzz.
#ifndef NET_MESSAGE_H
#define NET_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "QBPW": the first four bytes of every greeting of this game.
const uint32_t NET_MAGIC = 0x57504251;
// Room for the game's version in a greeting.
const int VERSION_BYTES = 16;
// Most records one INPUTS message carries: the records of a round trip and a batch's
// interval on the longest link the delay covers.
const int MAX_RECORDS = 128;
// The input delay two games may agree, in 10 ms steps: one character update, up to
// a link of about 400 ms each way.
const int MIN_DELAY_STEPS = 10;
const int MAX_DELAY_STEPS = 60;
// The bits of a record that may be set.
const int RECORD_BITS = 11;
// Most steps one run of equal records holds on the wire (the 5 bits above a record).
const int MAX_RUN = 1 << (16 - RECORD_BITS);
// Steps and stage ticks stay below this (far beyond any game: 2^31 steps of 10 ms).
const uint32_t MAX_STEP = 0x7fffffffu;

enum class MessageType : uint8_t { HELLO = 1,
                                   REFUSE = 2,
                                   START = 3,
                                   INPUTS = 4,
                                   QUIT = 5,
                                   WATCH = 6,
                                   HISTORY = 7,
                                   WATCHED = 8,
                                   DELAY = 9 };

// Why a host turns a player away.
enum class RefuseReason : uint8_t { VERSION = 1,      // another version of the game
                                    FULL = 2,         // a game has its two players already
                                    NOT_GAME = 3,     // the greeting is not this game's
                                    BEHIND = 4 };     // a spectator fell too far behind the game

// The records one peer sends: its own from step `first` on, what it holds of the
// other's (every step below `ack`), and its newest checksum of the game's state.
struct InputBatch {
    uint32_t ack = 0;
    uint32_t first = 0;
    uint8_t count = 0;
    uint16_t records[MAX_RECORDS] = {};
    bool has_checksum = false;
    uint32_t tick = 0;
    uint32_t checksum = 0;
};

// Most runs one HISTORY message carries, and most steps one run holds.
const int MAX_HISTORY_RUNS = 64;
const int MAX_HISTORY_RUN = 1 << 16;

// One run of steps on which both players' records stay the same.
struct HistoryRun {
    uint32_t steps = 0;
    uint16_t one = 0, two = 0;
};

// The players' confirmed records the host sends a spectator: runs from step `first`.
struct HistoryBatch {
    uint32_t seed = 0;
    bool assist = false;   // the game has the assist for new players
    uint32_t first = 0;
    uint8_t count = 0;
    HistoryRun runs[MAX_HISTORY_RUNS] = {};
};

struct Message {
    MessageType type = MessageType::QUIT;
    std::string version;                            // HELLO, REFUSE
    RefuseReason reason = RefuseReason::NOT_GAME;   // REFUSE
    uint32_t seed = 0;                              // START
    uint8_t delay_steps = MIN_DELAY_STEPS;          // START, DELAY
    bool assist = false;                            // START: the assist for new players
    uint32_t step = 0;                              // DELAY
    InputBatch inputs;                              // INPUTS
    HistoryBatch history;                           // HISTORY
    uint32_t ack = 0;                               // WATCHED
};

// The message as bytes, ready to send. Written only from well-formed messages.
std::vector<uint8_t> write_message(const Message &message);

// Reads one datagram; false (and *message untouched) when it is not exactly one
// well-formed message of this game.
bool read_message(const uint8_t *data, size_t size, Message *message);

// Messages that say only their kind.
Message hello_message(const std::string &version);
Message refuse_message(RefuseReason reason, const std::string &version);
Message start_message(uint32_t seed, int delay_steps = MIN_DELAY_STEPS, bool assist = false);
Message quit_message(void);
Message watch_message(const std::string &version);
Message watched_message(uint32_t ack);
Message delay_message(uint32_t step, int delay_steps);

#endif
