// Key presses in virtual time: a script of (time, key, down) events applied by a
// 10 ms timer callback, so that code that blocks on the main thread (the menu)
// meets the keys at the times a player would press them.
#ifndef TESTS_SUPPORT_KEY_SCRIPT_H
#define TESTS_SUPPORT_KEY_SCRIPT_H

#include <vector>

struct KeyEvent {
    long at_ms;
    int key;
    int down;
};

// Applies the events due now and installs the callback that applies the rest.
void play_keys(const std::vector<KeyEvent> &events);

// Events for holding k from at_ms for ms milliseconds.
std::vector<KeyEvent> held(int k, long at_ms, long ms);

// Concatenation of event lists.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent> &b);

#endif
