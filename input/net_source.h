// The other machine as a source of the players' input: a game of two machines reads
// each step's frame here. At each step this machine's part (player one's keys and
// first pad, Pause, Caps Lock, Escape, that pad's Start) is sampled and sent ahead for
// the step INPUT_DELAY_STEPS later; a step is held until the other machine's part of
// it is in. The host plays player one, the machine that joined player two.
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

class NetSource : public InputSource {
public:
    NetSource(NetPlay *net, bool host) : net_(net), host_(host) {}
    // Samples this machine's part for the steps ahead of t, checksums the state at
    // each stage tick, and says whether both parts of step t are in. Once held for
    // 150 ms it shows the waiting banner and lets Escape (pressed then or during the
    // wait) end the game at once.
    bool ready(long t) override;
    // The frame of the step ready said yes to, the host's part as player one.
    InputFrame frame(long t) override;

private:
    NetPlay *net_;
    bool host_;
    uint32_t sampled_ = INPUT_DELAY_STEPS;   // steps with this machine's record
    long summed_ = -1;                       // the last step whose state was summed
    long held_since_ = -1;                   // real ms when step t began to wait, -1: not held
    bool banner_shown_ = false;
    bool escape_asked_ = false;   // Escape was pressed: every record from then on says so
    uint16_t local_ = 0, remote_ = 0;   // the records of the step ready said yes to
};

#endif
