// Everything the players do at one logical step, as one record: what every source
// (the keyboard and pads, a replay file, the other machine) makes, what a recording
// writes, and all the game reads of its players during play.
#ifndef INPUT_INPUT_FRAME_H
#define INPUT_INPUT_FRAME_H

#include "characters/held_actions.h"

// How many players, and pads whose Start pauses the game.
const int FRAME_PLAYERS = 2;
const int FRAME_PADS = 2;

struct InputFrame {
    HeldActions players[FRAME_PLAYERS];   // after the controls' mapping, keys and pads joined
    bool pause;                           // the Pause key as the library latches it
    bool caps_lock;                       // skips to the next stage
    bool escape;                          // ends the game
    bool pad_start[FRAME_PADS];           // each pad's Start, which pauses as Pause does
};

// A frame with nothing held.
InputFrame empty_frame(void);

// True when the two frames hold exactly the same.
bool same_frame(const InputFrame &a, const InputFrame &b);

// The name of each thing a frame can hold ("p1.right", "pause", "start2"), in one
// fixed order: the replay files are written and read with these.
const int FRAME_FIELDS = FRAME_PLAYERS * ACTIONS + 3 + FRAME_PADS;
const char *frame_field_name(int field);
bool *frame_field(InputFrame *frame, int field);

#endif
