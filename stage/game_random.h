// The game's one source of random numbers: the waves' sizes and kinds, where an
// enemy waits, how far it sees, whether it strikes. Seeded once per game, so that a
// game is a pure function of its seed and its players' inputs; the same seed gives
// the numbers the C library's rand() gives after srand() on this system, on every system.
#ifndef STAGE_GAME_RANDOM_H
#define STAGE_GAME_RANDOM_H

#include <cstdint>

// The generator's whole state: an additive generator on 31 words.
const int GAME_RANDOM_WORDS = 31;
struct GameRandom {
    uint32_t words[GAME_RANDOM_WORDS];
    bool seeded;            // false: the first number seeds with 1
    int front;              // index of the word added to
    int rear;               // index of the word added from
    unsigned long drawn;    // numbers given since the seed
};

// Starts the sequence of a game. Called by main (a new seed a game) and by tests;
// before any call the sequence is that of seed 1.
void seed_game_random(unsigned seed);

// The next number of the sequence, from 0 to 2147483647; called from the timer
// callbacks and from the characters' constructors.
int game_random(void);

// How many numbers the sequence has given since it was seeded: its position, which
// the game's checksum folds.
unsigned long game_random_position(void);

// The generator's state now, and putting a saved one back (the game's copies).
GameRandom save_game_random(void);
void restore_game_random(const GameRandom &saved);

#endif
