// Key presses in virtual time: a script of (time, key, down) events applied by a
// 10 ms timer callback, so that code that blocks on the main thread (the menu)
// meets the keys at the times a player would press them. An event may hold a
// control of a fake pad instead of a key (support/fake_pads.h).
#ifndef TESTS_SUPPORT_KEY_SCRIPT_H
#define TESTS_SUPPORT_KEY_SCRIPT_H

#include <vector>

struct KeyEvent {
    long at_ms;
    int key;   // a key, or a fake pad's control when pad is 0 or 1
    int down;
    int pad = -1;
};

// Applies the events due now and installs the callback that applies the rest.
void play_keys(const std::vector<KeyEvent> &events);

// Events for holding k from at_ms for ms milliseconds.
std::vector<KeyEvent> held(int k, long at_ms, long ms);

// Events for holding control (a button number or a FakePadControl) of fake pad
// n from at_ms for ms milliseconds.
std::vector<KeyEvent> pad_held(int n, int control, long at_ms, long ms);

// Concatenation of event lists.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent> &b);

#endif
