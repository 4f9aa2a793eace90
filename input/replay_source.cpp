// Playing a replay's frames back; see replay_source.h.
#include "input/replay_source.h"

InputFrame ReplaySource::frame(long t)
{
    while (next < replay.changes.size() && replay.changes[next].t <= t)
        held = frame_of_change(replay.changes[next++]);
    return held;
}
