// Lockstep: two games run the same input steps with both players' records.
//
// Each game samples its own player's record once a step and sends it ahead of
// the step that uses it, the input delay later (INPUT_DELAY_STEPS on a short link,
// more on a long one, the same in both games); a step runs only when the other
// game's record for it is in. The first delay steps use empty records on both sides.
// The delay may change during play: both games name the step from which it moves,
// one step a step, to the new delay, so that a game samples two records at once (a
// longer delay) or none (a shorter) for a few steps. Which records the steps use
// never depends on it, only when they are sampled, so the two traces stay the same
// even when one game learns of a change late.
// Records go out in INPUTS batches over an unreliable channel: a batch repeats every
// record the other side has not acknowledged, so a lost, late, doubled or reordered
// datagram costs nothing but the wait for the next. With the records goes each
// game's newest checksum of its state (one a stage tick); the first tick whose
// checksums differ is a desync.
//
// Memory is fixed whatever the other side sends: the other game's records are taken
// only for steps below the window's end, this game's record count plus the longest
// delay + 1. That is as far as a game in step can be, whatever the delay and however
// late a change of it arrives: it samples its records at most the delay beyond the
// first step it lacks this game's record of (sample_until), even when the step it is
// asked for lies further on (steps are asked only when a callback is due), so
// anything further cannot come from it and is dropped and counted. Both games'
// records live in rings of ring_steps() slots, enough for the step running, the
// records sent and not yet acknowledged and the window ahead.
//
// A pure unit with no clock and no network: the game's network play feeds it,
// and the tests join two of them by an in-memory link.
#ifndef NET_LOCKSTEP_H
#define NET_LOCKSTEP_H

#include <cstdint>
#include <map>
#include <vector>

#include "net/message.h"

// The delay between sampling a record and using it on a short link: one character
// update. A longer link has a longer one, agreed at the start (net/input_delay).
const int INPUT_DELAY_STEPS = MIN_DELAY_STEPS;

class Lockstep {
public:
    explicit Lockstep(int delay_steps = INPUT_DELAY_STEPS);

    // This game's record sampled now, for the next step not yet given one
    // (the first call gives step delay_steps).
    void push_local(uint16_t record);
    // The records this game has once it has sampled at step: up to the delay beyond
    // step, but never beyond the delay past the first step whose record from the other
    // game is missing (a step asked beyond it waits, and samples as the records come).
    uint32_t sample_until(uint32_t step) const;

    // True when both records of step are in.
    bool ready(uint32_t step) const;
    // This game's record and the other's for step (ready(step) must hold, and step
    // be at most delay_steps + 1 behind the newest local record).
    uint16_t local(uint32_t step) const { return local_[step % local_.size()]; }
    uint16_t remote(uint32_t step) const { return remote_[step % remote_.size()]; }

    // The batch to send now: the records not yet acknowledged (at most
    // MAX_RECORDS, oldest first) and the newest checksum of this game (after a
    // desync, the checksum of the tick where the games parted).
    InputBatch outgoing(void) const;

    // Takes the other game's batch. False when it cannot come from a game in
    // step with this one (a gap, an ack of records never sent, a checksum far
    // ahead): the caller drops it and counts it.
    bool receive(const InputBatch &batch);
    // Why receive would refuse batch ("a gap before step 12", ...), or nullptr.
    const char *refusal(const InputBatch &batch) const;

    // This game's checksum of its state after a stage tick.
    void local_checksum(uint32_t tick, uint32_t checksum);
    // The first stage tick whose two checksums differ, or -1.
    long desync_tick(void) const { return desync_tick_; }

    // The delay moves from step `from` on, one step a step, to delay_steps (in range).
    // False, and nothing changes, for a change from before the last one's step.
    bool change_delay(uint32_t from, int delay_steps);
    // The steps between sampling a record and using it, at step.
    uint32_t delay_at(uint32_t step) const;
    // The delay the game starts with, and the one the last change moves to.
    uint32_t start_delay(void) const { return start_; }
    uint32_t delay_wanted(void) const { return to_; }
    // The step from which the last change moves the delay, and the step it is done.
    uint32_t change_from(void) const { return from_; }
    uint32_t change_done(void) const;
    // Steps this game has a record for, and steps of the other's records in.
    uint32_t local_steps(void) const { return local_count_; }
    uint32_t remote_steps(void) const { return remote_count_; }
    // The first step whose record from the other game is not taken (the window's end).
    uint32_t window_end(void) const { return local_count_ + MAX_DELAY_STEPS + 1; }
    // The slots of each ring of records: fixed at construction.
    uint32_t ring_steps(void) const { return (uint32_t)remote_.size(); }
    // The other game's records dropped for lying beyond the window.
    long dropped_records(void) const { return dropped_records_; }

private:
    // Compares the two checksums of tick when both are known.
    void compare(uint32_t tick);

    uint32_t start_;                 // the delay both games started with
    uint32_t before_;                // the delay before the last change's step
    uint32_t from_ = 0;              // the last change's step
    uint32_t to_;                    // the delay it moves to
    std::vector<uint16_t> local_;    // ring of this game's newest records, by step
    std::vector<uint16_t> remote_;   // ring of the other's newest records
    uint32_t local_count_;           // steps this game has a record for
    uint32_t remote_count_;          // steps of the other's records in (every one below)
    uint32_t acked_;                 // the other holds this game's records below this
    long dropped_records_ = 0;
    std::map<uint32_t, uint32_t> local_sums_, remote_sums_;
    long desync_tick_ = -1;
};

#endif
