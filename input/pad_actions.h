// A pad as a player's controls: the d-pad or the left stick moves, and the buttons
// the controls map names attack, jump and run (platform/pads.h numbers them).
#ifndef INPUT_PAD_ACTIONS_H
#define INPUT_PAD_ACTIONS_H

#include "characters/held_actions.h"

// How far a stick must lean (of 128) to hold a direction: half way.
const int PAD_DEAD_ZONE = 64;

// What pad n holds, as actions; nothing for a pad that is not there.
// Called by device_held_actions for the players and by the menu.
HeldActions pad_held_actions(int pad);

// True while pad n holds Start; the stage tick turns its presses into Pause.
bool pad_start_held(int pad);

#endif
