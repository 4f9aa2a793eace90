// The input delay of a game of two machines; see input_delay.h.
#include "net/input_delay.h"

#include <algorithm>

#include "net/message.h"
#include "net/net_play.h"

// Room for a link's jitter and a lost batch: a fixed part, and a part that grows
// with the link (a long link's delay varies more).
static const uint32_t JITTER_ROOM_MS = 30;
static const uint32_t JITTER_SHARE = 4;   // a quarter of the round trip

int input_delay_steps(uint32_t round_trip_ms)
{
    round_trip_ms = std::min<uint32_t>(round_trip_ms, 10000);
    uint32_t ms = round_trip_ms / 2 + SEND_EVERY_MS + JITTER_ROOM_MS + round_trip_ms / JITTER_SHARE;
    int steps = (int)((ms + 9) / 10);
    return std::clamp(steps, MIN_DELAY_STEPS, MAX_DELAY_STEPS);
}
