// The input delay of a game of two machines; see input_delay.h.
#include "net/input_delay.h"

#include <algorithm>

#include "net/message.h"

// Room for a link's jitter and a lost batch: a fixed part, and a part that grows
// with the link (a long link's delay varies more).
static const uint32_t JITTER_ROOM_MS = 30;
static const uint32_t JITTER_SHARE = 4;   // a quarter of the round trip

// The delay in steps for round_trip_ms with a batch every send_ms.
static int steps_for(uint32_t round_trip_ms, uint32_t send_ms)
{
    uint32_t ms = round_trip_ms / 2 + send_ms + JITTER_ROOM_MS + round_trip_ms / JITTER_SHARE;
    return (int)((ms + 9) / 10);
}

int input_delay_steps(uint32_t round_trip_ms)
{
    round_trip_ms = std::min<uint32_t>(round_trip_ms, 10000);
    int steps = steps_for(round_trip_ms, SEND_EVERY_MS);
    if (steps >= LONG_LINK_STEPS)
        steps = steps_for(round_trip_ms, LONG_LINK_SEND_EVERY_MS);
    return std::clamp(steps, MIN_DELAY_STEPS, MAX_DELAY_STEPS);
}

int send_every_ms(int delay_steps)
{
    return delay_steps >= LONG_LINK_STEPS ? LONG_LINK_SEND_EVERY_MS : SEND_EVERY_MS;
}
