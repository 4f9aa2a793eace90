// The host's record of a live game as a spectator's input; see watch_source.h.
#include "input/watch_source.h"

#include <string>

#include "input/net_source.h"

// One input step in logical milliseconds.
static const long STEP_MS = 10;

bool WatchSource::ready(long t)
{
    uint32_t step = (uint32_t)(t / STEP_MS);
    uint32_t confirmed = watch_->confirmed();
    std::string line;
    bool gone = watch_->gone(&line);
    if (watcher_)
        watcher_->asked(step, confirmed, gone);
    if (!gone && confirmed < step + PLAY_BEHIND_STEPS)
        return false;
    return watch_->step(step, &one_, &two_);
}

InputFrame WatchSource::frame(long)
{
    return joined_frame(one_, two_);
}
