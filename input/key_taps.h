// Every key's presses as the library reports them, however short: a tap that goes
// down and up between two looks at key[] still counts once, and a held key (which
// the keyboard repeats) counts once. The menu's letter keys, the screens and the
// waits for "any key" read presses here.
#ifndef INPUT_KEY_TAPS_H
#define INPUT_KEY_TAPS_H

// Starts counting: hooks the library's low-level keyboard callback. Called once the
// keyboard is installed; without it (as in tests) only key[] is looked at.
void count_key_taps(void);

// The keys counted: the library's KEY_MAX.
const int KEY_TAP_KEYS = 127;

// What a reader saw of one key at its last look.
struct KeyTapSeen {
    bool down = false;
    unsigned count = 0;
};

// Starts a reader of key k at now: a press already counted, or the key held now, is
// not a press for it.
void key_taps_start(KeyTapSeen *seen, int k);

// The presses of key k since the reader's last look: those the library reported, or
// where nothing reports them (as in tests), one where key[] shows the key newly down. A burst counts
// at most a few.
int key_taps_since(KeyTapSeen *seen, int k);

// A reader of every key at once, for a wait on "any key".
struct AnyKeyTaps {
    KeyTapSeen seen[KEY_TAP_KEYS];
};

// Starts it: a key held now is no press.
void any_key_taps_start(AnyKeyTaps *taps);
// True when any key was pressed since the start (or the last call that said so).
bool any_key_tapped(AnyKeyTaps *taps);

#endif
