// Keys read as presses: a key counts each time it goes down, however short the press,
// and, held, again after a delay at a steady rate, as a keyboard repeats. Used by the
// screens' loop.
#ifndef SCREENS_KEY_PRESSES_H
#define SCREENS_KEY_PRESSES_H

#include <allegro.h>

#include <vector>

#include "input/key_taps.h"

// A held key repeats after this long, then this often.
const int KEY_REPEAT_DELAY_MS = 400;
const int KEY_REPEAT_MS = 80;

// What the reader remembers of each key: its presses seen, when it repeats next.
struct KeyPresses {
    KeyTapSeen seen[KEY_MAX];
    long next_repeat[KEY_MAX] = {};
};

// Starts reading at now: the keys already down are not presses until released.
void key_presses_start(KeyPresses *presses, long now);

// The keys pressed at now (each press since the last look, or a repeat due), in key order.
std::vector<int> key_presses_read(KeyPresses *presses, long now);

// The characters typed since the last look, from the library's keyboard buffer
// (which knows the layout); only printable ones.
std::vector<int> typed_characters(void);

#endif
