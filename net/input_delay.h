// The input delay a game of two machines plays with, chosen by the host from the
// round trip it measured while the two greeted, and sent with its start; and how
// often a game sends its batch on a link with that delay.
#ifndef NET_INPUT_DELAY_H
#define NET_INPUT_DELAY_H

#include <cstdint>

// A game sends its batch this often: the other game learns of a step's record at
// most this long after it is sampled, plus the link's own delay.
const int SEND_EVERY_MS = 60;
// On a link whose delay is this long or longer (a round trip of about half a second)
// a batch holds more changes, each repeated over the long round trip until it is
// acknowledged, so a game sends less often: the bytes stay as few.
const int LONG_LINK_STEPS = 45;
const int LONG_LINK_SEND_EVERY_MS = 80;

// The input delay, in 10 ms steps, that keeps the game at full speed on a link of
// round_trip_ms: a record travels to the other game within the delay (half the round
// trip, the wait for the next batch, and room for jitter and a lost batch: 30 ms and
// a quarter of the round trip). MIN_DELAY_STEPS on a short link, MAX_DELAY_STEPS at
// most. Called by NetPlay for the host's start.
int input_delay_steps(uint32_t round_trip_ms);

// How often a game with the delay given sends its batch, in ms. Called by NetPlay.
int send_every_ms(int delay_steps);

// During play the host looks at the round trip this often and may change the delay:
// to a longer one at once when the link asks for DELAY_CHANGE_STEPS more, to a shorter
// one when it has asked for DELAY_CHANGE_STEPS less at LOWER_AFTER_LOOKS looks in a row
// (a link's round trip wavers; a delay a little long costs little, one too short
// holds the game).
const int DELAY_LOOK_EVERY_MS = 1000;
const int DELAY_CHANGE_STEPS = 2;
const int LOWER_AFTER_LOOKS = 5;

// The delay the host asks for after a look at the round trip, given the one in use;
// *looks_lower counts the looks in a row that asked for a shorter one. Called by NetPlay.
int delay_after_look(int in_use, uint32_t round_trip_ms, int *looks_lower);

// The step from which a change asked at step `now` takes effect: far enough ahead that
// the other game, at most the delay ahead, learns of it first over a link the delay covers.
uint32_t delay_change_step(uint32_t now, int in_use);

#endif
