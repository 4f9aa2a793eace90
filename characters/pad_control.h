// A pad as a player's controls: the d-pad or the left stick moves, the bottom face
// button attacks, the right face button jumps, the left face button or a shoulder runs.
#ifndef CHARACTERS_PAD_CONTROL_H
#define CHARACTERS_PAD_CONTROL_H

#include "characters/control.h"
#include "platform/pads.h"

// Buttons of the layout, as the Linux joystick driver numbers a common pad's.
const int PAD_ATTACK = 0;   // bottom face button
const int PAD_JUMP = 1;     // right face button
const int PAD_RUN_LEFT_FACE = 2;
const int PAD_RUN_LEFT_SHOULDER = 4;
const int PAD_RUN_RIGHT_SHOULDER = 5;
const int PAD_START = 7;   // pauses and releases as Pause does
static_assert(PAD_START < PAD_LAYOUT_BUTTONS, "a device counted as a pad has every button of the layout");

// How far a stick must lean (of 128) to hold a direction: half way.
const int PAD_DEAD_ZONE = 64;

// What pad n holds, as actions; nothing for a pad that is not there.
// Called by held_actions for the players and by the menu.
HeldActions pad_held_actions(int pad);

// True while pad n holds Start; the stage tick turns its presses into Pause.
bool pad_start_held(int pad);

#endif
