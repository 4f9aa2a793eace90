// The game's random numbers; see game_random.h.
#include "stage/game_random.h"

#include <cstdint>

namespace {

// An additive generator on 31 words: each new word is the sum of the words 31 and
// 3 places back, and a number is a new word shifted right by one.
const int WORDS = GAME_RANDOM_WORDS;
const int SEPARATION = 3;
const int DISCARDED = 310;   // the first numbers mix the seed's words badly

GameRandom state = {{}, false, SEPARATION, 0, 0};

uint32_t next_word(void)
{
    state.words[state.front] += state.words[state.rear];
    uint32_t word = state.words[state.front];
    state.front = (state.front + 1) % WORDS;
    state.rear = (state.rear + 1) % WORDS;
    return word;
}

}   // namespace

void seed_game_random(unsigned seed)
{
    // The seed's words: a multiplicative congruence modulo 2^31 - 1, computed as the
    // C library computes it (Schrage's way, in 32-bit words).
    int32_t word = (int32_t)(seed == 0 ? 1 : seed);
    state.words[0] = (uint32_t)word;
    for (int i = 1; i < WORDS; i++) {
        long high = word / 127773, low = word % 127773;
        word = (int32_t)(16807 * low - 2836 * high);
        if (word < 0)
            word += 2147483647;
        state.words[i] = (uint32_t)word;
    }
    state.front = SEPARATION;
    state.rear = 0;
    state.drawn = 0;
    state.seeded = true;
    for (int i = 0; i < DISCARDED; i++)
        next_word();
}

int game_random(void)
{
    if (!state.seeded)
        seed_game_random(1);   // as the C library's rand() before any srand()
    state.drawn++;
    return (int)(next_word() >> 1);
}

unsigned long game_random_position(void) { return state.drawn; }

GameRandom save_game_random(void) { return state; }

void restore_game_random(const GameRandom &saved) { state = saved; }
