// The game's one source of random numbers: the waves' sizes and kinds, where an
// enemy waits, how far it sees, whether it strikes. Seeded once per game, so that a
// game is a pure function of its seed and its players' inputs; the same seed gives
// the numbers the C library's rand() gives after srand() on this system, on every system.
#ifndef STAGE_GAME_RANDOM_H
#define STAGE_GAME_RANDOM_H

// Starts the sequence of a game. Called by main (a new seed a game) and by tests;
// before any call the sequence is that of seed 1.
void seed_game_random(unsigned seed);

// The next number of the sequence, from 0 to 2147483647; called from the timer
// callbacks and from the characters' constructors.
int game_random(void);

// How many numbers the sequence has given since it was seeded: its position, which
// the game's checksum folds.
unsigned long game_random_position(void);

#endif
