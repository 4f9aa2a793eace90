// The one place where the game asks what its players do. During a game every
// logical step reads one frame from the game's input source (player_input_step,
// called by the scheduler's step hooks), and every callback of that step sees the
// same frame. With no source in use (tests that call the callbacks by hand) each
// question reads the keyboard and the pads as they are now.
#ifndef INPUT_PLAYER_INPUT_H
#define INPUT_PLAYER_INPUT_H

#include "characters/held_actions.h"
#include "input/input_frame.h"
#include "input/input_source.h"

// What player (0 one, 1 two) holds this step: what boneco_update reads of a player
// (the game hands it over with read_players_from).
HeldActions player_held_actions(int player);
// The game's own keys this step: Pause as latched, Caps Lock, Escape (stage tick, render).
bool pause_held(void);
bool caps_lock_held(void);
bool escape_held(void);
// Whether pad n (0 or 1) holds Start this step; the stage tick turns its presses into Pause.
bool start_held(int pad);

// What player holds on this machine's devices now: its keys and its pad (the first
// pad for player one, the second for player two). Read by live_input_frame.
HeldActions device_held_actions(int player);

// The keyboard and the pads as they are now: LiveInput's frame at the start of each
// step of a live game, and every question's answer when no step is under way.
InputFrame live_input_frame(void);

// Reads every step's frame from source from now on, step t being t - origin ms
// into the game; nullptr goes back to reading the devices at each question.
void use_input_source(InputSource *source, long origin);
// The step hooks' part: whether the frame of step t can be had, and taking it.
bool player_input_ready(long t);
const InputFrame &player_input_step(long t);

#endif
