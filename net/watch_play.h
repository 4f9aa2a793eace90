// A spectator's side of a game of two machines: a thread of its own keeps the link
// to the host serviced, takes the players' confirmed records the host sends into a
// history (net/watch_history) and acknowledges what it holds as it comes (see
// watched_due). The game reads each step's two records here. A batch that
// leaves a gap is dropped (what is missing comes again); one that cannot belong to
// the game (another seed, records too wide) is out of place: dropped, counted and
// the first said (NetLink::out_of_place).
//
// Main owns it; the timer thread asks for steps; all of it is shared under the lock
// of its link's thread (net/link_thread).
#ifndef NET_WATCH_PLAY_H
#define NET_WATCH_PLAY_H

#include <cstdint>
#include <memory>
#include <string>

#include "net/link.h"
#include "net/link_thread.h"
#include "net/watch_history.h"

// How often a spectator tells the host how far it holds the game: within
// WATCHED_EVERY_MS of taking new steps (every 20 ms while it catches up, once a batch
// while it plays along, about ten times a second), and every WATCHED_IDLE_EVERY_MS
// when nothing new came (a paused game, or one not begun: a spectator the host does
// not hear from gives its place up; a lost acknowledgement is made good).
const long WATCHED_EVERY_MS = 20;
const long WATCHED_IDLE_EVERY_MS = 200;

// True when a spectator that last told the host how far it holds since_ms ago, and
// holds moved steps beyond what it told, tells it now.
bool watched_due(long since_ms, uint32_t moved);

class WatchPlay {
public:
    // Takes over a greeted spectator's link and starts the thread.
    explicit WatchPlay(std::unique_ptr<NetLink> link);
    // Says goodbye to the host (when it is still there) and stops the thread.
    ~WatchPlay();

    // True, with the game's seed and assist, once the host sent the first records
    // (or word that the game has begun).
    bool started(uint32_t *seed, bool *assist = nullptr);
    // The players' records of step, player one's and two's; false while not in.
    bool step(uint32_t step, uint16_t *one, uint16_t *two);
    // Steps held: every step below this one.
    uint32_t confirmed(void);
    // True, with its line, once the link to the host ended (the players' game ended,
    // the host was lost, or it dropped this spectator).
    bool gone(std::string *line);
    // True when the host dropped this spectator for falling behind.
    bool dropped(void);
    // Datagrams and batches dropped.
    long garbage(void);
    // The next line the link has for the spectator (a message out of place), if any.
    bool next_notice(std::string *line);

private:
    void look(LinkThread::Clock::time_point now);
    void take_messages(void);

    std::unique_ptr<NetLink> link_;
    WatchHistory history_;
    bool started_ = false;
    uint32_t seed_ = 0;
    bool assist_ = false;
    uint32_t told_ = 0;   // steps the host was last told this spectator holds
    LinkThread::Clock::time_point last_ack_;
    LinkThread thread_;   // last: it starts once everything it looks at is there
};

#endif
