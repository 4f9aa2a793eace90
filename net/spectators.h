// The host's spectators: who watches, what each holds of the players' confirmed
// records, and what to send each now. A spectator that catches up (WATCH_ALONG_STEPS
// or more wait to be sent) is sent, every WATCH_SEND_EVERY_MS, up to WATCH_BATCHES
// batches of the steps beyond those sent, with at most WATCH_WINDOW_RUNS runs sent
// and not acknowledged; one that plays along is sent its new steps every
// WATCH_ALONG_EVERY_MS (about ten batches a second), or as soon as WATCH_ALONG_STEPS
// wait. When its acknowledgement stands still WATCH_RESEND_MS, what it lacks goes
// again from there. When it holds every step, an empty batch now and then (so it
// learns the seed, and that the host is there). Nothing ever waits on it.
// A spectator gives its place up when it does not keep up with what it was sent:
// every WATCH_STALL_MS / 2 it must hold every step sent to it by the look before,
// so a step sent goes unacknowledged for WATCH_STALL_MS at most (an acknowledgement
// that creeps on now and then is not enough); or when it says nothing (no WATCHED)
// for WATCH_SILENT_MS, in the host's menu as in a game.
//
// A pure unit on a clock given by the caller: the host's link (net/link) keeps one,
// and the tests drive it in virtual time.
#ifndef NET_SPECTATORS_H
#define NET_SPECTATORS_H

#include <cstdint>
#include <vector>

#include "net/watch_history.h"

// Most spectators one game takes besides its player.
const int MAX_SPECTATORS = 8;
// How often a spectator catching up is sent batches, and how many at most each
// time: on loopback a five-minute game's history reaches it in a fraction of a second.
const long WATCH_SEND_EVERY_MS = 20;
const int WATCH_BATCHES = 8;
const size_t WATCH_WINDOW_RUNS = 32 * MAX_HISTORY_RUNS;
const long WATCH_RESEND_MS = 250;
// How often a spectator playing along is sent its new steps, or how many waiting
// send them at once: well inside the steps it plays behind the players (PLAY_BEHIND_STEPS).
const long WATCH_ALONG_EVERY_MS = 100;
const uint32_t WATCH_ALONG_STEPS = 10;
// An empty batch this often when the spectator holds every step (waiting or
// paused games, and the seed before the first step).
const long WATCH_IDLE_EVERY_MS = 250;
// How long a step sent may go unacknowledged, and a spectator say nothing, before it
// gives its place up.
const long WATCH_STALL_MS = 3000;
const long WATCH_SILENT_MS = 3000;

// A spectator to drop, and why: silent, or not keeping up.
struct Lapse {
    const void *id;
    bool silent;
};

class Spectators {
public:
    // A new spectator (any id the caller chooses, e.g. its peer); false when
    // MAX_SPECTATORS watch already.
    bool add(const void *id, long now);
    // Forgets a spectator (it left, or was dropped).
    void remove(const void *id);
    bool has(const void *id) const;
    int count(void) const { return (int)book_.size(); }
    // True when a spectator lacks some of the steps confirmed.
    bool behind(uint32_t confirmed) const;

    // The spectator holds every step below ack (and is heard from); false (ignored)
    // for an ack beyond the steps confirmed.
    bool acknowledged(const void *id, uint32_t ack, uint32_t confirmed, long now);

    // The spectators to drop now (they are forgotten here).
    std::vector<Lapse> lapsed(uint32_t confirmed, long now);

    // The batches to send id now (none when its time has not come).
    std::vector<HistoryBatch> due(const void *id, const WatchHistory &history, uint32_t seed, long now);

private:
    struct Watcher {
        const void *id;
        uint32_t acked;
        uint32_t sent;   // steps sent below this
        long resent_at;  // when what it lacks last went again
        long moved_at;   // when acked last moved (or the spectator came)
        long heard_at;   // when it last said how far it holds (or came)
        uint32_t most_sent;   // steps ever sent below this
        uint32_t owed;        // steps it must hold at the next look
        long looked_at;       // when it was last looked at
        long sent_at;    // when batches last went, -1 never
        long idle_at;    // when an empty batch last went, -1 never
    };
    Watcher *find(const void *id);
    // True when w's time has come, with steps confirmed: at the catch-up's pace or at
    // the playing along's.
    static bool time_to_send(const Watcher &w, uint32_t steps, long now);

    std::vector<Watcher> book_;
};

#endif
