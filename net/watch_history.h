// The players' confirmed records of a game of two machines, whole, as runs of steps
// on which both records stay the same: what a host keeps for its spectators and
// what a spectator plays. A run holds at most MAX_HISTORY_RUN steps, as one run of
// a HISTORY message does. A fight changes a record about seven times a second, so a
// five-minute game is a few thousand runs, some tens of kilobytes.
//
// Written by the host's network play at each step it runs (net/net_play), read by its
// link thread for the spectators (net/spectators) and filled by a spectator from the
// host's batches (net/watch_play). One thread at a time: the caller holds its lock.
#ifndef NET_WATCH_HISTORY_H
#define NET_WATCH_HISTORY_H

#include <cstdint>
#include <vector>

#include "net/message.h"

class WatchHistory {
public:
    // The records of the next steps (one, or count of them): player one's and player two's.
    void append(uint16_t one, uint16_t two, uint32_t count = 1);
    // Steps held: every step below this one.
    uint32_t steps(void) const { return steps_; }
    // Runs held (what the history costs).
    size_t runs(void) const { return runs_.size(); }

    // Runs from the one holding step a to the one holding step b (a <= b <= steps()).
    size_t runs_between(uint32_t a, uint32_t b) const;

    // The records of step (below steps()); false beyond.
    bool at(uint32_t step, uint16_t *one, uint16_t *two) const;

    // The batch that carries the steps from `from` on (below steps()): at most
    // MAX_HISTORY_RUNS runs, the first cut to begin at `from`; empty at the end. It
    // says the game's assist, as the host set it.
    HistoryBatch batch(uint32_t from, uint32_t seed) const;
    // Host: the game's assist for new players, said by every batch.
    void set_assist(bool on) { assist_ = on; }

    // Spectator: takes the steps of batch beyond those held. False (nothing taken)
    // when it leaves a gap, its records are not RECORD_BITS wide or it goes beyond
    // MAX_STEP: the caller drops it and counts it.
    bool take(const HistoryBatch &batch);

private:
    struct Run {
        uint32_t start;
        uint32_t steps;
        uint16_t one, two;
    };
    // The run holding step (below steps()).
    size_t run_of(uint32_t step) const;

    std::vector<Run> runs_;
    uint32_t steps_ = 0;
    bool assist_ = false;
};

#endif
