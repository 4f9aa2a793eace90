// Pads in tests: a stand-in for the library's joystick state behind the pad seam.
// Tests plug pads in and hold their buttons, d-pads and sticks as they write key[].
#ifndef TESTS_SUPPORT_FAKE_PADS_H
#define TESTS_SUPPORT_FAKE_PADS_H

#include "platform/pads.h"

// The pads the game reads while fake pads are in use; all absent after use_fake_pads.
extern PadState fake_pads[MAX_PADS];

// Puts the fake pads behind the seam, every one absent and at rest (reset_world calls it).
void use_fake_pads(void);

// Controls a script can hold besides the buttons (numbered 0 .. PAD_BUTTONS - 1):
// the d-pad's and the stick's four directions, each pushed all the way.
enum FakePadControl {
    DPAD_UP = 100,
    DPAD_DOWN,
    DPAD_RIGHT,
    DPAD_LEFT,
    STICK_UP,
    STICK_DOWN,
    STICK_RIGHT,
    STICK_LEFT
};

// Holds (down) or lets go of one control of fake pad n.
void set_fake_pad(int n, int control, bool down);

#endif
