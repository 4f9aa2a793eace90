// A character's 100 ms control step: keys and pads (or an enemy's virtual keys) become one action.
#ifndef CHARACTERS_CONTROL_H
#define CHARACTERS_CONTROL_H

#include "characters/held_actions.h"

class Boneco;

// Where players one (0) and two (1) find what they hold: the game's input
// (player_held_actions, input/player_input.h), set by the game before its first
// step. Until one is set a player holds nothing.
using PlayerActions = HeldActions (*)(int player);
void read_players_from(PlayerActions reader);

// Timer callback, every 100 ms per listed character: started by its constructor,
// stopped when it leaves play (remove_object) or is destroyed.
void boneco_update(void *character);

// Keeps a character inside the screen and, on the ground, on the floor band.
void clamp_position(Boneco *b);

#endif
