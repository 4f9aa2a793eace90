// A character's 100 ms control step: keys and pads (or an enemy's virtual keys) become one action.
#ifndef CHARACTERS_CONTROL_H
#define CHARACTERS_CONTROL_H

#include "input/held_actions.h"

class Boneco;

// Timer callback, every 100 ms per listed character: started by its constructor,
// stopped when it leaves play (remove_object) or is destroyed.
void boneco_update(void *character);

// Keeps a character inside the screen and, on the ground, on the floor band.
void clamp_position(Boneco *b);

#endif
