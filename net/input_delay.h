// The input delay a game of two machines plays with, chosen by the host from the
// round trip it measured while the two greeted, and sent with its start.
#ifndef NET_INPUT_DELAY_H
#define NET_INPUT_DELAY_H

#include <cstdint>

// The input delay, in 10 ms steps, that keeps the game at full speed on a link of
// round_trip_ms: a record travels to the other game within the delay (half the round
// trip, the wait for the next batch, and room for jitter and a lost batch: 30 ms and
// a quarter of the round trip).
// MIN_DELAY_STEPS on a short link, MAX_DELAY_STEPS at most. Called by NetPlay.
int input_delay_steps(uint32_t round_trip_ms);

#endif
