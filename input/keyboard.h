// The keyboard as the game reads it: the players' keys and the game's own keys.
// Nothing else in the game reads key[] during play.
#ifndef INPUT_KEYBOARD_H
#define INPUT_KEYBOARD_H

#include "characters/held_actions.h"

// What player (0 one, 1 two) holds on the keyboard now, on the keys the controls map
// in force names (controls.h).
HeldActions keyboard_held_actions(int player);

// The game's own keys: Pause (latched by the library), Caps Lock, Escape.
bool pause_key_down(void);
bool caps_lock_down(void);
bool escape_down(void);

#endif
