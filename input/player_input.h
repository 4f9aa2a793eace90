// The one place where every source of a player's actions meets: the game asks
// here, once a character update, what a player holds.
#ifndef INPUT_PLAYER_INPUT_H
#define INPUT_PLAYER_INPUT_H

#include "input/held_actions.h"

// What player (0 one, 1 two) holds this step: its keys and its pad (the first pad
// for player one, the second for player two). Called by boneco_update.
HeldActions player_held_actions(int player);

#endif
