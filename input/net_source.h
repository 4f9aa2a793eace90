// The other machine as a source of the players' input: a game of two machines reads
// each step's frame here. At each step this machine's part (player one's keys and
// first pad, Pause, Caps Lock, Escape, that pad's Start) is sampled and sent ahead for
// the step the agreed input delay later (but never further than the delay beyond the
// first step the other machine's part is missing of: see Lockstep::sample_until); a
// step is held until the other machine's part of it is in. Keys are looked at while a step waits too: a press seen then is
// kept in the next records for a character update, so that it counts once, as it
// would on one machine, and never is lost to the wait. While a change moves the
// delay, a step samples twice (a longer delay: the keys as they are now stand for
// one more step) or not at all (a shorter: a press then is kept as a wait's is).
// The host plays player one, the machine that joined player two. What the game does
// around the steps (the state's checksum, the waiting banner, Escape during a wait)
// is the watcher's: game/net_session gives one.
#ifndef INPUT_NET_SOURCE_H
#define INPUT_NET_SOURCE_H

#include <cstdint>

#include "input/input_source.h"
#include "net/net_play.h"

// This machine's part of a frame as a record of RECORD_BITS bits.
uint16_t local_record(const InputFrame &devices);
// One frame of the two machines' records: the host's player one, the joiner's player
// two; an action or Caps Lock or Escape held on either is held; the latched Pause keys
// are joined so that a press on either machine pauses and releases.
InputFrame joined_frame(uint16_t host, uint16_t joiner);

// Told by a NetSource about each step it is asked for.
class NetStepWatcher {
public:
    virtual ~NetStepWatcher() = default;
    // Step t (logical ms) is asked for, before its parts are looked at.
    virtual void asked(long t) = 0;
    // Step t waits for the other machine's part; escape: Escape was pressed on this
    // machine (now or during the wait), so its records say so.
    virtual void held(long t, bool escape) = 0;
    // Step t has both parts and runs.
    virtual void ran(long t) = 0;
};

class NetSource : public InputSource {
public:
    // net has the delay agreed at the start (or none: a source never asked).
    NetSource(NetPlay *net, bool host, NetStepWatcher *watcher = nullptr)
        : net_(net), host_(host), watcher_(watcher),
          sampled_(net ? (uint32_t)net->delay_steps() : INPUT_DELAY_STEPS) {}
    // Samples this machine's part for the steps ahead of t and says whether both parts
    // of step t are in, telling the watcher.
    bool ready(long t) override;
    // The frame of the step ready said yes to, the host's part as player one.
    InputFrame frame(long t) override;

private:
    // The record to send for live keys, with the presses a wait kept.
    uint16_t with_kept_presses(uint16_t live);

    NetPlay *net_;
    bool host_;
    NetStepWatcher *watcher_;
    uint32_t sampled_;   // steps with this machine's record
    bool escape_asked_ = false;   // Escape was pressed: every record from then on says so
    uint16_t local_ = 0, remote_ = 0;   // the records of the step ready said yes to
    uint16_t seen_waiting_ = 0;         // keys seen held while a step waited, since the last record
    uint8_t kept_[RECORD_BITS] = {};    // records each key a wait saw is still kept in
};

#endif
