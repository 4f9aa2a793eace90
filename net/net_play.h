// A game of two machines from the greeting to its end. A thread of its own keeps
// the link serviced every few milliseconds (through the menu, the game and a
// pause), sends this game's records every SEND_EVERY_MS, or less often on a long link
// (net/input_delay; a batch holds the changes the other game has not acknowledged,
// a few bytes each),
// takes the other's into the lockstep, and watches for the end: the other game
// gone (told once this game has run every step it has both records of, so that
// both games end on the same step when they can), or the two games' checksums parting.
//
// The host also keeps the players' confirmed records, whole (net/watch_history),
// and its link thread sends its spectators what they lack, never waiting on them.
// And the host looks at the link's round trip once a second during play: when the
// link asks for another delay, it names a step ahead and tells the joiner (DELAY),
// and from that step both games move to it (net/lockstep).
//
// Every message is checked against the game's state, not only its form: a START on
// the host or a second one, a DELAY on the host, before the start or for a step no
// host could have named (check_change), a batch the lockstep cannot take (but for the
// host's first ones, which may overtake its start), a spectator's message from the
// player: each is dropped, counted with the garbage, and the first is said
// (NetLink::out_of_place).
//
// Main owns it; the timer thread hands it this game's records and asks for each
// step's two; all of that is shared under the lock of its link's thread (net/link_thread).
#ifndef NET_NET_PLAY_H
#define NET_NET_PLAY_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "net/link.h"
#include "net/link_thread.h"
#include "net/lockstep.h"
#include "net/watch_history.h"

// How a game of two machines stands.
enum class NetEnd { NONE,       // both games play on
                    GONE,       // the other game ended or was lost
                    DESYNC };   // the two games' states differ

class NetPlay {
public:
    // Takes over a greeted link and starts the thread.
    explicit NetPlay(std::unique_ptr<NetLink> link);
    // Says QUIT to the other game (when it is still there) and stops the thread;
    // after a desync, 100 ms later.
    ~NetPlay();

    // Host: starts both games with seed, the host's assist for new players and the
    // input delay the round trip measured so far asks for (net/input_delay).
    void send_start(uint32_t seed, bool assist = false);
    // Joiner: true, with the host's seed and assist, once its START came (with the delay).
    bool started(uint32_t *seed, bool *assist = nullptr);
    // The input delay in steps at the newest step asked for: the agreed one once
    // started (INPUT_DELAY_STEPS before), and as changes move it.
    int delay_steps(void);
    // The input delay in steps at step.
    uint32_t delay_at(uint32_t step);
    // Host: moves the delay to delay_steps from a step far enough ahead, and tells the
    // joiner. Called once a second by the host's look at the round trip, and by tests.
    void ask_delay(int delay_steps);
    // The link's round trip as measured now, in ms.
    uint32_t round_trip_ms(void);

    // This game's record sampled at a step, for the step delay_steps() later.
    void push_local(uint16_t record);
    // The records this game has once it has sampled at step (Lockstep::sample_until).
    uint32_t sample_until(uint32_t step);
    // True, with this game's record and the other's, when step may run.
    bool step(uint32_t step, uint16_t *local, uint16_t *remote);
    // This game's checksum of its state after a stage tick.
    void checksum(uint32_t tick, uint32_t sum);

    // The next line the link has for the player (a host turning a third player away,
    // a change of the delay).
    bool next_notice(std::string *line);
    // NONE while both play; otherwise how it ended, with its one line.
    NetEnd ended(std::string *line);
    // Host: spectators watching now.
    int spectators(void);
    // Datagrams dropped (the link's, and batches the lockstep turned away).
    long garbage(void);
    // The other game's records dropped for lying beyond the lockstep's window.
    long records_dropped(void);

private:
    void look(LinkThread::Clock::time_point now);
    void take_messages(void);
    void take(const Message &message);
    void send_batch(void);
    void drop_told_checksum(InputBatch *batch);
    void look_at_delay(void);
    void ask_delay_locked(int delay_steps);
    void take_delay(const Message &message);
    std::string check_change(uint32_t from) const;

    std::unique_ptr<NetLink> link_;
    Lockstep lockstep_;
    bool start_came_ = false;
    bool held_ = true;           // the game waits for a step's records (or none was asked yet)
    uint32_t seed_ = 0;
    bool assist_ = false;
    bool host_started_ = false;   // host: START sent, spectators may be served
    WatchHistory history_;        // host: both players' records of every step run
    long told_tick_ = -1;        // the stage tick of the last checksum sent
    uint32_t asked_ = 0;          // the newest step the game asked for
    uint32_t named_done_ = 0;     // the step the last change was done at, as the host named it
    int looks_lower_ = 0;         // host: looks in a row whose round trip asked for less delay
    std::deque<std::string> notices_;   // changes of the delay, for the player
    NetEnd end_ = NetEnd::NONE;
    std::string end_line_;
    LinkThread::Clock::time_point last_send_, last_look_;
    LinkThread thread_;   // last: it starts once everything it looks at is there
};

#endif
