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

int delay_after_look(int in_use, uint32_t round_trip_ms, int *looks_lower)
{
    int wanted = input_delay_steps(round_trip_ms);
    if (wanted >= in_use + DELAY_CHANGE_STEPS) {
        *looks_lower = 0;
        return wanted;
    }
    if (wanted > in_use - DELAY_CHANGE_STEPS) {
        *looks_lower = 0;
        return in_use;
    }
    if (++*looks_lower < LOWER_AFTER_LOOKS)
        return in_use;
    *looks_lower = 0;
    return wanted;
}

uint32_t delay_change_step(uint32_t now, int in_use)
{
    return now + 2 * (uint32_t)in_use + MIN_DELAY_STEPS;
}
