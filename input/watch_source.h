// The host's record of a live game as a spectator's input: each step's frame is the
// players' two records, as the host confirmed them (net/watch_play). A step is held
// until the host has confirmed PLAY_BEHIND_STEPS beyond it, so that the spectator
// plays along smoothly a little behind the players; once the link has ended, every
// step held is played. What the spectator does around the steps (the pace of the
// catch-up, its own Escape, the end) is the watcher's: game/watch_session gives one.
#ifndef INPUT_WATCH_SOURCE_H
#define INPUT_WATCH_SOURCE_H

#include <cstdint>

#include "input/input_source.h"
#include "net/watch_play.h"

// How far behind the players a spectator plays along, in steps.
const uint32_t PLAY_BEHIND_STEPS = 30;

// Told by a WatchSource about each step it is asked for.
class WatchStepWatcher {
public:
    virtual ~WatchStepWatcher() = default;
    // Step (of 10 logical ms) is asked for; confirmed: the steps held; gone: no more will come.
    virtual void asked(uint32_t step, uint32_t confirmed, bool gone) = 0;
};

class WatchSource : public InputSource {
public:
    WatchSource(WatchPlay *watch, WatchStepWatcher *watcher) : watch_(watch), watcher_(watcher) {}
    // True when step t's records are in and the host is far enough ahead (or gone).
    bool ready(long t) override;
    // The players' frame of the step ready said yes to.
    InputFrame frame(long t) override;

private:
    WatchPlay *watch_;
    WatchStepWatcher *watcher_;
    uint16_t one_ = 0, two_ = 0;
};

#endif
